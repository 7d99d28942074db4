/*
 * Sets X11 window-manager hints on Qt windows: EWMH states such as skip-taskbar and above, and
 * Motif hints that limit the frame's buttons. A child filter object applies them again on each
 * show. The file also gives or defers input focus, works out which client holds the focus, and
 * watches the XEmbed tray selection owner and a window's WM_STATE through native event filters. It
 * also picks Qt's platform in a Wayland session. Each X11 entry point gets its connection from
 * LiveX11Connection and does nothing, or returns a default, without one. Helper objects are
 * children of the window or owner, so they are destroyed with it.
 */
#include "platform/os/WindowHints.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Null unless Qt runs on the xcb platform and its connection has no error. This is what turns the
// functions below into no-ops under native Wayland.
xcb_connection_t* LiveX11Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return nullptr;
    xcb_connection_t* connection = x11->connection();
    return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
}

// Uses the root of the first screen listed in the connection setup.
xcb_window_t Root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A blocking round trip. only_if_exists is 0, so the server creates a missing atom, and
// XCB_ATOM_NONE comes back only when the reply fails. The functions here intern their atoms again
// on every use.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply) atom = reply->atom;
    std::free(reply);
    return atom;
}

// The first 32-bit value of a window property, 0 when unset.
uint32_t Card32Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    // Asks for one 32-bit unit of the given type. A property of another type comes back with no
    // value, so it also reads as 0.
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    uint32_t value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// _NET_WM_NAME of the window manager's check window, empty when none runs.
std::string WindowManagerName(xcb_connection_t* connection) {
    const xcb_window_t check =
        Card32Property(connection, Root(connection), Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check == XCB_WINDOW_NONE) return {};
    // A length of 64 units allows up to 256 bytes, so a longer name is cut short.
    const auto cookie = xcb_get_property(connection, 0, check, Atom(connection, "_NET_WM_NAME"),
                                         Atom(connection, "UTF8_STRING"), 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string name;
    if (reply && reply->format == 8)
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return name;
}

// The screen of DISPLAY (":1.2" is screen 2), 0 when it names none.
int ScreenNumber() {
    // Examples: ":1.2" has its dot at 2, after the colon at 0, so "2" gives 2. ":0" has no dot
    // (-1), which gives 0. "host.name:0" has its dot before the colon, which also gives 0.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    return dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
}

// Skipping the taskbar also skips the pager. Both flags set give three names.
std::vector<const char*> StateNames(const TWindowHints& hints) {
    std::vector<const char*> names;
    if (hints.SkipTaskbar) {
        names.push_back("_NET_WM_STATE_SKIP_TASKBAR");
        names.push_back("_NET_WM_STATE_SKIP_PAGER");
    }
    if (hints.Above) names.push_back("_NET_WM_STATE_ABOVE");
    return names;
}

// Before the window is mapped the state is a plain property, which Qt merges
// with its own states when it shows the window.
void SetStateProperty(xcb_connection_t* connection, xcb_window_t window, const std::vector<const char*>& names) {
    const xcb_atom_t netWmState = Atom(connection, "_NET_WM_STATE");
    std::vector<xcb_atom_t> atoms;
    // Reads up to 1024 atoms. The length is in bytes, hence the division by 4 to count atoms.
    const auto cookie = xcb_get_property(connection, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        const auto* existing = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        if (reply->format == 32) atoms.assign(existing, existing + xcb_get_property_value_length(reply) / 4);
        std::free(reply);
    }
    // The existing atoms are kept and each new one is added once, so the REPLACE below writes the
    // old list plus the missing names. Names that fail to intern are left out.
    for (const char* name : names) {
        const xcb_atom_t atom = Atom(connection, name);
        if (atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
}

// A mapped window changes its state by asking the window manager.
void RequestStates(xcb_connection_t* connection, xcb_window_t window, const std::vector<const char*>& names) {
    // One client message per state, each with the add action and no second property. They are sent
    // to the root with the substructure masks, which is where EWMH window managers listen for
    // them.
    const xcb_atom_t netWmState = Atom(connection, "_NET_WM_STATE");
    for (const char* name : names) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = netWmState;
        event.data.data32[0] = 1;  // _NET_WM_STATE_ADD
        event.data.data32[1] = Atom(connection, name);
        event.data.data32[3] = 1;  // source: a normal application
        xcb_send_event(connection, 0, Root(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    }
}

// The Motif hints are written only when something is taken away from the frame.
bool RestrictsActions(const TWindowHints& hints) {
    return !hints.Resizable || !hints.Minimizable || !hints.Maximizable;
}

// Window managers build a frame's buttons and the allowed actions from the
// Motif functions and decorations.
void SetMotifHints(xcb_connection_t* connection, xcb_window_t window, const TWindowHints& hints) {
    // The flag and bit values of the _MOTIF_WM_HINTS layout.
    enum : uint32_t { HintsFunctions = 1, HintsDecorations = 2 };
    enum : uint32_t { FuncResize = 2, FuncMove = 4, FuncMinimize = 8, FuncMaximize = 16, FuncClose = 32 };
    enum : uint32_t {
        DecorBorder = 2,
        DecorResize = 4,
        DecorTitle = 8,
        DecorMenu = 16,
        DecorMinimize = 32,
        DecorMaximize = 64
    };
    // Moving and closing, and the border, title and menu, are always granted. Example: Resizable
    // only gives functions 4|32|2 = 38 and decorations 2|8|16|4 = 30.
    uint32_t functions = FuncMove | FuncClose, decorations = DecorBorder | DecorTitle | DecorMenu;
    if (hints.Resizable) {
        functions |= FuncResize;
        decorations |= DecorResize;
    }
    if (hints.Minimizable) {
        functions |= FuncMinimize;
        decorations |= DecorMinimize;
    }
    if (hints.Maximizable) {
        functions |= FuncMaximize;
        decorations |= DecorMaximize;
    }
    // Five 32-bit fields: the flags that say which of the next fields count, then functions,
    // decorations, input mode and status.
    const uint32_t motif[5] = {HintsFunctions | HintsDecorations, functions, decorations, 0, 0};
    const xcb_atom_t atom = Atom(connection, "_MOTIF_WM_HINTS");
    // The property's type is its own atom.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5, motif);
}

// A frameless window's Motif hints are left as they are. The flush sends the properties before Qt
// maps the window.
void SetHintsBeforeMap(xcb_connection_t* connection, QWindow* window, const TWindowHints& hints) {
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto states = StateNames(hints);
    if (!states.empty()) SetStateProperty(connection, id, states);
    if (RestrictsActions(hints) && !(window->flags() & Qt::FramelessWindowHint)) SetMotifHints(connection, id, hints);
    xcb_flush(connection);
}

// Sets the hints again on every show: the show event comes before Qt maps
// the window. A show right after a hide can reach the window manager before
// it has finished withdrawing the window, and the withdrawal then clears the
// state just set; so once the window is on screen the states are also asked
// for, which the window manager handles after the map.
class ReapplyOnShow final : public QObject {
public:
    // As a child of the window it is destroyed with it.
    ReapplyOnShow(QWindow* window, const TWindowHints& hints) : QObject(window), hints_(hints) {
        setObjectName(QLatin1String(kName));
    }
    // Found by name: the class has no meta-object of its own to cast to, and
    // the window has other children.
    static constexpr char kName[] = "reapply-window-hints";
    void SetHints(const TWindowHints& hints) { hints_ = hints; }

    // `requested_` is cleared on every show, so the first real expose after each show sends the
    // state requests once. An expose while the window is not exposed is skipped. Windows that
    // bypass the window manager get no requests, since no window manager would act on them.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Show) {
            requested_ = false;
            if (xcb_connection_t* connection = LiveX11Connection()) SetHintsBeforeMap(connection, window, hints_);
        } else if (event->type() == QEvent::Expose && !requested_ && window->isExposed()) {
            requested_ = true;
            const auto states = StateNames(hints_);
            xcb_connection_t* connection = LiveX11Connection();
            if (connection && !states.empty() && !(window->flags() & Qt::BypassWindowManagerHint)) {
                RequestStates(connection, static_cast<xcb_window_t>(window->winId()), states);
                xcb_flush(connection);
            }
        }
        // Only watches; the event always goes on to the window.
        return false;
    }

private:
    TWindowHints hints_;
    bool requested_ = false;  // asked for since the last show
};

// The owner of the XEmbed tray selection, followed through the MANAGER
// message a new host sends to the root window and the destruction of the
// owner's window.
class XEmbedTrayHostWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    // Sends the two atom requests and the root attributes request without waiting. Their replies
    // are collected in Start on the next pass of the event loop, so construction causes no round
    // trip.
    XEmbedTrayHostWatch(xcb_connection_t* connection, std::function<void(bool)> changed)
        : connection_(connection), changed_(std::move(changed)) {
        const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(ScreenNumber());
        selectionCookie_ = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(selection.size()), selection.c_str());
        // 7 is the length of "MANAGER".
        managerCookie_ = xcb_intern_atom(connection_, 0, 7, "MANAGER");
        rootCookie_ = xcb_get_window_attributes(connection_, Root(connection_));
        xcb_flush(connection_);
        QTimer::singleShot(0, this, [this] { Start(); });
    }
    ~XEmbedTrayHostWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // Until Start has found the selection atom, or when it could not be interned, no event is
        // looked at.
        if (type != "xcb_generic_event_t" || selection_ == XCB_ATOM_NONE) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Masking with 0x7f clears the "sent by a client" bit, so the MANAGER message, which a
        // host sends with SendEvent, is still seen as a ClientMessage.
        switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
                // In a MANAGER message, data32[1] is the selection and data32[2] the window that
                // now owns it.
                if (m->type == manager_ && m->data.data32[1] == selection_) Follow(m->data.data32[2]);
                break;
            }
            case XCB_DESTROY_NOTIFY:
                // The owner's window is gone; asking again finds a new owner or none.
                if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == owner_) Follow(QueryOwner());
                break;
            default: break;
        }
        return false;
    }

