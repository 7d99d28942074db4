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
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

QString ErrorText(const QDBusMessage& reply) { return reply.errorName() + QStringLiteral(": ") + reply.errorMessage(); }

bool IsNoReply(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ErrorMessage && QDBusError(reply).type() == QDBusError::NoReply;
}

void LogLine(const QString& text) { std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(text)); }

namespace {

void CallFrom(const QDBusConnection& bus, const std::shared_ptr<const QList<QDBusMessage>>& calls, qsizetype index,
              QStringList failures, QObject* context,
              std::function<void(bool answered, const QStringList& failures)> done) {
    if (index == calls->size()) {
        done(false, failures);
        return;
    }
    const QDBusMessage& call = calls->at(index);
    CallAsync(bus, call, context, [=, failures = std::move(failures)](const QDBusMessage& reply) mutable {
        if (reply.type() == QDBusMessage::ReplyMessage || IsNoReply(reply)) {
            done(true, {});
            return;
        }
        failures << call.service() + QStringLiteral(": ") + reply.errorName();
        CallFrom(bus, calls, index + 1, std::move(failures), context, std::move(done));
    });
}

}  // namespace

void CallFirstThatAnswers(const QDBusConnection& bus, QList<QDBusMessage> calls, QObject* context,
                          std::function<void(bool answered, const QStringList& failures)> done) {
    CallFrom(bus, std::make_shared<const QList<QDBusMessage>>(std::move(calls)), 0, {}, context, std::move(done));
}
