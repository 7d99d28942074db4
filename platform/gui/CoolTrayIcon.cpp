#include "platform/gui/CoolTrayIcon.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/MenusNative.h"
#include "platform/gui/QtPictures.h"
#include "platform/gui/StatusNotifierTray.h"
#include "platform/os/WindowHints.h"

struct TCoolTrayIcon::Native {
    // Where a panel hosts StatusNotifierItems (Plasma, swaybar, xfce4-panel,
    // GNOME's AppIndicator extension, most Wayland sessions) the icon is our
    // own item, which opens the menu at the point the panel names; the
    // toolkit's icon serves XEmbed trays. Which one is chosen once, when the
    // event loop runs, by asking the session bus for a watcher, as the
    // toolkit's icon also does when it is made.
    std::unique_ptr<QSystemTrayIcon> icon;
    std::unique_ptr<TStatusNotifierTray> sni;
    AnsiString resource;
    QIcon picture;
    // Opening the menu at the first click would swallow the second click of
    // a double click, so a left click waits for the double-click interval.
    QTimer clickDelay;
    QObject lifetime;  // ends the deferred work and the host watch with us
};

TCoolTrayIcon::TCoolTrayIcon(TComponent* owner) : TComponent(owner), native_(std::make_unique<Native>()) {
    native_->clickDelay.setSingleShot(true);
    QObject::connect(&native_->clickDelay, &QTimer::timeout, [this] { NativeSingleClick(); });
    QTimer::singleShot(0, &native_->lifetime, [this] {
        if (TStatusNotifierTray::WatcherPresent()) MakeStatusNotifierItem();
        else MakeToolkitIcon();
    });
    WatchXEmbedTrayHost(&native_->lifetime, [this](bool present) {
        if (!native_->sni) NativeHostChanged(present);
    });
}

void TCoolTrayIcon::MakeStatusNotifierItem() {
    auto sni = std::make_unique<TStatusNotifierTray>();
    // The item has no double click; the panel's middle click stands in.
    sni->OnSecondaryActivate = [this] { NativeDoubleClick(); };
    // An item taken off the bus on purpose (the icon hidden on the way out)
    // leaves the host as it was.
    sni->OnRegisteredChanged = [this](bool registered) {
        if (iconVisible_) NativeHostChanged(registered);
    };
    if (!native_->resource.empty()) sni->SetIconResource(native_->resource);
    sni->SetHint(hint_);
    sni->SetPopupMenu(menu_);
    sni->SetLeftPopup(leftPopup_);
    native_->sni = std::move(sni);
    NativeHostChanged(false);  // until a watcher has accepted the item
    native_->sni->SetVisible(iconVisible_);
}

void TCoolTrayIcon::MakeToolkitIcon() {
    auto icon = std::make_unique<QSystemTrayIcon>(native_->picture);
    icon->setToolTip(QString::fromStdString(hint_));
    if (menu_) icon->setContextMenu(&menu_->NativeMenu().menu);
    QObject::connect(icon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
        switch (r) {
            case QSystemTrayIcon::Trigger: native_->clickDelay.start(QApplication::doubleClickInterval()); break;
            case QSystemTrayIcon::DoubleClick:
                native_->clickDelay.stop();
                NativeDoubleClick();
                break;
            default: break;  // Context: the toolkit opens the context menu itself
        }
    });
    icon->setVisible(iconVisible_);
    native_->icon = std::move(icon);
}

TCoolTrayIcon::~TCoolTrayIcon() {
    if (native_->icon) native_->icon->hide();
    // The item leaves the watcher as it goes, after this object's other
    // members: nothing of ours is left to hear of it.
    if (native_->sni) native_->sni->OnRegisteredChanged = nullptr;
}

void TCoolTrayIcon::SetIconVisible(bool on) {
    iconVisible_ = on;
    if (native_->icon) native_->icon->setVisible(on);
    if (native_->sni) native_->sni->SetVisible(on);
    UpdateApplication();
}

void TCoolTrayIcon::SetIconResource(const AnsiString& resource) {
    native_->resource = resource;
    native_->picture = PictureIcon(QString::fromStdString(resource));
    if (native_->icon) native_->icon->setIcon(native_->picture);
    if (native_->sni) native_->sni->SetIconResource(resource);
    QApplication::setWindowIcon(native_->picture);
}

void TCoolTrayIcon::SetHint(const AnsiString& hint) {
    hint_ = hint;
    if (native_->icon) native_->icon->setToolTip(QString::fromStdString(hint));
    if (native_->sni) native_->sni->SetHint(hint);
}

void TCoolTrayIcon::SetPopupMenu(TPopupMenu* menu) {
    menu_ = menu;
    if (native_->icon) native_->icon->setContextMenu(menu ? &menu->NativeMenu().menu : nullptr);
    if (native_->sni) native_->sni->SetPopupMenu(menu);
}

void TCoolTrayIcon::SetLeftPopup(bool on) {
    leftPopup_ = on;
    if (native_->sni) native_->sni->SetLeftPopup(on);
}

void TCoolTrayIcon::SetMinimizeToTray(bool on) {
    minimizeToTray_ = on;
    UpdateApplication();
}

bool TCoolTrayIcon::Embedded() const { return iconVisible_ && hostPresent_; }

void TCoolTrayIcon::NativeHostChanged(bool present) {
    hostPresent_ = present;
    UpdateApplication();
}

void TCoolTrayIcon::UpdateApplication() {
    // A hidden icon still counts: the program hides it only on its way out.
    if (Application) Application->SetShownInTray(minimizeToTray_ && hostPresent_);
}

void TCoolTrayIcon::NativeSingleClick() {
    if (leftPopup_ && menu_) menu_->PopupAtCursor();
}

void TCoolTrayIcon::NativeDoubleClick() {
    RunHandler([this] {
        if (OnDblClick) OnDblClick(this);
    });
}
