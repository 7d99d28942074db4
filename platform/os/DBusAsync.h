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

// True for an error reply that says nobody serves the name, object,
// interface or method called: no program got the call, so another may be
// asked. Any other error is the answer of the program that got it.
bool IsUnserved(const QDBusMessage& reply);

// A call of CallFirstThatAnswers that was not answered: the name it went to
// and the error reply.
struct TCallFailure {
    QString service;
    QDBusMessage error;
};

// "name: error, name: error" for a log line.
QString Describe(const QList<TCallFailure>& failures);

// Sends `calls` one after the other until one is answered (a time-out counts
// as answered: the peer got the call); an error reply moves on to the next.
// done(true, failures so far) then; done(false, failures) when none
// answered, with one failure per call.
void CallFirstThatAnswers(const QDBusConnection& bus, QList<QDBusMessage> calls, QObject* context,
                          std::function<void(bool answered, const QList<TCallFailure>& failures)> done);
