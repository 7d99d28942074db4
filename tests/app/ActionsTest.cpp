// The five exit actions against the recording double: confirmation, version
// test, priority, privilege and the call, for every combination of options;
// then against the Linux backend and the logind mock.
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "AppFixture.h"
#include "platform/core/SysUtils.h"
#include "platform/os/LogindExitServices.h"
#include "tests/support/MockLogindBus.h"

namespace {
using Calls = std::vector<AnsiString>;

// These are the five actions, each pressed through its own bar button in Press.
enum class Action { Reboot, Vuvuviro, Suspend, Lock, Logoff };
enum class Version { Nt50, Nt51, Win9x };

// Options is one row of the decision table. hibernate is varied for every action, even those that
// ignore it.
struct Options {
    Action action;
    bool force, hibernate;
    Version version;
    bool privileged;
};

// What the action table prescribes, written out from it independently of
// the handlers.
Calls Expected(const Options& o) {
    const bool nt = o.version != Version::Win9x;
    // Every action that takes a privilege starts with GetVersionEx. Only the NT versions add
    // EnableShutdownPrivilege with the named right; Win9x has no privilege call.
    auto privilege = [&](const char* right) {
        Calls c{"GetVersionEx"};
        if (nt) c.push_back(AnsiString("EnableShutdownPrivilege(") + right + ")");
        return c;
    };
    // On Win9x the action always counts as granted, because there is no privilege step to fail. On
    // NT it is granted only when the double grants the privilege.
    const bool granted = !nt || o.privileged;
    auto join = [](Calls a, const Calls& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    switch (o.action) {
        case Action::Reboot:
            // The forced reboot makes the shutdown call whatever the privilege result. The
            // unforced reboot calls ExitWindowsEx(2) only when the privilege is granted.
            if (o.force)
                return join(join({"SetRealtimePriority"}, privilege("Reboot")),
                            {"InitiateSystemShutdown(force=1,reboot=1)"});
            return join(join({"SetRealtimePriority"}, privilege("Reboot")),
                        granted ? Calls{"ExitWindowsEx(2)"} : Calls{});
        case Action::Vuvuviro:
            if (!o.force)
                return join(join({"SetRealtimePriority"}, privilege("PowerOff")),
                            granted ? Calls{"ExitWindowsEx(8)"} : Calls{});
            // Forced Vuvuviro checks the version once more before the priority. On 5.0 it uses
            // ExitWindowsEx(12), and only when granted; on 5.1 and Win9x it makes the shutdown
            // call without reboot, even when the privilege was refused.
            if (o.version == Version::Nt50)
                return join(join({"GetVersionEx", "SetRealtimePriority"}, privilege("PowerOff")),
                            granted ? Calls{"ExitWindowsEx(12)"} : Calls{});
            return join(join({"GetVersionEx", "SetRealtimePriority"}, privilege("PowerOff")),
                        {"InitiateSystemShutdown(force=1,reboot=0)"});
        // Suspend sets no priority. The suspend argument is 1 for standby and 0 for hibernate, so
        // hibernate with force gives suspend=0,force=1.
        case Action::Suspend:
            return join(privilege(o.hibernate ? "Hibernate" : "Suspend"),
                        granted
                            ? Calls{Format("SetSystemPowerState(suspend=%d,force=%d)", int(!o.hibernate), int(o.force))}
                            : Calls{});
        // Lock takes no version test, no priority and no privilege.
        case Action::Lock: return {"LockWorkStation"};
        case Action::Logoff:
            // Log off passes flag 4 when forced and 0 otherwise, and only when the privilege is
            // granted.
            return join(privilege("Logoff"),
                        granted ? Calls{o.force ? "ExitWindowsEx(4)" : "ExitWindowsEx(0)"} : Calls{});
    }
    return {};
}

// The button numbers do not follow the enum order; this switch is the only mapping between them.
void Press(Action a) {
    switch (a) {
        case Action::Reboot: Form1->SpeedButton2Click(nullptr); break;
        case Action::Vuvuviro: Form1->SpeedButton1Click(nullptr); break;
        case Action::Suspend: Form1->SpeedButton4Click(nullptr); break;
        case Action::Lock: Form1->SpeedButton5Click(nullptr); break;
        case Action::Logoff: Form1->SpeedButton3Click(nullptr); break;
    }
}
}  // namespace

class ExitActions : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        CreateForms();
        // Settings are loaded once per test. Set then overrides the options on Form2 for each
        // case.
        Form2->LoadSettings(nullptr);
    }
    void Set(const Options& o) {
        // CheckBox3 is kept off so that no confirmation countdown runs; the cancellation test
        // turns it on.
        Form2->CheckBox3->SetChecked(false);
        Form2->CheckBox4->SetChecked(o.force);
        Form2->CheckBox5->SetChecked(o.hibernate);
        os_.Version = o.version == Version::Nt50   ? RecordingExitServices::Nt50
                      : o.version == Version::Nt51 ? RecordingExitServices::Nt51
                                                   : RecordingExitServices::Win9x;
        os_.PrivilegeResult = o.privileged;
        // Clearing the calls makes each case compare only the calls of its own press.
        os_.Calls.clear();
    }
};

