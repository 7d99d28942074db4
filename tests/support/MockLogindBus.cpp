/*
 * Starts private_bus.py under python3 and waits for one JSON line with the private bus addresses
 * and the mock logind's PID. It points this process's DBUS_SYSTEM_BUS_ADDRESS and
 * DBUS_SESSION_BUS_ADDRESS at those buses and opens named connections to both. Every call to the
 * mock goes through CallOrAbort, so an error reply ends the binary instead of a test going on with
 * a wrong setup. PowerBus repeats the address and ownership checks each time before handing out
 * the system connection. Recorded calls come from the mocks' GetCalls methods and are turned into
 * text. The destructor releases inhibitors, disconnects, and then lets the helper end.
 */
#include "tests/support/MockLogindBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// kStartTimeoutMs bounds the wait for the helper's JSON line; kCallsTimeoutMs bounds the polling
// in WaitForCalls.
constexpr int kStartTimeoutMs = 20000;
constexpr int kCallsTimeoutMs = 5000;

[[noreturn]] void Abort(const std::string& why) {
    // Abort ends the whole binary rather than failing one test, so no later test can run after a
    // safety check has failed.
    std::fprintf(stderr, "\n*** MockLogindBus SAFETY STOP: %s ***\n", why.c_str());
    std::fflush(stderr);
    std::abort();
}

QDBusMessage CallOrAbort(const QDBusConnection& bus, const QString& service, const QString& path, const QString& iface,
                         const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, iface, method);
    call.setArguments(args);
    QDBusMessage reply = bus.call(call);
    // Any reply that is not a ReplyMessage, an error or a timeout alike, aborts with the method
    // name and the bus's error text.
    if (reply.type() != QDBusMessage::ReplyMessage)
        Abort((method + QStringLiteral(" on the mock failed: ") + reply.errorMessage()).toStdString());
    return reply;
}

// Booleans become true or false and object paths become their path; anything else goes through
// QVariant::toString, giving entries such as "PowerOff(true)".
std::string FormatValue(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? "true" : "false";
    // The canConvert test alone is not enough, so the exact type id is compared too, and only real
    // object paths take this branch.
    if (value.canConvert<QDBusObjectPath>() && value.typeId() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path().toStdString();
    return value.toString().toStdString();
}

// GetCalls gives a(tsav): time, method, arguments.
std::vector<std::string> ParseCalls(const QDBusMessage& reply) {
    std::vector<std::string> calls;
    const auto arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        // The call's time is read only to reach the method name and is then dropped.
        qulonglong time = 0;
        QString method;
        arg.beginStructure();
        arg >> time >> method;
        std::string text = method.toStdString() + "(";
        arg.beginArray();
        // The first flag puts commas only between arguments, so a call with no arguments reads
        // "Name()" and one with two reads "Name(a,b)".
        for (bool first = true; !arg.atEnd(); first = false) {
            QDBusVariant value;
            arg >> value;
            text += (first ? "" : ",") + FormatValue(value.variant());
        }
        arg.endArray();
        arg.endStructure();
        calls.push_back(text + ")");
    }
    arg.endArray();
    return calls;
}

std::string Joined(const std::vector<std::string>& calls) {
    std::string text;
    // Each call is followed by a space, trailing one included; the result only feeds the timeout
    // message.
    for (const auto& call : calls) text += call + " ";
    return text;
}

}  // namespace

// The checks run in order: unset or empty, then either standard system socket path anywhere in the
// address, then an exact match with `expected`.
void RequirePrivateSystemBus(const std::string& expected) {
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (!address || !*address) Abort("DBUS_SYSTEM_BUS_ADDRESS is unset: a power call would reach the real logind");
    const std::string text = address;
    for (const char* real : {"/run/dbus/system_bus_socket", "/var/run/dbus/system_bus_socket"})
        if (text.find(real) != std::string::npos)
            Abort("DBUS_SYSTEM_BUS_ADDRESS is the machine's system bus (" + text + ")");
    if (text != expected) Abort("DBUS_SYSTEM_BUS_ADDRESS is " + text + ", not the private bus " + expected);
}

