#pragma once
// What the program tells the X11 window manager about its windows, and what
// it asks of the X server directly: the focus for windows the window manager
// does not manage, who holds the focus, and whether an XEmbed tray host is
// there. Also the choice of the X11 platform under Wayland (the bar places
// itself, which needs X11).
#include <functional>

class QObject;
class QWindow;

struct TWindowHints {
    bool SkipTaskbar = false;  // no taskbar or pager entry
    bool Above = false;        // kept above normal windows
    // What the window manager may do to a framed window besides moving and
    // closing it, and the buttons it shows for that. Qt always allows
    // resizing, so a window that may not be resized, minimised or maximised
    // says so itself (Motif hints).
    bool Resizable = true;
    bool Minimizable = true;
    bool Maximizable = true;
};

// Sets the hints now and again before every later show (the window manager
// drops the states when the window is withdrawn, and Qt writes its own Motif
// hints). Does nothing unless the platform is xcb with a live connection:
// under offscreen there is no X connection to talk to.
void ApplyWindowHints(QWindow* window, const TWindowHints& hints);

// Gives the window the input focus and puts it on top, straight through the
// X server: for an override-redirect window, which no window manager
// focuses or raises. A window not yet on screen takes it as soon as it is.
// False when there is no X connection.
bool TakeInputFocus(QWindow* window);

enum class TFocusHolder {
    Us,                // a window of this program
    OtherApplication,  // another program's window
    Nobody,            // no window, the root, or the window manager's own
    Unknown,           // no X connection to ask, or the X server cannot tell
};
// Who holds the keyboard focus now; a window of the window manager counts as
// nobody unless it stands for another program's active window. Through
// XWayland a native Wayland program's window is no X window at all: the X
// server then reports no focus, as it would for none, and the answer is
// Unknown.
TFocusHolder FocusHolder();

// True where a window the window manager does not manage (SetUnmanaged) can
// hold the keyboard focus it takes: on X11 under any window manager, and
// through XWayland where the compositor's X window manager leaves it there
// (mutter and GNOME Shell, KWin). The X window managers of wlroots (sway) and
// weston, and any not known, take the focus back from such a window at once:
// there it would never get a key nor notice another program taking the
// focus, so it must be managed. False without an X connection.
bool UnmanagedWindowsKeepFocus();

// ICCCM's WM_STATE of a window as the window manager sets it.
enum class TWmState { Withdrawn, Normal, Iconic };
// Calls `changed` whenever the window manager changes the window's WM_STATE
// (not when the program asks for a change, only when it is made). The watch
// ends with the window. Without an X connection it is never called.
void WatchWmState(QWindow* window, std::function<void(TWmState)> changed);

// Reports whether an XEmbed tray host (the owner of _NET_SYSTEM_TRAY_S0)
// is there: first once the event loop runs (the question is asked now, the
// answer read then, so start-up does not wait on the X server), then on
// every change. `owner` ends the watch when it is destroyed. Without an X
// connection `changed` is never called.
void WatchXEmbedTrayHost(QObject* owner, std::function<void(bool present)> changed);

// Call before the QApplication is constructed: in a Wayland session where no
// platform was chosen (QT_QPA_PLATFORM unset), choose xcb (XWayland) where
// there is an X display, native Wayland where there is none.
void PreferX11Platform();

// True in a Wayland session (WAYLAND_DISPLAY or XDG_SESSION_TYPE say so),
// where an X connection goes to XWayland.
bool InWaylandSession();
