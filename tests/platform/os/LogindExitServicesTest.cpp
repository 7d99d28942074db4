// The Linux backend against python3-dbusmock's logind template on a private
// system bus and recording desktop services on a private session bus: which
// method with which arguments each exit action makes, and where.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/os/LogindExitServices.h"
#include "tests/support/MockLogindBus.h"

namespace {

using Calls = std::vector<std::string>;

// The expected GetSessionByPID calls carry this test process's id as decimal text, because the
// backend asks logind for the session of the process it runs in.
std::string Pid() { return std::to_string(getpid()); }

// Serves the event loop until the backend has its last answer.
void Settle(const ILogindExitServices& services) {
    // Ten seconds in milliseconds. Reaching the bound ends the loop even while the backend stays
    // busy, so a reply that never comes fails the check below instead of hanging the suite.
    QDeadlineTimer deadline(10000);
    while (services.Busy() && !deadline.hasExpired()) {
        // Handles queued events, among them the backend's pending replies. The short sleep keeps
        // the loop from spinning at full speed.
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    // EXPECT rather than ASSERT, so the caller still compares the calls the mock recorded.
    EXPECT_FALSE(services.Busy()) << "the backend still waits for an answer";
}

// Environment of one case, put back afterwards.
class ScopedEnv {
public:
    // The old value is copied into old_ before setenv or unsetenv can overwrite the storage that
    // getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable for the case; the cases use this for "unset".
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // old_ empty means the variable was unset before, so it is removed again rather than set to an
    // empty string.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object. Every caller passes a string
    // literal.
    const char* name_;
    std::optional<std::string> old_;
};

class LogindBackend : public ::testing::Test {
protected:
    // The options go straight to the mock. The desktop fixtures pass the session-bus services that
    // must exist before the backend starts.
    explicit LogindBackend(MockLogindBus::Options options = {}) : bus(std::move(options)) {}
    // Each factory counts its calls before handing out the mock's connection. This lets tests see
    // when the backend first opens each bus, and how often.
    std::unique_ptr<ILogindExitServices> Services() {
        return CreateLogindExitServices(
            [this] {
                ++systemConnections;
                return bus.PowerBus();
            },
            [this] {
                ++sessionConnections;
                return bus.SessionBus();
            });
    }
    // Runs `act` on a fresh backend until it is done; gives what it wrote on
    // stderr.
    std::string Run(const std::function<void(IExitServices&)>& act) {
        // Each run gets its own backend, so no action of an earlier run can still count as under
        // way.
        auto services = Services();
        ::testing::internal::CaptureStderr();
        // Capturing starts before `act` and ends after Settle, so lines the backend writes when a
        // reply comes in are caught too.
        act(*services);
        Settle(*services);
        return ::testing::internal::GetCapturedStderr();
    }
    // Makes the mock's GetSessionByPID (uint in, object path out) raise logind's NoSessionForPID
    // error, so lock and log off must find the session another way.
    void NoSessionByPid() const {
        bus.AddMethod("GetSessionByPID", "u", "o",
                      "raise dbus.exceptions.DBusException('none', name='org.freedesktop.login1.NoSessionForPID')");
    }
    // Declared before the counters and built first; the factories in Services() refer to it.
    MockLogindBus bus;
    // How often the backend asked for each bus.
    int systemConnections = 0;
    int sessionConnections = 0;
};

// One row of the action table: the call, an optional inhibitor taken on the mock before the call,
// and the exact logind calls in order.
struct ActionCase {
    const char* name;
    std::function<void(IExitServices&)> act;
    std::optional<std::pair<const char*, const char*>> inhibitor;  // what, mode
    Calls expected;
};

// Makes gtest print only the case name, not the raw bytes of a struct that holds a std::function.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class LogindAction : public LogindBackend, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(LogindAction, MakesExactlyTheExpectedCalls) {
    const ActionCase& c = GetParam();
    // Unsets the desktop name, so the outcome does not depend on the desktop the tests run under.
    ScopedEnv noDesktop("XDG_CURRENT_DESKTOP", nullptr);
    // The inhibitor is taken before the backend exists, so the ListInhibitors reply already lists
    // it.
    if (c.inhibitor) bus.Inhibit(c.inhibitor->first, c.inhibitor->second);
    Run(c.act);
    // Vector equality compares order and count. An extra ListInhibitors, or a forced action that
    // lists inhibitors, fails the case.
    EXPECT_EQ(bus.Calls(), c.expected);
}

// Shared by the cases that must skip ListInhibitors and send PowerOff(true) directly.
const unsigned kForcedPowerOff = EWX_POWEROFF | EWX_FORCE;

// Normal calls are not interactive (a "challenge" makes them so, see the
// privilege cases); forced ones are, so that polkit may ask.
INSTANTIATE_TEST_SUITE_P(
    Actions, LogindAction,
    ::testing::Values(
        ActionCase{"RebootNormal",
                   [](IExitServices& s) { s.ExitWindowsEx(EWX_REBOOT); },
                   {},
                   {"ListInhibitors()", "Reboot(false)"}},
        ActionCase{"PowerOffNormal",
                   [](IExitServices& s) { s.ExitWindowsEx(EWX_POWEROFF); },
                   {},
                   {"ListInhibitors()", "PowerOff(false)"}},
        ActionCase{
            "PowerOffForced", [](IExitServices& s) { s.ExitWindowsEx(kForcedPowerOff); }, {}, {"PowerOff(true)"}},
        ActionCase{
            "ShutdownForced", [](IExitServices& s) { s.InitiateSystemShutdown(true, false); }, {}, {"PowerOff(true)"}},
        ActionCase{
            "RebootForced", [](IExitServices& s) { s.InitiateSystemShutdown(true, true); }, {}, {"Reboot(true)"}},
        ActionCase{"Standby",
                   [](IExitServices& s) { s.SetSystemPowerState(true, false); },
                   {},
                   {"ListInhibitors()", "Suspend(false)"}},
        ActionCase{
            "HibernateForced", [](IExitServices& s) { s.SetSystemPowerState(false, true); }, {}, {"Hibernate(true)"}},
        ActionCase{"LockWithoutScreenSaver",
                   [](IExitServices& s) { s.LockWorkStation(); },
                   {},
                   {"GetSessionByPID(" + Pid() + ")", "LockSession(c1)"}},
        ActionCase{"LogoffWithoutSessionManager",
                   [](IExitServices& s) { s.ExitWindowsEx(EWX_LOGOFF); },
                   {},
                   {"GetSessionByPID(" + Pid() + ")", "TerminateSession(c1)"}},
        ActionCase{"LogoffForced",
                   [](IExitServices& s) { s.ExitWindowsEx(EWX_LOGOFF | EWX_FORCE); },
                   {},
                   {"GetSessionByPID(" + Pid() + ")", "TerminateSession(c1)"}},
        // A block inhibitor stops the normal actions of its kind, never a forced one.
        ActionCase{"BlockStopsPowerOff",
                   [](IExitServices& s) { s.ExitWindowsEx(EWX_POWEROFF); },
                   {{"shutdown", "block"}},
                   {"ListInhibitors()"}},
        ActionCase{"BlockStopsReboot",
                   [](IExitServices& s) { s.ExitWindowsEx(EWX_REBOOT); },
                   {{"sleep:shutdown", "block"}},
                   {"ListInhibitors()"}},
        ActionCase{"BlockIgnoredByForcedPowerOff",
                   [](IExitServices& s) { s.ExitWindowsEx(kForcedPowerOff); },
                   {{"shutdown", "block"}},
                   {"PowerOff(true)"}},
        ActionCase{"BlockIgnoredByForcedShutdown",
                   [](IExitServices& s) { s.InitiateSystemShutdown(true, false); },
                   {{"shutdown", "block"}},
                   {"PowerOff(true)"}},
        ActionCase{"DelayDoesNotStopPowerOff",
                   [](IExitServices& s) { s.ExitWindowsEx(EWX_POWEROFF); },
                   {{"shutdown", "delay"}},
                   {"ListInhibitors()", "PowerOff(false)"}},
        ActionCase{"SleepBlockDoesNotStopPowerOff",
                   [](IExitServices& s) { s.ExitWindowsEx(EWX_POWEROFF); },
                   {{"sleep", "block"}},
                   {"ListInhibitors()", "PowerOff(false)"}},
        ActionCase{"SleepBlockStopsStandby",
                   [](IExitServices& s) { s.SetSystemPowerState(true, false); },
                   {{"sleep", "block"}},
                   {"ListInhibitors()"}},
        ActionCase{"SleepBlockIgnoredByForcedHibernate",
                   [](IExitServices& s) { s.SetSystemPowerState(false, true); },
                   {{"sleep", "block"}},
                   {"Hibernate(true)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the privilege table: the right asked for, the logind Can method it maps to, the
// mock's answer, and the expected grant.
struct CanCase {
    TShutdownRight right;
    // Also the only call expected on the bus, with empty arguments, and the text the log must
    // contain on refusal.
    const char* query;
    const char* answer;  // nullptr: the query fails with a D-Bus error
    // The value the callback must receive.
    bool granted;
};

// Shares LogindBackend's mock and counters; each row below builds its own fixture.
class LogindPrivilege : public LogindBackend, public ::testing::WithParamInterface<CanCase> {};

TEST_P(LogindPrivilege, FollowsTheCanQuery) {
    const CanCase& c = GetParam();
    // A null answer replaces the method (no arguments, string result) with one that raises a D-Bus
    // error. The backend must treat that as a refusal.
    if (c.answer) bus.SetCan(c.query, c.answer);
    else bus.AddMethod(c.query, "", "s", "raise dbus.exceptions.DBusException('denied', name='org.test.Denied')");
    // Stays empty if the callback never runs, so EXPECT_EQ against a bool then fails instead of
    // passing by default.
    std::optional<bool> granted;
    const std::string log =
        Run([&](IExitServices& s) { s.EnableShutdownPrivilege(c.right, [&](bool g) { granted = g; }); });
    // For example, CanReboot answering "na": granted must be false, the only call "CanReboot()",
    // and the log must name CanReboot.
    EXPECT_EQ(granted, c.granted);
    // Only the query: the privilege step itself never acts.
    EXPECT_EQ(bus.Calls(), Calls{std::string(c.query) + "()"});
    // A refusal is logged with its reason.
    EXPECT_EQ(log.find(c.query) != std::string::npos, !c.granted) << log;
}

// Only "yes" and "challenge" grant. "no", "na" and an error refuse.
INSTANTIATE_TEST_SUITE_P(Answers, LogindPrivilege,
                         ::testing::Values(CanCase{TShutdownRight::PowerOff, "CanPowerOff", "yes", true},
                                           CanCase{TShutdownRight::PowerOff, "CanPowerOff", "challenge", true},
                                           CanCase{TShutdownRight::PowerOff, "CanPowerOff", "no", false},
                                           CanCase{TShutdownRight::Reboot, "CanReboot", "na", false},
                                           CanCase{TShutdownRight::Reboot, "CanReboot", "yes", true},
                                           CanCase{TShutdownRight::Suspend, "CanSuspend", "yes", true},
                                           CanCase{TShutdownRight::Hibernate, "CanHibernate", "no", false},
                                           CanCase{TShutdownRight::Hibernate, "CanHibernate", nullptr, false}),
                         [](const auto& info) {
                             // Gives names such as CanPowerOff_challenge, and CanHibernate_error
                             // for the null answer, since gtest allows only letters, digits and
                             // underscores.
                             return std::string(info.param.query) + "_" +
                                    (info.param.answer ? info.param.answer : "error");
                         });

// No Run or Settle here: everything checked must happen within the calls themselves.
TEST_F(LogindBackend, LogoffNeedsNoQueryAndTheVersionIsNeverNt50) {
    auto services = Services();
    std::optional<bool> granted;
    // The Logoff right is answered from inside this call, before any event is processed.
    services->EnableShutdownPrivilege(TShutdownRight::Logoff, [&](bool g) { granted = g; });
    EXPECT_EQ(granted, true);  // at once
    EXPECT_EQ(bus.Calls(), Calls{});
    // A local answer that needs no bus, as the counters below confirm.
    const TOsVersionInfo version = services->GetVersionEx();
    // Checks only that the reported version is NT and not 5.0.
    EXPECT_EQ(version.PlatformId, TPlatformId::Win32NT);
    EXPECT_FALSE(version.MajorVersion == 5 && version.MinorVersion == 0);
    // Nothing so far needed a bus, so the program's start has not waited
    // for a connection.
    EXPECT_EQ(systemConnections, 0);
    // Holds only while each bus is opened lazily, at the first call that needs it.
    EXPECT_EQ(sessionConnections, 0);
}

// A second press while the first one's calls are under way sends nothing
// more: one query, one call.
TEST_F(LogindBackend, PressesWhileUnderWayAreNotDoubled) {
    // One backend for all three presses, so that its under-way state carries from one press to the
    // next.
    auto services = Services();
    int answers = 0;
    // One press asks for the power-off right, locks, and logs off by force. Once granted, the
    // callback requests a forced power-off.
    auto press = [&] {
        services->EnableShutdownPrivilege(TShutdownRight::PowerOff, [&](bool) {
            ++answers;
            // Runs only when the CanPowerOff reply arrives, so both presses' callbacks fire after
            // both presses have been made.
            services->InitiateSystemShutdown(true, false);
        });
        services->LockWorkStation();
        services->ExitWindowsEx(EWX_LOGOFF | EWX_FORCE);
    };
    ::testing::internal::CaptureStderr();
    press();
    // No events are handled between the presses. Every call of the second press therefore finds
    // the first press's work still pending.
    press();
    Settle(*services);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Both callbacks run on the one reply. One of their InitiateSystemShutdown calls is refused,
    // as the log line below shows.
    EXPECT_EQ(answers, 2);  // both presses got the one answer
    Calls calls = bus.Calls();
    // Sorted because the replies of the privilege query, lock and log off may come back in any
    // order.
    std::sort(calls.begin(), calls.end());
    // One press makes six calls: the query, a GetSessionByPID each for the lock and the log off,
    // their LockSession and TerminateSession, and the PowerOff. The second press adds none.
    EXPECT_EQ(calls, (Calls{"CanPowerOff()", "GetSessionByPID(" + Pid() + ")", "GetSessionByPID(" + Pid() + ")",
                            "LockSession(c1)", "PowerOff(true)", "TerminateSession(c1)"}));
    EXPECT_NE(log.find("power-off is already under way"), std::string::npos) << log;
    // Connected at the first call that needs the bus, then kept.
    EXPECT_EQ(systemConnections, 1);
    EXPECT_EQ(sessionConnections, 1);
    // Once answered, the action can be asked for again.
    press();
    Settle(*services);
    // The third press repeats all six calls, so the total is 6 * 2 = 12.
    EXPECT_EQ(bus.Calls().size(), calls.size() * 2);
}

// The session is found even when this process is outside its scope.
struct SessionCase {
    const char* name;
    // Prepares the mock before the run: extra sessions, a replaced GetSession, or the user's
    // Display property.
    std::function<void(const MockLogindBus&)> setUp;
    // Null unsets XDG_SESSION_ID for the run.
    const char* xdgSessionId;
    Calls expected;  // after GetSessionByPID, which fails
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

class LogindOwnSession : public LogindBackend, public ::testing::WithParamInterface<SessionCase> {};

// Each case starts from a failing GetSessionByPID and shows which fallback finds the session.
TEST_P(LogindOwnSession, LockFindsTheSessionWithoutGetSessionByPid) {
    const SessionCase& c = GetParam();
    // Called before setUp, so a case's own AddMethod calls come after it.
    NoSessionByPid();
    c.setUp(bus);
    ScopedEnv sessionId("XDG_SESSION_ID", c.xdgSessionId);
    ScopedEnv noDesktop("XDG_CURRENT_DESKTOP", nullptr);
    const std::string log = Run([](IExitServices& s) { s.LockWorkStation(); });
    // GetSessionByPID always comes first; the case lists only what follows it.
    Calls expected{"GetSessionByPID(" + Pid() + ")"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(bus.Calls(), expected);
    // The log says "no own session" exactly when the last call is not a LockSession. rfind(..., 0)
    // == 0 is a prefix test. NoneAtAll ends with GetUser, so its log must contain the line. Every
    // case's list is non-empty, so back() is valid.
    EXPECT_EQ(log.find("no own session") != std::string::npos, c.expected.back().rfind("LockSession", 0) != 0) << log;
}

// The user object that GetUser returns for this uid; UsersDisplaySession sets its Display
// property.
const QString kUserPath = QStringLiteral("/org/freedesktop/login1/user/%1").arg(getuid());

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, LogindOwnSession,
    ::testing::Values(
        // logind's "auto": the caller's session, or the user's display session.
        SessionCase{"AutoSession",
                    [](const MockLogindBus& bus) {
                        // Registers session c2, then makes GetSession resolve "auto" to c2 and any
                        // other id to its own path.
                        bus.AddSession("c2");
                        bus.AddMethod("GetSession", "s", "o",
                                      "ret = '/org/freedesktop/login1/session/' + ('c2' if args[0] == 'auto' "
                                      "else args[0])");
                    },
                    "c7",
                    {"GetSession(auto)", "LockSession(c2)"}},
        // An older logind without "auto" (the template's path leads nowhere).
        SessionCase{"XdgSessionId", [](const MockLogindBus&) {}, "c7", {"GetSession(auto)", "LockSession(c7)"}},
        SessionCase{"UsersDisplaySession",
                    [](const MockLogindBus& bus) {
                        bus.AddSession("c3");
                        QDBusArgument display;  // (so): the session's id and path
                        display.beginStructure();
                        // Id first, then object path, matching the (so) signature.
                        display << QStringLiteral("c3") << QDBusObjectPath("/org/freedesktop/login1/session/c3");
                        display.endStructure();
                        // Set on the user object, so the backend finds c3 only after
                        // GetSession(auto) and GetUser.
                        bus.SetProperty(kUserPath, QStringLiteral("org.freedesktop.login1.User"),
                                        QStringLiteral("Display"), QVariant::fromValue(display));
                    },
                    nullptr,
                    {"GetSession(auto)", "GetUser(" + std::to_string(getuid()) + ")", "LockSession(c3)"}},
        SessionCase{"NoneAtAll",
                    [](const MockLogindBus&) {},
                    nullptr,
                    {"GetSession(auto)", "GetUser(" + std::to_string(getuid()) + ")"}}),
    [](const auto& info) { return std::string(info.param.name); });

// -- the desktop's own services --------------------------------------------

struct DesktopCase {
    // Used for the test name and by PrintTo.
    const char* name;
    const char* xdgCurrentDesktop;
    // A suffix changes a service's behaviour: ":fail" answers with an error, and ":unserved" runs
    // but nothing serves the call.
    std::vector<std::string> services;  // on the session bus
    Calls sessionCalls;                 // what they receive
    // Logind calls in order. Empty means logind must not be touched.
    Calls logindCalls;
};

// Prints only the name, as the other PrintTo overloads do.
void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.name; }

class DesktopBackend : public LogindBackend, public ::testing::WithParamInterface<DesktopCase> {
protected:
    // The services must exist when the mock bus is built, so the parameter is read in the
    // constructor. GetParam is already usable there for TEST_P fixtures.
    DesktopBackend() : LogindBackend(MockLogindBus::Options{GetParam().services}) {}
};

// Each entry reads bus name, object path, interface.method and arguments, as the mock records
// session-bus calls.
const std::string kGnomeLogout =
    "org.gnome.SessionManager /org/gnome/SessionManager org.gnome.SessionManager.Logout(1)";
const std::string kKdeLogout = "org.kde.Shutdown /Shutdown org.kde.Shutdown.logout()";
const std::string kKdePrompt = "org.kde.LogoutPrompt /LogoutPrompt org.kde.LogoutPrompt.promptLogout()";
const std::string kXfceLogout =
    "org.xfce.SessionManager /org/xfce/SessionManager org.xfce.Session.Manager.Logout(false,true)";
const std::string kCinnamonLogout =
    "org.cinnamon.SessionManager /org/cinnamon/SessionManager org.cinnamon.SessionManager.Logout(1)";
const std::string kLxqtLogout = "org.lxqt.session /LXQtSession org.lxqt.session.logout()";
// The logind fallback for log off, and the direct path of a forced one.
const Calls kTerminate{"GetSessionByPID(" + Pid() + ")", "TerminateSession(c1)"};

class DesktopLogoff : public DesktopBackend {};

// Normal log off asks the session manager, without its confirmation dialog,
// and nothing of logind; logind's TerminateSession only where none answers,
// with one line on stderr.
TEST_P(DesktopLogoff, AsksTheDesktopsSessionManager) {
    const DesktopCase& c = GetParam();
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.xdgCurrentDesktop);
    const std::string log = Run([](IExitServices& s) { s.ExitWindowsEx(EWX_LOGOFF); });
    EXPECT_EQ(bus.SessionServiceCalls(), c.sessionCalls);
    EXPECT_EQ(bus.Calls(), c.logindCalls);
    // Falling back to logind and writing one stderr line go together. For example, NoneRuns
    // expects kTerminate, one line, and mention of TerminateSession.
    const bool fellBack = !c.logindCalls.empty();
    // Counts newlines, so a direct success must write nothing at all.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), fellBack ? 1 : 0) << log;
    EXPECT_EQ(log.find("TerminateSession") != std::string::npos, fellBack) << log;
}

// In NoneTakesTheCall the Logout call still reaches the recorded session bus, yet is not served,
// so logind's TerminateSession follows.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopLogoff,
    ::testing::Values(
        DesktopCase{"Gnome", "ubuntu:GNOME", {"gnome-session"}, {kGnomeLogout}, {}},
        // mate-session serves GNOME's name and interface.
        DesktopCase{"Mate", "MATE", {"gnome-session"}, {kGnomeLogout}, {}},
        DesktopCase{"Kde", "KDE", {"kde-shutdown", "kde-logoutprompt"}, {kKdeLogout}, {}},
        // The prompt only where the shutdown service does not answer.
        DesktopCase{"KdeWithoutShutdownService",
                    "KDE",
                    {"kde-shutdown:fail", "kde-logoutprompt"},
                    {kKdeLogout, kKdePrompt},
                    {}},
        DesktopCase{"Xfce", "XFCE", {"xfce-session"}, {kXfceLogout}, {}},
        DesktopCase{"Cinnamon", "X-Cinnamon", {"cinnamon-session"}, {kCinnamonLogout}, {}},
        DesktopCase{"Lxqt", "LXQt", {"lxqt-session"}, {kLxqtLogout}, {}},
        // XDG_CURRENT_DESKTOP decides among several.
        DesktopCase{"NamedDesktopFirst", "LXQt", {"gnome-session", "lxqt-session"}, {kLxqtLogout}, {}},
        // Without a named desktop, the first found of GNOME, KDE, Xfce,
        // (MATE), Cinnamon, LXQt.
        DesktopCase{"FirstFoundWithoutName", nullptr, {"lxqt-session", "cinnamon-session"}, {kCinnamonLogout}, {}},
        DesktopCase{"FirstFoundForAnotherName", "openbox", {"xfce-session"}, {kXfceLogout}, {}},
        // The named desktop's manager is gone: another one that runs.
        DesktopCase{"NamedMissingOtherRuns", "GNOME", {"xfce-session"}, {kXfceLogout}, {}},
        DesktopCase{"NoneRuns", "GNOME", {"gnome-screensaver"}, {}, kTerminate},
        // It runs, but nothing there serves the call.
        DesktopCase{"NoneTakesTheCall", "XFCE", {"xfce-session:unserved"}, {kXfceLogout}, kTerminate}),
    [](const auto& info) { return std::string(info.param.name); });

// A session manager that answers with an error has refused (an application
// objected, a log off is under way): the session stays, nothing goes to
// logind, and one line on stderr says why.
class RefusingSessionManager : public LogindBackend {
protected:
    // The only session-bus service is an Xfce session manager that answers Logout with an error.
    RefusingSessionManager() : LogindBackend(MockLogindBus::Options{{"xfce-session:fail"}}) {}
};

TEST_F(RefusingSessionManager, KeepsTheSession) {
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    const std::string log = Run([](IExitServices& s) { s.ExitWindowsEx(EWX_LOGOFF); });
    EXPECT_EQ(bus.SessionServiceCalls(), Calls{kXfceLogout});
    // Unlike an unserved call, an error answer is final: no GetSessionByPID and no
    // TerminateSession.
    EXPECT_EQ(bus.Calls(), Calls{});
    // Exactly one line, and it must contain "refused".
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
}

class DesktopForcedLogoff : public DesktopBackend {};

// A running session manager is bypassed for a forced log off. Only the desktop name is taken from
// the row; its expected call lists are not read.
TEST_P(DesktopForcedLogoff, TerminatesTheSessionDirectly) {
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", GetParam().xdgCurrentDesktop);
    Run([](IExitServices& s) { s.ExitWindowsEx(EWX_LOGOFF | EWX_FORCE); });
    // Nothing on the session bus.
    EXPECT_EQ(bus.SessionServiceCalls(), Calls{});
    // Straight to logind.
    EXPECT_EQ(bus.Calls(), kTerminate);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopForcedLogoff,
                         ::testing::Values(DesktopCase{"Xfce", "XFCE", {"xfce-session"}, {}, {}},
                                           DesktopCase{"Gnome", "GNOME", {"gnome-session"}, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string kFreedesktopLock =
    "org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver org.freedesktop.ScreenSaver.Lock()";
// The logind lock used when no suitable screen saver takes the call.
const Calls kLogindLock{"GetSessionByPID(" + Pid() + ")", "LockSession(c1)"};

class DesktopLock : public DesktopBackend {};

// A desktop's own screen saver comes before the common freedesktop one when both run.
TEST_P(DesktopLock, UsesTheDesktopsScreenSaver) {
    // The row's two call lists are both checked exactly.
    const DesktopCase& c = GetParam();
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.xdgCurrentDesktop);
    Run([](IExitServices& s) { s.LockWorkStation(); });
    EXPECT_EQ(bus.SessionServiceCalls(), c.sessionCalls);
    EXPECT_EQ(bus.Calls(), c.logindCalls);
}

// For example, "XFCE" with only gnome-screensaver sends nothing on the session bus and locks
// through logind. A refusing screen saver also ends in the logind lock, unlike a refusing session
// manager at log off.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopLock,
    ::testing::Values(
        DesktopCase{"FreedesktopScreenSaver", nullptr, {"freedesktop-screensaver"}, {kFreedesktopLock}, {}},
        DesktopCase{"Gnome",
                    "GNOME",
                    {"gnome-screensaver", "freedesktop-screensaver"},
                    {"org.gnome.ScreenSaver /org/gnome/ScreenSaver org.gnome.ScreenSaver.Lock()"},
                    {}},
        DesktopCase{"Cinnamon",
                    "X-Cinnamon",
                    {"cinnamon-screensaver", "freedesktop-screensaver"},
                    {"org.cinnamon.ScreenSaver /org/cinnamon/ScreenSaver org.cinnamon.ScreenSaver.Lock()"},
                    {}},
        DesktopCase{"Mate",
                    "MATE",
                    {"mate-screensaver", "freedesktop-screensaver"},
                    {"org.mate.ScreenSaver /org/mate/ScreenSaver org.mate.ScreenSaver.Lock()"},
                    {}},
        DesktopCase{"Xfce",
                    "XFCE",
                    {"xfce-screensaver", "freedesktop-screensaver"},
                    {"org.xfce.ScreenSaver /org/xfce/ScreenSaver org.xfce.ScreenSaver.Lock()"},
                    {}},
        // Another desktop's screen saver is not this desktop's.
        DesktopCase{"OtherDesktopsOwnIsNotUsed", "XFCE", {"gnome-screensaver"}, {}, kLogindLock},
        DesktopCase{"KdeUsesTheCommonOne", "KDE", {"freedesktop-screensaver"}, {kFreedesktopLock}, {}},
        DesktopCase{"ScreenSaverRefuses",
                    "XFCE",
                    {"xfce-screensaver:fail"},
                    {"org.xfce.ScreenSaver /org/xfce/ScreenSaver org.xfce.ScreenSaver.Lock()"},
                    kLogindLock}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
