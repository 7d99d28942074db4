#include "platform/gui/MenuPopup.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPoint>
#include <QWindow>

namespace {

// A shown window of ours that a popup can be attached to: the focused one,
// else any other shown one.
QWindow* AnchorWindow(const QMenu& menu) {
    const QWindow* own = menu.windowHandle();
    if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus != own) return focus;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w != own && w->type() != Qt::Popup && w->type() != Qt::ToolTip) return w;
    return nullptr;
}

}  // namespace

void PopupMenuAt(QMenu& menu, const QPoint& at) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // X11, native or through XWayland: the menu is an override-redirect
        // window that the client places itself, at the panel's point; a
        // second click opens it afresh at its own point.
        menu.hide();
        menu.popup(at);
        return;
    }
    if (menu.isVisible()) return;  // it cannot move, and hiding it races the compositor
    // Native Wayland gives a client no screen coordinates. A popup exists
    // only attached to a surface of ours that has had input, placed relative
    // to it; Qt makes it one when a window of ours is the transient parent.
    // Otherwise (the program resident with no window shown) the menu becomes
    // a toplevel of its own, which a tiling compositor would tile over half
    // the screen: a fixed size makes it a dialog to the compositor, so it
    // floats where the compositor puts it (sway: centred), and without a
    // frame it still looks like a menu. Panels that draw the exported menu
    // themselves (Plasma, xfce4-panel, GNOME's AppIndicator extension,
    // waybar) put it at the icon and do not ask for this one.
    if (!menu.windowFlags().testFlag(Qt::FramelessWindowHint)) menu.setWindowFlag(Qt::FramelessWindowHint, true);
    menu.setFixedSize(menu.sizeHint());
    menu.winId();
    menu.windowHandle()->setTransientParent(AnchorWindow(menu));
    menu.popup(at);
}
