#include "platform/gui/CoolTrayIcon.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/MenusNative.h"
#include "platform/gui/QtPictures.h"
#include "platform/os/WindowHints.h"

struct TCoolTrayIcon::Native {
    // The toolkit's icon asks the session bus for a StatusNotifier host when
    // it is made, and waits for the answer: it is made once the event loop
    // runs, so the bar's start does not wait on the bus.
    std::unique_ptr<QSystemTrayIcon> icon;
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
        auto icon = std::make_unique<QSystemTrayIcon>(native_->picture);
        icon->setToolTip(QString::fromStdString(hint_));
        if (menu_) icon->setContextMenu(&menu_->NativeMenu().menu);
        QObject::connect(icon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason r) {
            switch (r) {
            case QSystemTrayIcon::Trigger:
                native_->clickDelay.start(QApplication::doubleClickInterval());
                break;
            case QSystemTrayIcon::DoubleClick:
                native_->clickDelay.stop();
                NativeDoubleClick();
                break;
            default:
                break;  // Context: the toolkit opens the context menu itself
            }
        });
        icon->setVisible(iconVisible_);
        native_->icon = std::move(icon);
    });
    WatchXEmbedTrayHost(&native_->lifetime, [this](bool present) { NativeHostChanged(present); });
}

TCoolTrayIcon::~TCoolTrayIcon() {
    if (native_->icon) native_->icon->hide();
}

void TCoolTrayIcon::SetIconVisible(bool on) {
    iconVisible_ = on;
    if (native_->icon) native_->icon->setVisible(on);
    UpdateApplication();
}

void TCoolTrayIcon::SetIconResource(const AnsiString& resource) {
    native_->picture = PictureIcon(QString::fromStdString(resource));
    if (native_->icon) native_->icon->setIcon(native_->picture);
    QApplication::setWindowIcon(native_->picture);
}

void TCoolTrayIcon::SetHint(const AnsiString& hint) {
    hint_ = hint;
    if (native_->icon) native_->icon->setToolTip(QString::fromStdString(hint));
}

void TCoolTrayIcon::SetPopupMenu(TPopupMenu* menu) {
    menu_ = menu;
    if (native_->icon) native_->icon->setContextMenu(menu ? &menu->NativeMenu().menu : nullptr);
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
