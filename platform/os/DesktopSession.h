#pragma once
// Platform-internal: which desktop session this is, and the session-bus calls
// that log off or lock in the way that desktop expects.
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

enum class TDesktop { Unknown, Gnome, Kde, Xfce, Mate, Cinnamon, Lxqt };

// The first desktop of XDG_CURRENT_DESKTOP's colon-separated list that is
// one of ours ("ubuntu:GNOME" is GNOME, "X-Cinnamon" Cinnamon).
TDesktop DesktopFromXdgCurrentDesktop(const QString& value);

// One method call on the session bus.
struct TDesktopCall {
    QString service, path, iface, method;
    QVariantList args;
    QDBusMessage Message() const;
};

// The session manager calls that end the session without a confirmation
// dialog of their own (where the interface has that), in the order to try:
// those of `desktop` first, whether they run or not (Plasma starts its
// shutdown service on demand), then those of the other desktops whose
// service is among `running` (the names on the session bus).
QList<TDesktopCall> LogoutCalls(TDesktop desktop, const QStringList& running);

// The screen saver calls that lock, in the order to try: the desktop's own
// screen saver, then org.freedesktop.ScreenSaver; each only when it runs.
QList<TDesktopCall> LockCalls(TDesktop desktop, const QStringList& running);
