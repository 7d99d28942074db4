#pragma once
// Icon in the desktop's notification area, with hint, popup menu on left
// and right click, a double-click event and minimise-to-tray.
#include <memory>

#include "platform/core/Classes.h"

class TPopupMenu;

class TCoolTrayIcon : public TComponent {
public:
    explicit TCoolTrayIcon(TComponent* owner);
    ~TCoolTrayIcon() override;

    bool IconVisible() const { return iconVisible_; }
    // Shows the icon, or removes it at once.
    void SetIconVisible(bool on);
    // Also the program's icon for its windows and its taskbar entry.
    void SetIconResource(const AnsiString& resource);
    const AnsiString& Hint() const { return hint_; }
    void SetHint(const AnsiString& hint);
    void SetPopupMenu(TPopupMenu* menu);
    TPopupMenu* PopupMenu() const { return menu_; }
    // The menu opens on a left click as well.
    void SetLeftPopup(bool on);
    // While the icon is in a tray host it stands for the minimised
    // application, which then has no taskbar entry. Without a host (none
    // running, or it went away) the minimised application keeps its
    // taskbar entry, so the program can always be reached; the switch
    // follows hosts that come and go.
    void SetMinimizeToTray(bool on);
    // True while a tray host shows the icon.
    bool Embedded() const;

    TNotifyEvent OnDblClick;

    // Layer-internal: a click that was not the first of a double click.
    void NativeSingleClick();
    void NativeDoubleClick();
    // Layer-internal: a tray host came or went.
    void NativeHostChanged(bool present);

private:
    void MakeStatusNotifierItem();
    void MakeToolkitIcon();
    void UpdateApplication();
    struct Native;
    std::unique_ptr<Native> native_;
    TPopupMenu* menu_ = nullptr;
    AnsiString hint_;
    bool iconVisible_ = false;
    bool leftPopup_ = false;
    bool minimizeToTray_ = false;
    bool hostPresent_ = false;
};