private:
    void Start() {
        auto take = [this](xcb_intern_atom_cookie_t cookie) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
            const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
            return atom;
        };
        selection_ = take(selectionCookie_);
        manager_ = take(managerCookie_);
        // New hosts announce themselves to the root window's structure
        // listeners; keep whatever Qt listens for there.
        if (auto* root = xcb_get_window_attributes_reply(connection_, rootCookie_, nullptr)) {
            // The event mask is per client, so ORing structure notify into this client's mask
            // keeps what Qt had selected.
            const uint32_t mask = root->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, Root(connection_), XCB_CW_EVENT_MASK, &mask);
            std::free(root);
        }
        // Installed only now, once the atoms are known.
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Forces the first Follow to report, whether or not a host is present.
        known_ = false;
        Follow(QueryOwner());
    }

    // A blocking round trip. A failed reply reads as no owner.
    xcb_window_t QueryOwner() {
        auto* reply =
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
        std::free(reply);
        return owner;
    }

    // Structure notify is selected on each new owner so that its DestroyNotify arrives here.
    // `changed_` is called only the first time and when presence flips. For example, one host
    // replaced by another keeps `present` true and calls nothing.
    void Follow(xcb_window_t owner) {
        if (owner != XCB_WINDOW_NONE && owner != owner_) {
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, owner, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection_);
        }
        owner_ = owner;
        const bool present = owner != XCB_WINDOW_NONE;
        if (known_ && present == present_) return;
        known_ = true;
        present_ = present;
        changed_(present);
    }

    xcb_connection_t* connection_;
    std::function<void(bool)> changed_;
    xcb_intern_atom_cookie_t selectionCookie_, managerCookie_;
    xcb_get_window_attributes_cookie_t rootCookie_;
    xcb_atom_t selection_ = XCB_ATOM_NONE, manager_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    bool known_ = false, present_ = false;
};