TEST_F(ExitActions, WholeDecisionTable) {
    // This covers 5 × 2 × 2 × 3 × 2 = 120 combinations, each pressed once against a freshly set
    // double.
    for (Action a : {Action::Reboot, Action::Vuvuviro, Action::Suspend, Action::Lock, Action::Logoff})
        for (bool force : {false, true})
            for (bool hibernate : {false, true})
                for (Version v : {Version::Nt50, Version::Nt51, Version::Win9x})
                    for (bool privileged : {false, true}) {
                        const Options o{a, force, hibernate, v, privileged};
                        Set(o);
                        Press(a);
                        // The message names the failing combination, since a single test runs all
                        // of them.
                        EXPECT_EQ(os_.Calls, Expected(o))
                            << "action " << int(a) << " force " << force << " hibernate " << hibernate << " version "
                            << int(v) << " privileged " << privileged;
                    }
}

TEST_F(ExitActions, EdgeCasesSpelledOut) {
    // Forced power-off on 5.0 uses the exit call with flags 12; on 5.1 the
    // shutdown call without reboot.
    Set({Action::Vuvuviro, true, false, Version::Nt50, true});
    Press(Action::Vuvuviro);
    EXPECT_EQ(os_.Calls.back(), "ExitWindowsEx(12)");
    // The privilege is refused here, yet the forced shutdown call is still made.
    Set({Action::Vuvuviro, true, false, Version::Nt51, false});
    Press(Action::Vuvuviro);
    EXPECT_EQ(os_.Calls.back(), "InitiateSystemShutdown(force=1,reboot=0)");  // made without the privilege
    // Suspend with both options: hibernate with force; with neither: standby.
    Set({Action::Suspend, true, true, Version::Nt51, true});
    Press(Action::Suspend);
    EXPECT_EQ(os_.Calls.back(), "SetSystemPowerState(suspend=0,force=1)");
    Set({Action::Suspend, false, false, Version::Nt51, true});
    Press(Action::Suspend);
    EXPECT_EQ(os_.Calls.back(), "SetSystemPowerState(suspend=1,force=0)");
    // The older family takes no privilege step.
    Set({Action::Logoff, false, false, Version::Win9x, false});
    Press(Action::Logoff);
    EXPECT_EQ(os_.Calls, (Calls{"GetVersionEx", "ExitWindowsEx(0)"}));
}

// Each cancel is queued 30 ms ahead, so it runs inside the modal loop that Press starts. The loop
// then returns with no call made.
TEST_F(ExitActions, ConfirmationCancelledMakesNoCall) {
    Set({Action::Vuvuviro, true, false, Version::Nt51, true});
    Form2->CheckBox3->SetChecked(true);
    // Each way of cancelling, pressed while the modal countdown runs.
    const std::function<void()> cancels[] = {
        [] { Form3->Button2Click(nullptr); },
        [] {
            // ASCII 27 is the escape key.
            char esc = 27;
            Form3->FormKeyPress(nullptr, esc);
        },
        [] { Form3->Close(); },  // the close box
    };
    for (const auto& cancel : cancels) {
        QTimer::singleShot(30, cancel);
        Press(Action::Vuvuviro);
        EXPECT_TRUE(os_.Calls.empty());  // not even the priority
        // After each cancel, the action code is 1 and the countdown timer is stopped, so no late
        // tick can start the action afterwards.
        EXPECT_EQ(Form3->ActionCode, 1);
        EXPECT_FALSE(Form3->Timer1->Enabled());
    }
    // The confirm button lets the same press through to the forced shutdown call.
    QTimer::singleShot(30, [] { Form3->Button1Click(nullptr); });
    Press(Action::Vuvuviro);
    EXPECT_EQ(os_.Calls.back(), "InitiateSystemShutdown(force=1,reboot=0)");
}

