#pragma once
// Platform-internal: D-Bus calls that never wait on the GUI thread.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Sends `call` on `bus` and returns at once; `done` gets the reply or the
// error message later, on the GUI thread, unless `context` is gone by then.
// timeoutMs -1: the D-Bus default (25 s).
void CallAsync(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage& reply)> done, int timeoutMs = -1);

// "org.freedesktop.DBus.Error.ServiceUnknown: ..." for an error reply.
QString ErrorText(const QDBusMessage& reply);

// True for an error reply that says the peer never answered (time-out, or it
// went away without a reply): the call did reach it.
bool IsNoReply(const QDBusMessage& reply);

// A refused or failed exit action stays invisible to the user; its reason
// goes to stderr as one line, which ends in the journal for a desktop
// session.
void LogLine(const QString& text);

// Sends `calls` one after the other until one is answered (a time-out counts
// as answered: the peer got the call). done(true, {}) then; done(false,
// failures) when none answered, with one "name: error" per call.
void CallFirstThatAnswers(const QDBusConnection& bus, QList<QDBusMessage> calls, QObject* context,
                          std::function<void(bool answered, const QStringList& failures)> done);
