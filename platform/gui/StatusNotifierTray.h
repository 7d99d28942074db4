#pragma once
// The tray icon as a StatusNotifierItem: the D-Bus tray of KDE Plasma,
// swaybar, xfce4-panel and GNOME's AppIndicator extension, and the only tray
// most Wayland sessions have. The item registers with the session's
// org.kde.StatusNotifierWatcher, publishes the menu over com.canonical.dbusmenu
// for panels that draw it themselves, and opens the menu at the point the
// panel names when it calls Activate(x, y) or ContextMenu(x, y).
//
// The protocol has no double click. Where a panel offers a middle click it
// calls SecondaryActivate, which raises OnSecondaryActivate: the nearest
// gesture to a double click. Everywhere else the menu's own item for what a
// double click does covers it.
#include <functional>
#include <memory>

#include "platform/core/Classes.h"

class TPopupMenu;

class TStatusNotifierTray {
public:
    // True when a StatusNotifierWatcher runs on the session bus, so that a
    // panel can host the item: then this tray is the one to use.
    static bool WatcherPresent();

    // One tray per process: the item's objects have fixed paths on the
    // session bus.
    TStatusNotifierTray();
    ~TStatusNotifierTray();
    TStatusNotifierTray(const TStatusNotifierTray&) = delete;
    TStatusNotifierTray& operator=(const TStatusNotifierTray&) = delete;

    // The menu must outlive the tray (or be replaced first).
    void SetPopupMenu(TPopupMenu* menu);
    void SetIconResource(const AnsiString& resource);
    // Title and tool tip of the item.
    void SetHint(const AnsiString& hint);
    // The menu opens on a left click (Activate) as well as on a right click.
    void SetLeftPopup(bool on);
    // Puts the item on the bus and registers it with the watcher, or takes
    // it off the bus at once (the watcher drops it when the name goes).
    void SetVisible(bool on);
    // True while the item is on the bus and a watcher has accepted it.
    bool Registered() const;

    // The panel's secondary activation (a middle click, mostly).
    std::function<void()> OnSecondaryActivate;
    // A watcher accepted the item, or dropped it (the panel went away, or
    // the item was taken off the bus).
    std::function<void(bool registered)> OnRegisteredChanged;

    struct Native;

private:
    std::unique_ptr<Native> native_;
};
