#include "platform/os/LogindExitServices.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/os/DBusAsync.h"
#include "platform/os/DesktopSession.h"
#include "platform/os/LogindSession.h"
#include "platform/os/ProcessPriority.h"

namespace {

// An interactive call may wait while polkit's agent asks the user for a
// password; the default 25 s would cut that short and let a new press send
// the call again.
constexpr int kInteractiveTimeoutMs = 5 * 60 * 1000;

// The power calls of logind, with what a block inhibitor must name to stop
// them.
struct PowerCall {
    const char* method;    // Reboot, PowerOff, Suspend, Hibernate
    const char* inhibits;  // "shutdown" or "sleep"
    const char* action;    // for the log, and the name under which it is pending
    TShutdownRight right;
};
constexpr PowerCall kReboot{"Reboot", "shutdown", "reboot", TShutdownRight::Reboot};
constexpr PowerCall kPowerOff{"PowerOff", "shutdown", "power-off", TShutdownRight::PowerOff};
constexpr PowerCall kSuspend{"Suspend", "sleep", "suspend", TShutdownRight::Suspend};
constexpr PowerCall kHibernate{"Hibernate", "sleep", "hibernate", TShutdownRight::Hibernate};
const QString kLock = QStringLiteral("lock");
const QString kLogoff = QStringLiteral("log off");

// The first block inhibitor in a ListInhibitors reply that names `what`, as
// "\"who\" blocks what (why)"; empty when there is none.
QString BlockingInhibitor(const QDBusMessage& reply, const QString& what) {
    const auto arg = reply.arguments().at(0).value<QDBusArgument>();
    QString found;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString inhibits, who, why, mode;
        uint uid = 0, pid = 0;
        arg.beginStructure();
        arg >> inhibits >> who >> why >> mode >> uid >> pid;
        arg.endStructure();
        if (found.isEmpty() && mode == QLatin1String("block") && inhibits.split(QLatin1Char(':')).contains(what))
            found = QStringLiteral("\"%1\" blocks %2 (%3)").arg(who, what, why);
    }
    arg.endArray();
    return found;
}

// A bus connection made at its first use.
class LazyBus {
public:
    explicit LazyBus(std::function<QDBusConnection()> connect) : connect_(std::move(connect)) {}
    const QDBusConnection& operator()() {
        if (!bus_) bus_ = connect_();
        return *bus_;
    }

private:
    std::function<QDBusConnection()> connect_;
    std::optional<QDBusConnection> bus_;
};

class LogindExitServices final : public ILogindExitServices {
public:
    LogindExitServices(std::function<QDBusConnection()> connectSystem, std::function<QDBusConnection()> connectSession)
        : system_(std::move(connectSystem)), session_(std::move(connectSession)) {}

    TOsVersionInfo GetVersionEx() override {
        // The NT family at 6.1: never 5.0, so the forced power-off takes the
        // InitiateSystemShutdown road.
        return {TPlatformId::Win32NT, 6, 1};
    }

    void SetRealtimePriority() override { RaiseProcessPriority(); }

    void EnableShutdownPrivilege(TShutdownRight right, std::function<void(bool granted)> then) override {
        if (right == TShutdownRight::Logoff) {
            then(true);  // ending one's own session needs no right
            return;
        }
        // A press while the query is under way waits for the same answer.
        std::vector<std::function<void(bool)>>& waiting = privilegeQueries_[right];
        waiting.push_back(std::move(then));
        if (waiting.size() > 1) return;
        const QString query = QStringLiteral("Can") + QString::fromStdString(ShutdownRightName(right));
        CallAsync(system_(), LogindManagerCall(query), &context_, [this, right, query](const QDBusMessage& reply) {
            const bool answered = reply.type() == QDBusMessage::ReplyMessage;
            const QString answer = answered ? reply.arguments().value(0).toString() : QString();
            // "challenge": the right can be had by authenticating, so the
            // call that follows lets polkit ask.
            challenged_[right] = answer == QLatin1String("challenge");
            const bool granted = answer == QLatin1String("yes") || challenged_[right];
            if (!answered) LogLine(query + QStringLiteral(" failed: ") + ErrorText(reply));
            else if (!granted) LogLine(query + QStringLiteral(" answered \"") + answer + QStringLiteral("\": refused"));
            const auto answeredCalls = std::exchange(privilegeQueries_[right], {});
            privilegeQueries_.erase(right);
            for (const auto& call : answeredCalls) call(granted);
        });
    }

    void ExitWindowsEx(unsigned flags) override {
        const bool force = flags & EWX_FORCE;
        if (flags & EWX_REBOOT) Power(kReboot, force);
        else if (flags & (EWX_POWEROFF | EWX_SHUTDOWN)) Power(kPowerOff, force);
        else Logoff(force);
    }

    void InitiateSystemShutdown(bool forceAppsClosed, bool rebootAfterShutdown) override {
        Power(rebootAfterShutdown ? kReboot : kPowerOff, forceAppsClosed);
    }

    void SetSystemPowerState(bool suspend, bool force) override { Power(suspend ? kSuspend : kHibernate, force); }

    // The desktop's screen saver where one runs, logind's LockSession
    // otherwise.
    void LockWorkStation() override {
        if (!Begin(kLock)) return;
        WithRunningNames([this](const QStringList& running) {
            CallFirstThatAnswers(session_(), Messages(LockCalls(Desktop(), running)), &context_,
                                 [this](bool answered, const QList<TCallFailure>&) {
                                     if (answered) End(kLock);
                                     else
                                         WithOwnSession(kLock, [this](const QString& id) {
                                             CallManagerThenEnd(QStringLiteral("LockSession"), {id}, kLock);
                                         });
                                 });
        });
    }

