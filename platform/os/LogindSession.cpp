/*
 * Builds calls on logind's manager and finds this process's login session id without blocking, by
 * trying a fixed chain of lookups one after another. Each lookup is a Step that reports an id, or
 * an empty string for "not found". TryFrom runs the next Step only from the previous one's
 * callback, so the bus lookups never overlap. The Step list sits behind a shared_ptr that every
 * continuation captures, which keeps it alive until `done` is called. `context` is handed to every
 * CallAsync.
 */
#include "platform/os/LogindSession.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/os/DBusAsync.h"

namespace {

// The bus name, object path and manager interface that LogindManagerCall and the Properties.Get in
// PropertyOfObjectFrom are addressed to.
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

using Found = std::function<void(const QString& id)>;
using Step = std::function<void(const QDBusConnection& system, QObject* context, const Found& found)>;

// Asks the manager for an object (`method` answers with its path), then
// reads one property of it; `got` receives the value, or an invalid variant
// when there is no such object or property.
void PropertyOfObjectFrom(const QDBusConnection& system, QObject* context, const QString& method, const QVariant& arg,
                          const char* iface, const char* name, const std::function<void(const QVariant&)>& got) {
    // Two calls in a chain: the first reply's object path becomes the target of the
    // Properties.Get. An error reply or a reply with no arguments ends the chain at once with an
    // invalid variant, and no second call is made.
    CallAsync(system, LogindManagerCall(method, {arg}), context, [=](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            got({});
            return;
        }
        const QString path = reply.arguments().at(0).value<QDBusObjectPath>().path();
        QDBusMessage get = QDBusMessage::createMethodCall(
            kLogind, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({QLatin1String(iface), QLatin1String(name)});
        CallAsync(system, get, context, [got](const QDBusMessage& value) {
            const bool ok = value.type() == QDBusMessage::ReplyMessage && !value.arguments().isEmpty();
            // Properties.Get answers with a D-Bus variant, which is unwrapped here so that `got`
            // sees the property's own value.
            got(ok ? value.arguments().at(0).value<QDBusVariant>().variant() : QVariant());
        });
    });
}

// A manager call that answers with the object path of a session, then that
// session's Id.
Step SessionFrom(const char* method, const QVariant& arg) {
    // `method` is kept as a bare pointer, so it must outlive the step; the string literals used in
    // FindOwnSession do.
    return [method, arg](const QDBusConnection& system, QObject* context, const Found& found) {
        // An invalid variant converts to an empty string, which TryFrom takes as "not found" and
        // moves on.
        PropertyOfObjectFrom(system, context, QLatin1String(method), arg, "org.freedesktop.login1.Session", "Id",
                             [found](const QVariant& id) { found(id.toString()); });
    };
}

// Needs no bus call. An unset or empty variable gives an empty string, so the chain goes on to the
// next step.
void FromEnvironment(const QDBusConnection&, QObject*, const Found& found) {
    found(qEnvironmentVariable("XDG_SESSION_ID"));
}

// The user object's Display property is (so): the session's id and path.
void FromUsersDisplay(const QDBusConnection& system, QObject* context, const Found& found) {
    PropertyOfObjectFrom(system, context, QStringLiteral("GetUser"), getuid(), "org.freedesktop.login1.User", "Display",
                         [found](const QVariant& display) {
                             QString id;
                             // A missing user object or property gives an invalid variant;
                             // canConvert then fails and `id` stays empty.
                             if (display.canConvert<QDBusArgument>()) {
                                 const auto arg = display.value<QDBusArgument>();
                                 arg.beginStructure();
                                 arg >> id;
                                 arg.endStructure();
                             }
                             found(id);
                         });
}

// Runs steps[index]. A non-empty id goes to `done` and ends the chain; an empty one starts the
// step after it. Going past the last step gives `done` an empty string, so `done` is called
// exactly once.
void TryFrom(const QDBusConnection& system, QObject* context, const std::shared_ptr<const std::vector<Step>>& steps,
             size_t index, const Found& done) {
    if (index == steps->size()) {
        done({});
        return;
    }
    (*steps)[index](system, context, [=](const QString& id) {
        if (!id.isEmpty()) done(id);
        else TryFrom(system, context, steps, index + 1, done);
    });
}

}  // namespace

// Only builds the message; sending it is left to the caller.
QDBusMessage LogindManagerCall(const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, method);
    call.setArguments(args);
    return call;
}

void FindOwnSession(const QDBusConnection& system, QObject* context,
                    const std::function<void(const QString& id)>& done) {
    // For example, a process outside its session's scope: GetSessionByPID answers with an error,
    // which gives an empty id. "auto" is tried next, then XDG_SESSION_ID, then the user's Display.
    const auto steps = std::make_shared<const std::vector<Step>>(std::vector<Step>{
        SessionFrom("GetSessionByPID", static_cast<uint>(getpid())),
        SessionFrom("GetSession", QStringLiteral("auto")),
        FromEnvironment,
        FromUsersDisplay,
    });
    TryFrom(system, context, steps, 0, done);
}