// Reports the window manager's WM_STATE for one window by watching PropertyNotify events for that
// property on that window.
class WmStateWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    WmStateWatch(QWindow* window, xcb_connection_t* connection, std::function<void(TWmState)> changed)
        : QObject(window),
          window_(window),
          connection_(connection),
          wmState_(Atom(connection, "WM_STATE")),
          changed_(std::move(changed)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~WmStateWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // winId is read at each event, so a recreated native window is still matched.
        if (notify->atom != wmState_ || notify->window != static_cast<xcb_window_t>(window_->winId())) return false;
        const uint32_t state =
            notify->state == XCB_PROPERTY_DELETE ? 0 : Card32Property(connection_, notify->window, wmState_, wmState_);
        // ICCCM WM_STATE values: 1 is NormalState and 3 IconicState. Anything else, 0 included, is
        // reported as Withdrawn.
        changed_(state == 3 ? TWmState::Iconic : state == 1 ? TWmState::Normal : TWmState::Withdrawn);
        return false;
    }

private:
    QWindow* window_;
    xcb_connection_t* connection_;
    xcb_atom_t wmState_;
    std::function<void(TWmState)> changed_;
};

}  // namespace

// The watcher is a child of the window and stops with it. Each call adds one more watcher, and
// each of them reports every change.
void WatchWmState(QWindow* window, std::function<void(TWmState)> changed) {
    if (xcb_connection_t* connection = LiveX11Connection(); window && connection)
        new WmStateWatch(window, connection, std::move(changed));
}

// A visible window managed by the window manager gets its states through client messages.
// Otherwise they are written as properties before the map. Either way the window ends up with
// exactly one ReapplyOnShow: an existing one takes the new hints, or a new one is installed.
void ApplyWindowHints(QWindow* window, const TWindowHints& hints) {
    xcb_connection_t* connection = LiveX11Connection();
    if (!window || !connection) return;
    const auto id = static_cast<xcb_window_t>(window->winId());  // creates the native window
    if (window->isVisible() && !(window->flags() & Qt::BypassWindowManagerHint)) {
        RequestStates(connection, id, StateNames(hints));
        xcb_flush(connection);
    } else {
        SetHintsBeforeMap(connection, window, hints);
    }
    if (auto* filter = window->findChild<QObject*>(QLatin1String(ReapplyOnShow::kName), Qt::FindDirectChildrenOnly))
        static_cast<ReapplyOnShow*>(filter)->SetHints(hints);
    else window->installEventFilter(new ReapplyOnShow(window, hints));
}