MockLogindBus::MockLogindBus(Options options) {
    QStringList args{QStringLiteral(VUVUVIRO_PRIVATE_BUS_PY), QStringLiteral("serve")};
    if (!options.SessionServices.empty()) {
        QStringList names;
        for (const auto& name : options.SessionServices) names << QString::fromStdString(name);
        // Session services reach the helper as one comma-joined --services argument; with none
        // given the option is left out.
        args << QStringLiteral("--services") << names.join(QLatin1Char(','));
    }
    // The helper's stderr goes straight to ours, while its stdout stays readable for the JSON
    // line.
    helper_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper_.start(QStringLiteral("/usr/bin/python3"), args);
    // The helper prints one JSON line once everything is up; it ends all it
    // started when our end of its stdin closes, also if this process dies.
    QDeadlineTimer deadline(kStartTimeoutMs);
    // The wait ends on a whole line, on the deadline or when the helper exits. In the last two
    // cases readLine may give nothing, the JSON object is empty, and the check below aborts.
    while (!helper_.canReadLine() && !deadline.hasExpired() && helper_.state() != QProcess::NotRunning)
        helper_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    const QJsonObject info = QJsonDocument::fromJson(helper_.readLine()).object();
    systemAddress_ = info.value(QStringLiteral("system")).toString();
    sessionAddress_ = info.value(QStringLiteral("session")).toString();
    logindPid_ = info.value(QStringLiteral("logind_pid")).toInteger();
    // Only the first entry of "services" is kept. It is empty when there is none, and
    // SessionServiceCalls then returns no calls.
    servicesName_ = info.value(QStringLiteral("services")).toArray().at(0).toString();
    if (systemAddress_.isEmpty() || sessionAddress_.isEmpty() || logindPid_ <= 0)
        Abort("private_bus.py did not start the private buses");

    // Code under test that opens its buses from these variables reaches the private buses, not the
    // machine's.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", systemAddress_.toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress_.toUtf8());
    // Named connections stay registered until disconnectFromBus, so each object needs fresh names;
    // a second MockLogindBus in the same process uses "mock-system-2" and "mock-session-2".
    static int instances = 0;
    ++instances;
    systemName_ = QStringLiteral("mock-system-%1").arg(instances);
    sessionName_ = QStringLiteral("mock-session-%1").arg(instances);
    if (!QDBusConnection::connectToBus(systemAddress_, systemName_).isConnected() ||
        !QDBusConnection::connectToBus(sessionAddress_, sessionName_).isConnected())
        Abort("cannot connect to the private buses");
    RequireMockOwnsLogind();
}

MockLogindBus::~MockLogindBus() {
    // Closing the duplicated descriptors releases the inhibitors while the mock is still running.
    for (int fd : inhibitorFds_) ::close(fd);
    QDBusConnection::disconnectFromBus(systemName_);
    QDBusConnection::disconnectFromBus(sessionName_);
    // Closing stdin tells the helper to stop. If it has not finished after 5 s it is killed and
    // then reaped.
    helper_.closeWriteChannel();
    if (!helper_.waitForFinished(5000)) {
        helper_.kill();
        helper_.waitForFinished();
    }
}

QDBusConnection MockLogindBus::System() const { return QDBusConnection(systemName_); }

QDBusConnection MockLogindBus::PowerBus() const {
    // The checks run again on each call because the environment or the bus name owner may have
    // changed since construction.
    RequirePrivateSystemBus(systemAddress_.toStdString());
    RequireMockOwnsLogind();
    return System();
}

QDBusConnection MockLogindBus::SessionBus() const { return QDBusConnection(sessionName_); }