    bool Busy() const override { return !pending_.empty() || !privilegeQueries_.empty(); }

private:
    // An action is pending from its first call to the answer of its last;
    // a press in between does not send it again.
    bool Begin(const QString& action) {
        if (!pending_.insert(action).second) {
            LogLine(action + QStringLiteral(" is already under way"));
            return false;
        }
        return true;
    }

    void End(const QString& action) { pending_.erase(action); }

    void CallManagerThenEnd(const QString& method, const QVariantList& args, const QString& action,
                            int timeoutMs = -1) {
        CallAsync(
            system_(), LogindManagerCall(method, args), &context_,
            [this, action](const QDBusMessage& reply) {
                if (reply.type() != QDBusMessage::ReplyMessage)
                    LogLine(action + QStringLiteral(" refused: ") + ErrorText(reply));
                End(action);
            },
            timeoutMs);
    }

    // Normal: a block inhibitor on its kind stops it, and the call lets polkit
    // ask only after "challenge". Forced: interactive, without the inhibitor
    // check, so that polkit may let the user override other users'
    // inhibitors.
    void Power(const PowerCall& call, bool force) {
        const QString action = QLatin1String(call.action);
        if (!Begin(action)) return;
        const bool interactive = force || challenged_[call.right];
        auto send = [this, call, action, interactive] {
            CallManagerThenEnd(QLatin1String(call.method), {interactive}, action,
                               interactive ? kInteractiveTimeoutMs : -1);
        };
        if (force) {
            send();
            return;
        }
        CallAsync(system_(), LogindManagerCall(QStringLiteral("ListInhibitors")), &context_,
                  [this, call, action, send](const QDBusMessage& reply) {
                      if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                          // logind itself still enforces its inhibitors
                          LogLine(QStringLiteral("ListInhibitors failed: ") + ErrorText(reply));
                      } else if (const QString blocker = BlockingInhibitor(reply, QLatin1String(call.inhibits));
                                 !blocker.isEmpty()) {
                          LogLine(action + QStringLiteral(" not done: ") + blocker);
                          End(action);
                          return;
                      }
                      send();
                  });
    }

    // Normal: the desktop's session manager, so that applications can save
    // or object; logind's TerminateSession (logind has nothing gentler) only
    // where none runs to take the call. A session manager that answers with
    // an error has refused (an application objected, a log off is already
    // under way): the session stays. Forced: TerminateSession.
    void Logoff(bool force) {
        if (!Begin(kLogoff)) return;
        if (force) {
            TerminateOwnSession();
            return;
        }
        WithRunningNames([this](const QStringList& running) {
            CallFirstThatAnswers(
                session_(), Messages(LogoutCalls(Desktop(), running)), &context_,
                [this](bool answered, const QList<TCallFailure>& failures) {
                    if (answered) {
                        End(kLogoff);
                        return;
                    }
                    const bool refused = std::any_of(failures.begin(), failures.end(),
                                                     [](const TCallFailure& f) { return !IsUnserved(f.error); });
                    if (refused) {
                        LogLine(QStringLiteral("the session manager refused to log off (") + Describe(failures) +
                                QLatin1Char(')'));
                        End(kLogoff);
                        return;
                    }
                    const QString why = failures.isEmpty() ? QStringLiteral("no session manager on the session bus")
                                                           : QStringLiteral("no session manager took the call (") +
                                                                 Describe(failures) + QLatin1Char(')');
                    LogLine(why + QStringLiteral(": ending the session through logind's TerminateSession"));
                    TerminateOwnSession();
                });
        });
    }

    void TerminateOwnSession() {
        WithOwnSession(kLogoff, [this](const QString& id) {
            CallManagerThenEnd(QStringLiteral("TerminateSession"), {id}, kLogoff);
        });
    }

    void WithOwnSession(const QString& action, std::function<void(const QString& id)> then) {
        FindOwnSession(system_(), &context_, [this, action, then = std::move(then)](const QString& id) {
            if (!id.isEmpty()) {
                then(id);
                return;
            }
            LogLine(action + QStringLiteral(" not done: no own session found"));
            End(action);
        });
    }

    // The names on the session bus (none when it cannot be reached).
    void WithRunningNames(std::function<void(const QStringList&)> then) {
        const QDBusMessage listNames = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
        CallAsync(session_(), listNames, &context_, [then = std::move(then)](const QDBusMessage& reply) {
            then(reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toStringList()
                                                            : QStringList());
        });
    }

    static TDesktop Desktop() { return DesktopFromXdgCurrentDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP")); }

    static QList<QDBusMessage> Messages(const QList<TDesktopCall>& calls) {
        QList<QDBusMessage> messages;
        for (const TDesktopCall& call : calls) messages.append(call.Message());
        return messages;
    }

    LazyBus system_;
    LazyBus session_;
    std::map<TShutdownRight, bool> challenged_;
    std::map<TShutdownRight, std::vector<std::function<void(bool)>>> privilegeQueries_;
    std::set<QString> pending_;
    // Owns the calls under way; going first, it takes their callbacks along.
    QObject context_;
};

}  // namespace

std::unique_ptr<ILogindExitServices> CreateLogindExitServices(std::function<QDBusConnection()> connectSystemBus,
                                                              std::function<QDBusConnection()> connectSessionBus) {
    return std::make_unique<LogindExitServices>(std::move(connectSystemBus), std::move(connectSessionBus));
}