TEST_F(ExitActions, TimerDrivenSkipsTheBarsConfirmation) {
    Set({Action::Lock, false, false, Version::Nt51, true});
    Form2->CheckBox3->SetChecked(true);
    // With TimerDriven set, the confirmation is skipped even though CheckBox3 is on. The flag is
    // reset at the end of the test.
    Form1->TimerDriven = true;
    Press(Action::Lock);
    EXPECT_EQ(os_.Calls, (Calls{"LockWorkStation"}));
    EXPECT_FALSE(Form3->Visible());
    Form1->TimerDriven = false;
}

// The bar's handlers with the Linux backend against the logind mock: what
// each Can* answer makes of each action. "challenge": the call is made and
// lets polkit ask (interactive true), normal and forced alike. "no" and
// "na": the normal variants make no call; the forced reboot and power-off
// are still made. Log off and Lock ask for no right.
namespace {
struct LogindCase {
    Action action;
    bool force, hibernate;
    const char* answer;
};

using Texts = std::vector<std::string>;

Texts LogindExpected(const LogindCase& c) {
    // "yes" and "challenge" grant the right. The call is interactive when the action is forced or
    // the answer is "challenge".
    const bool granted = c.answer == std::string("yes") || c.answer == std::string("challenge");
    const bool interactive = c.force || c.answer == std::string("challenge");
    // The session is looked up by this test's own process id. The mock answers with session c1.
    const std::string session = "GetSessionByPID(" + std::to_string(getpid()) + ")";
    // Every power action asks its Can query first and stops there unless the right is granted or
    // the action is made anyway. An unforced call lists the inhibitors before it is made. For
    // example, a forced reboot answered "no" gives CanReboot() then Reboot(true).
    auto power = [&](const std::string& right, bool madeAnyway) {
        Texts calls{"Can" + right + "()"};
        if (!granted && !madeAnyway) return calls;
        if (!c.force) calls.push_back("ListInhibitors()");
        calls.push_back(right + (interactive ? "(true)" : "(false)"));
        return calls;
    };
    switch (c.action) {
        case Action::Reboot: return power("Reboot", c.force);
        case Action::Vuvuviro: return power("PowerOff", c.force);
        // Suspend and hibernate are never made without the right, forced or not.
        case Action::Suspend: return power(c.hibernate ? "Hibernate" : "Suspend", false);
        // Lock and log off find the session and act on it, with no Can query.
        case Action::Lock: return {session, "LockSession(c1)"};
        case Action::Logoff: return {session, "TerminateSession(c1)"};
    }
    return {};
}
}  // namespace

TEST_F(ExitActions, EveryActionWithEveryCanAnswerOnTheLogindMock) {
    MockLogindBus bus;
    auto services = CreateLogindExitServices([&bus] { return bus.PowerBus(); }, [&bus] { return bus.SessionBus(); });
    // This swaps the recording double for the logind backend; the double is put back at the end of
    // the test.
    AppServices().Exit = services.get();
    unsetenv("XDG_CURRENT_DESKTOP");  // no session manager, no screen saver
    Form2->CheckBox3->SetChecked(false);
    for (Action a : {Action::Reboot, Action::Vuvuviro, Action::Suspend, Action::Lock, Action::Logoff})
        for (bool force : {false, true})
            for (bool hibernate : {false, true})
                for (const char* answer : {"yes", "challenge", "no", "na"}) {
                    const LogindCase c{a, force, hibernate, answer};
                    // All four queries get the same answer, so whichever one the action asks
                    // returns the case's answer.
                    for (const char* query : {"CanReboot", "CanPowerOff", "CanSuspend", "CanHibernate"})
                        bus.SetCan(query, answer);
                    bus.ClearCalls();
                    Form2->CheckBox4->SetChecked(force);
                    Form2->CheckBox5->SetChecked(hibernate);
                    Press(a);
                    // The backend works asynchronously. Events are pumped until it is no longer
                    // busy, for up to 10 seconds, before its calls are compared.
                    QDeadlineTimer deadline(10000);
                    while (services->Busy() && !deadline.hasExpired()) {
                        Pump();
                        QThread::msleep(2);
                    }
                    EXPECT_EQ(bus.Calls(), LogindExpected(c)) << "action " << int(a) << " force " << force
                                                              << " hibernate " << hibernate << " answer " << answer;
                }
    AppServices().Exit = &os_;
}
