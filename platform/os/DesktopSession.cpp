#include "platform/os/DesktopSession.h"

namespace {

TDesktopCall Call(const char* service, const char* path, const char* iface, const char* method,
                  QVariantList args = {}) {
    return {QLatin1String(service), QLatin1String(path), QLatin1String(iface), QLatin1String(method), std::move(args)};
}

// Mode 1 of gnome-session's Logout, which mate-session and cinnamon-session
// share: no confirmation dialog (2 would also override inhibitors).
constexpr uint kNoConfirmation = 1;

QList<TDesktopCall> SessionManagerLogout(TDesktop desktop) {
    switch (desktop) {
        case TDesktop::Gnome:
        case TDesktop::Mate:  // mate-session serves GNOME's name and interface
            return {Call("org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Logout",
                         {kNoConfirmation})};
        case TDesktop::Kde:
            // Plasma's shutdown service logs out at once; its logout prompt asks
            // first, so it only stands in when the service does not answer.
            return {Call("org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout"),
                    Call("org.kde.LogoutPrompt", "/LogoutPrompt", "org.kde.LogoutPrompt", "promptLogout")};
        case TDesktop::Xfce:
            // show_dialog false, allow_save true: clients save as on any logout.
            return {Call("org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Logout",
                         {false, true})};
        case TDesktop::Cinnamon:
            return {Call("org.cinnamon.SessionManager", "/org/cinnamon/SessionManager", "org.cinnamon.SessionManager",
                         "Logout", {kNoConfirmation})};
        case TDesktop::Lxqt: return {Call("org.lxqt.session", "/LXQtSession", "org.lxqt.session", "logout")};
        case TDesktop::Unknown: break;
    }
    return {};
}

TDesktopCall OwnScreenSaverLock(TDesktop desktop) {
    switch (desktop) {
        case TDesktop::Gnome:
            return Call("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "Lock");
        case TDesktop::Cinnamon:
            // Its Lock takes the message shown on the lock screen; none here.
            return Call("org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver", "org.cinnamon.ScreenSaver", "Lock",
                        {QString()});
        case TDesktop::Mate:
            return Call("org.mate.ScreenSaver", "/org/mate/ScreenSaver", "org.mate.ScreenSaver", "Lock");
        case TDesktop::Xfce:
            return Call("org.xfce.ScreenSaver", "/org/xfce/ScreenSaver", "org.xfce.ScreenSaver", "Lock");
        case TDesktop::Kde:  // its screen locker is org.freedesktop.ScreenSaver
        case TDesktop::Lxqt:
        case TDesktop::Unknown: break;
    }
    return {};
}

// The order in which the session bus is searched when the desktop is not
// named (MATE's manager has GNOME's name).
constexpr TDesktop kSearchOrder[] = {TDesktop::Gnome, TDesktop::Kde, TDesktop::Xfce, TDesktop::Cinnamon,
                                     TDesktop::Lxqt};

}  // namespace

TDesktop DesktopFromXdgCurrentDesktop(const QString& value) {
    struct Name {
        const char* text;
        TDesktop desktop;
    };
    constexpr Name names[] = {{"GNOME", TDesktop::Gnome},
                              {"KDE", TDesktop::Kde},
                              {"XFCE", TDesktop::Xfce},
                              {"MATE", TDesktop::Mate},
                              {"X-Cinnamon", TDesktop::Cinnamon},
                              {"Cinnamon", TDesktop::Cinnamon},
                              {"LXQt", TDesktop::Lxqt}};
    for (const QString& entry : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        for (const Name& name : names)
            if (entry.compare(QLatin1String(name.text), Qt::CaseInsensitive) == 0) return name.desktop;
    return TDesktop::Unknown;
}

QDBusMessage TDesktopCall::Message() const {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, iface, method);
    call.setArguments(args);
    return call;
}

QList<TDesktopCall> LogoutCalls(TDesktop desktop, const QStringList& running) {
    QList<TDesktopCall> calls = SessionManagerLogout(desktop);
    for (TDesktop other : kSearchOrder) {
        if (other == desktop || (other == TDesktop::Gnome && desktop == TDesktop::Mate)) continue;
        for (const TDesktopCall& call : SessionManagerLogout(other))
            if (running.contains(call.service)) calls.append(call);
    }
    return calls;
}

QList<TDesktopCall> LockCalls(TDesktop desktop, const QStringList& running) {
    QList<TDesktopCall> calls;
    const TDesktopCall own = OwnScreenSaverLock(desktop);
    if (!own.service.isEmpty() && running.contains(own.service)) calls.append(own);
    const TDesktopCall common =
        Call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "Lock");
    if (running.contains(common.service)) calls.append(common);
    return calls;
}
