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

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

using Found = std::function<void(const QString& id)>;
using Step = std::function<void(const QDBusConnection& system, QObject* context, Found found)>;

QDBusMessage ManagerCall(const QString& method, const QVariantList& args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kLogindPath, kManager, method);
    call.setArguments(args);
    return call;
}

// Reads one property of a logind object; `got` receives its value, or an
// invalid variant when the object or the property is not there.
void ReadProperty(const QDBusConnection& system, QObject* context, const QString& path, const char* iface,
                  const char* name, std::function<void(const QVariant&)> got)
{
    QDBusMessage get = QDBusMessage::createMethodCall(kLogind, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get.setArguments({QLatin1String(iface), QLatin1String(name)});
    CallAsync(system, get, context, [got = std::move(got)](const QDBusMessage& reply) {
        const bool ok = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        got(ok ? reply.arguments().at(0).value<QDBusVariant>().variant() : QVariant());
    });
}

// A manager call that answers with the object path of a session, then that
// session's Id.
Step SessionFrom(const char* method, QVariant arg)
{
    return [method, arg](const QDBusConnection& system, QObject* context, Found found) {
        CallAsync(system, ManagerCall(QLatin1String(method), {arg}), context,
                  [system, context, found](const QDBusMessage& reply) {
                      if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                          found({});
                          return;
                      }
                      const QString path = reply.arguments().at(0).value<QDBusObjectPath>().path();
                      ReadProperty(system, context, path, "org.freedesktop.login1.Session", "Id",
                                   [found](const QVariant& id) { found(id.toString()); });
                  });
    };
}

void FromEnvironment(const QDBusConnection&, QObject*, Found found)
{
    found(qEnvironmentVariable("XDG_SESSION_ID"));
}

// The user object's Display property is (so): the session's id and path.
void FromUsersDisplay(const QDBusConnection& system, QObject* context, Found found)
{
    CallAsync(system, ManagerCall(QStringLiteral("GetUser"), {static_cast<uint>(getuid())}), context,
              [system, context, found](const QDBusMessage& reply) {
                  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                      found({});
                      return;
                  }
                  const QString path = reply.arguments().at(0).value<QDBusObjectPath>().path();
                  ReadProperty(system, context, path, "org.freedesktop.login1.User", "Display",
                               [found](const QVariant& display) {
                                   QString id;
                                   if (display.canConvert<QDBusArgument>()) {
                                       const auto arg = display.value<QDBusArgument>();
                                       arg.beginStructure();
                                       arg >> id;
                                       arg.endStructure();
                                   }
                                   found(id);
                               });
              });
}

void TryFrom(const QDBusConnection& system, QObject* context, std::shared_ptr<const std::vector<Step>> steps,
             size_t index, Found done)
{
    if (index == steps->size()) {
        done({});
        return;
    }
    (*steps)[index](system, context, [=](const QString& id) {
        if (!id.isEmpty())
            done(id);
        else
            TryFrom(system, context, steps, index + 1, done);
    });
}

} // namespace

void FindOwnSession(const QDBusConnection& system, QObject* context, std::function<void(const QString& id)> done)
{
    const auto steps = std::make_shared<const std::vector<Step>>(std::vector<Step>{
        SessionFrom("GetSessionByPID", static_cast<uint>(getpid())),
        SessionFrom("GetSession", QStringLiteral("auto")),
        FromEnvironment,
        FromUsersDisplay,
    });
    TryFrom(system, context, steps, 0, std::move(done));
}
