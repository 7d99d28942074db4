/*
 * Sends D-Bus calls without waiting and hands each reply to a callback tied to a context object.
 * It sorts error replies into "never answered" and "nobody serves this", and turns them into text
 * for log lines. CallFirstThatAnswers shares one message list, and CallFrom sends the next call
 * from each error reply's callback, carrying the failures so far.
 */
#include "platform/os/DBusAsync.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>

#include <memory>

#include <cerrno>
#include <cstdio>

void CallAsync(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage& reply)> done, int timeoutMs) {
    // The watcher is the context's child: it goes with the context, and
    // with it the callback.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    // deleteLater only queues the deletion, so the watcher's reply can still be read in the line
    // after it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

QString ErrorText(const QDBusMessage& reply) { return reply.errorName() + QStringLiteral(": ") + reply.errorMessage(); }

bool IsNoReply(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage && QDBusError(reply).type() == QDBusError::NoReply;
}

bool IsUnserved(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage) return false;
    switch (QDBusError(reply).type()) {
        case QDBusError::ServiceUnknown:
        case QDBusError::UnknownObject:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod: return true;
        // Any other error type counts as unserved only when its error name is NameHasNoOwner.
        default: return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    }
}

QString Describe(const QList<TCallFailure>& failures) {
    QStringList texts;
    for (const TCallFailure& f : failures) texts << f.service + QStringLiteral(": ") + f.error.errorName();
    return texts.join(QStringLiteral(", "));
}

void LogLine(const QString& text) { std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(text)); }

namespace {

void CallFrom(const QDBusConnection& bus, const std::shared_ptr<const QList<QDBusMessage>>& calls, qsizetype index,
              QList<TCallFailure> failures, QObject* context,
              std::function<void(bool answered, const QList<TCallFailure>& failures)> done) {
    // Every call got an error reply, one failure each; an empty list ends here at once with
    // done(false, {}).
    if (index == calls->size()) {
        done(false, failures);
        return;
    }
    const QDBusMessage& call = calls->at(index);
    CallAsync(bus, call, context, [=, failures = std::move(failures)](const QDBusMessage& reply) mutable {
        // A time-out or a vanished peer ends the chain as answered, because the call reached a
        // program.
        if (reply.type() == QDBusMessage::ReplyMessage || IsNoReply(reply)) {
            done(true, failures);
            return;
        }
        failures << TCallFailure{call.service(), reply};
        CallFrom(bus, calls, index + 1, std::move(failures), context, std::move(done));
    });
}

}  // namespace

void CallFirstThatAnswers(const QDBusConnection& bus, QList<QDBusMessage> calls, QObject* context,
                          std::function<void(bool answered, const QList<TCallFailure>& failures)> done) {
    // The shared pointer gives every step's callback the same list without copying it.
    CallFrom(bus, std::make_shared<const QList<QDBusMessage>>(std::move(calls)), 0, {}, context, std::move(done));
}
