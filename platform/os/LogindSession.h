#pragma once
// Platform-internal: calls on logind's manager, and this process's login session
// as logind knows it.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <functional>

// A call of `method` on logind's manager object.
QDBusMessage LogindManagerCall(const QString& method, const QVariantList& args = {});

// Finds the id of the login session without waiting, also when this process
// runs outside the session's scope (GNOME starts applications as systemd
// user units, where GetSessionByPID fails): GetSessionByPID, else logind's
// "auto" session (the caller's, or the user's display session), else
// XDG_SESSION_ID, else the Display session of the user's logind object.
// `done` gets the id, or an empty string when there is none.
void FindOwnSession(const QDBusConnection& system, QObject* context,
                    const std::function<void(const QString& id)>& done);