void MockLogindBus::RequireMockOwnsLogind() const {
    // The bus daemon reports the PID of the name's current owner, which must equal the PID the
    // helper announced.
    const QDBusReply<uint> owner = System().interface()->servicePid(kLogind);
    if (!owner.isValid() || static_cast<qint64>(owner.value()) != logindPid_)
        Abort("org.freedesktop.login1 on the private bus does not belong to the mock (PID " +
              std::to_string(logindPid_) + ")");
}

std::vector<std::string> MockLogindBus::Calls() const {
    return ParseCalls(CallOrAbort(System(), kLogind, kLogindPath, kMock, QStringLiteral("GetCalls"), {}));
}

// Polls every 10 ms. On timeout it prints what it has and returns fewer than `count` calls, so the
// caller's assertion reports the failure.
std::vector<std::string> MockLogindBus::WaitForCalls(size_t count) const {
    QDeadlineTimer deadline(kCallsTimeoutMs);
    for (;;) {
        auto calls = Calls();
        if (calls.size() >= count) return calls;
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "waited in vain for %zu mock calls, have: %s\n", count, Joined(calls).c_str());
            return calls;
        }
        QThread::msleep(10);
    }
}

void MockLogindBus::ClearCalls() const {
    CallOrAbort(System(), kLogind, kLogindPath, kMock, QStringLiteral("ClearCalls"), {});
}

std::vector<std::string> MockLogindBus::SessionServiceCalls() const {
    std::vector<std::string> calls;
    if (servicesName_.isEmpty()) return calls;
    // The recorder's own times are dropped; only the call text is kept, in recorded order.
    const QDBusMessage reply = CallOrAbort(SessionBus(), servicesName_, QStringLiteral("/org/vuvuviro/Recorder"),
                                           QStringLiteral("org.vuvuviro.Recorder"), QStringLiteral("GetCalls"), {});
    // a(ds): seconds since the start, the call as text.
    const auto arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        double time = 0;
        QString text;
        arg.beginStructure();
        arg >> time >> text;
        arg.endStructure();
        calls.push_back(text.toStdString());
    }
    arg.endArray();
    return calls;
}

void MockLogindBus::AddMethod(const QString& name, const QString& in, const QString& out, const QString& code) const {
    CallOrAbort(System(), kLogind, kLogindPath, kMock, QStringLiteral("AddMethod"), {kManager, name, in, out, code});
}

void MockLogindBus::SetCan(const QString& query, const QString& answer) const {
    // SetCan("CanPowerOff", "no") becomes AddMethod("CanPowerOff", "", "s", "ret = 'no'"), so the
    // query takes no arguments and returns that string.
    AddMethod(query, QString(), QStringLiteral("s"), QStringLiteral("ret = '%1'").arg(answer));
}

void MockLogindBus::AddSession(const QString& id) const {
    CallOrAbort(System(), kLogind, kLogindPath, kMock, QStringLiteral("AddSession"),
                {id, QStringLiteral("seat0"), static_cast<uint>(getuid()), QStringLiteral("user"), true});
    ClearCalls();
}

void MockLogindBus::SetProperty(const QString& path, const QString& iface, const QString& name,
                                const QVariant& value) const {
    // The value goes through the standard Properties.Set, wrapped in a QDBusVariant because the
    // argument must be a variant.
    CallOrAbort(System(), kLogind, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                {iface, name, QVariant::fromValue(QDBusVariant(value))});
}

void MockLogindBus::Inhibit(const QString& what, const QString& mode) {
    const QDBusMessage reply = CallOrAbort(System(), kLogind, kLogindPath, kManager, QStringLiteral("Inhibit"),
                                           {what, QStringLiteral("test"), QStringLiteral("holding"), mode});
    const auto fd = reply.arguments().at(0).value<QDBusUnixFileDescriptor>();
    // The dup gives this object a descriptor of its own, which holds the inhibitor after the reply
    // is gone until the destructor closes it.
    inhibitorFds_.push_back(::dup(fd.fileDescriptor()));
    ClearCalls();
}