namespace {

// Raises the window to the top of the stack before giving it the focus.
void SetInputFocus(xcb_connection_t* connection, QWindow* window) {
    const auto id = static_cast<xcb_window_t>(window->winId());
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // The current time, not the last event's: the window manager may have
    // moved the focus since, and an older time would be ignored.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

// Only a viewable window can take the focus: asked before its first expose,
// it takes the focus then.
class FocusOnExpose final : public QObject {
public:
    // A child of the window, so a window destroyed first takes it along.
    explicit FocusOnExpose(QWindow* window) : QObject(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }
    // Found by name: the class has no meta-object of its own to cast to.
    static constexpr char kName[] = "focus-on-expose";

    // Used once: it deletes itself after the first real expose, or on a hide. The focus is set
    // only if the window is still visible at that expose.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()) {
            if (xcb_connection_t* connection = LiveX11Connection(); connection && window->isVisible())
                SetInputFocus(connection, window);
            deleteLater();
        } else if (event->type() == QEvent::Hide) {
            deleteLater();
        }
        return false;
    }
};

}  // namespace

// True whenever there is a window and an X11 connection, whether the focus is set now or deferred.
// At most one deferral waits per window, found by its name.
bool TakeInputFocus(QWindow* window) {
    xcb_connection_t* connection = LiveX11Connection();
    if (!window || !connection) return false;
    if (window->isExposed()) SetInputFocus(connection, window);
    else if (!window->findChild<QObject*>(QLatin1String(FocusOnExpose::kName), Qt::FindDirectChildrenOnly))
        new FocusOnExpose(window);
    return true;
}

// Asks the server who has the focus and sorts the answer into one of four cases. No focus or the
// root gives "nobody", and a window of this client gives Us. A window of another client that is
// not the window manager's gives OtherApplication. A window of the window manager's own client is
// settled by _NET_ACTIVE_WINDOW.
TFocusHolder FocusHolder() {
    xcb_connection_t* connection = LiveX11Connection();
    if (!connection) return TFocusHolder::Unknown;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Resource ids carry their client in the bits outside the mask.
    auto clientOf = [setup](uint32_t id) { return id & ~setup->resource_id_mask; };
    const xcb_window_t root = Root(connection);

    // Through XWayland, X's "nobody" may be a native Wayland program.
    const TFocusHolder nobody = InWaylandSession() ? TFocusHolder::Unknown : TFocusHolder::Nobody;

    auto* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    if (focus == XCB_WINDOW_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root) return nobody;
    if (clientOf(focus) == setup->resource_id_base) return TFocusHolder::Us;

    const xcb_window_t wm =
        Card32Property(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    // Without a window manager check window, any other client's focus counts as another
    // application.
    if (wm == XCB_WINDOW_NONE || clientOf(focus) != clientOf(wm)) return TFocusHolder::OtherApplication;
    // The window manager's own window: a frame it focuses for a client, or
    // the place it parks the focus when no window has it.
    const xcb_window_t active =
        Card32Property(connection, root, Atom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    // The window manager holds the focus with no active window, so no application has it.
    if (active == XCB_WINDOW_NONE) return nobody;
    return clientOf(active) == setup->resource_id_base ? TFocusHolder::Us : TFocusHolder::OtherApplication;
}

// False without X11 and true on plain X11. Under Wayland, true only when the window manager's
// _NET_WM_NAME is one of the three listed names.
bool UnmanagedWindowsKeepFocus() {
    xcb_connection_t* connection = LiveX11Connection();
    if (!connection) return false;
    if (!InWaylandSession()) return true;
    const std::string name = WindowManagerName(connection);
    return name == "Mutter" || name == "GNOME Shell" || name == "KWin";
}

// The watcher becomes a child of `owner`, so it ends with it. Nothing happens without an owner or
// an X11 connection.
void WatchXEmbedTrayHost(QObject* owner, std::function<void(bool present)> changed) {
    xcb_connection_t* connection = LiveX11Connection();
    if (!owner || !connection) return;
    (new XEmbedTrayHostWatch(connection, std::move(changed)))->setParent(owner);
}

// Either variable is enough.
bool InWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// A platform the user has set is left alone, and outside Wayland nothing changes. "xcb;wayland" is
// Qt's fallback list: xcb first, then wayland if xcb cannot start.
void PreferX11Platform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    // XWayland first (the bar places itself there), native Wayland where no
    // X11 display is to be had, rather than no program at all.
    if (InWaylandSession())
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb;wayland");
}
