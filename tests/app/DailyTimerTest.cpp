// The daily action timer, driven by a clock the test sets.
#include <QTimer>

#include "AppFixture.h"
#include "platform/desktop/Autostart.h"

namespace {
// Records whether the bar's timer flag was set when an action reached the
// system.
class FlagWatchingServices : public IExitServices {
public:
    // Wraps the fixture's system services and forwards every call to them unchanged. Only the four
    // calls that act on the session note the flag before forwarding.
    explicit FlagWatchingServices(IExitServices& inner) : inner_(inner) {}
    std::vector<bool> TimerDrivenAtCall;
    TOsVersionInfo GetVersionEx() override { return inner_.GetVersionEx(); }
    void SetRealtimePriority() override { inner_.SetRealtimePriority(); }
    void EnableShutdownPrivilege(TShutdownRight r, std::function<void(bool)> then) override {
        inner_.EnableShutdownPrivilege(r, std::move(then));
    }
    void ExitWindowsEx(unsigned flags) override {
        Watch();
        inner_.ExitWindowsEx(flags);
    }
    void InitiateSystemShutdown(bool f, bool r) override {
        Watch();
        inner_.InitiateSystemShutdown(f, r);
    }
    void SetSystemPowerState(bool s, bool f) override {
        Watch();
        inner_.SetSystemPowerState(s, f);
    }
    void LockWorkStation() override {
        Watch();
        inner_.LockWorkStation();
    }

private:
    // Samples Form1->TimerDriven at the moment an action reaches the system. A test can then check
    // that the flag was set during the call, separately from its value after Tick returns.
    void Watch() { TimerDrivenAtCall.push_back(Form1->TimerDriven); }
    IExitServices& inner_;
};

// rfind(prefix, 0) only looks at position 0, so this counts calls that start with prefix. A call
// that differs only in reboot=1 is not counted.
int CountCalls(const std::vector<AnsiString>& calls, const AnsiString& prefix) {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
}
}  // namespace

class DailyTimer : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Every exit call then goes through watching_, which notes the flag and forwards to os_.
        AppServices().Exit = &watching_;
        CreateForms();
        Form2->LoadSettings(nullptr);  // first start: reset values
        // The road of one scheduled action: 22:30, Vuvuviro, confirmation,
        // forced (as after the reset).
        Store({{"timerenabled", "1"}, {"time", "22:30"}, {"action", "1"}, {"confirmtimer", "1"}});
        // The countdown runs in 100 ms instead of ten seconds.
        Form3->Timer1->SetInterval(1);
        // Half a second before the scheduled minute, so a first Tick finds no match.
        clock_.Set(22, 29, 59, 500);
    }
    void Store(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [n, v] : values) Form1->VReg1->Push(n, v);
        Form2->LoadSettings(nullptr);
    }
    // Calls the handler directly, with AutoTimer as sender, instead of waiting for the real timer.
    void Tick() { Form2->AutoTimerTimer(Form2->AutoTimer); }
    // Only the forced, non-reboot InitiateSystemShutdown call counts as a run of the scheduled
    // action.
    int PowerOffs() const { return CountCalls(os_.Calls, "InitiateSystemShutdown(force=1,reboot=0)"); }

    // Refers to os_ from the base fixture, which is constructed before this member because base
    // classes are built first.
    FlagWatchingServices watching_{os_};
};

TEST_F(DailyTimer, ScheduledActionAfterTheCountdown) {
    ASSERT_TRUE(Form2->AutoTimer->Enabled());
    Tick();
    EXPECT_TRUE(os_.Calls.empty());
    clock_.Set(22, 30, 0, 0);
    Tick();  // shows the countdown and waits for it
    EXPECT_EQ(Form3->ActionCode, 1);
    EXPECT_FALSE(Form3->Cancelled);
    EXPECT_EQ(PowerOffs(), 1);
    // The flag was true while the shutdown call ran and is false again once Tick returns.
    EXPECT_EQ(watching_.TimerDrivenAtCall, std::vector<bool>{true});
    EXPECT_FALSE(Form1->TimerDriven);
    // The second tick of the same second does nothing more.
    clock_.Set(22, 30, 0, 500);
    Tick();
    EXPECT_EQ(PowerOffs(), 1);
    // Second 01 never matches.
    clock_.Set(22, 30, 1);
    Tick();
    EXPECT_EQ(PowerOffs(), 1);
}

TEST_F(DailyTimer, CancelledConfirmationLeavesTheTimerOn) {
    clock_.Set(22, 30, 0);
    Form3->Timer1->SetInterval(100);
    // Posted with singleShot, so the escape arrives while Tick waits in the countdown. At 100 ms
    // per tick the 100 ticks would take about ten seconds, so the key at 20 ms comes first.
    QTimer::singleShot(20, [] {
        char esc = 27;
        Form3->FormKeyPress(nullptr, esc);
    });
    Tick();
    // A cancelled confirmation reaches nothing on the system and leaves the timer and its checkbox
    // on.
    EXPECT_TRUE(os_.Calls.empty());
    EXPECT_FALSE(Form1->TimerDriven);
    EXPECT_TRUE(Form2->AutoTimer->Enabled());
    EXPECT_TRUE(Form2->CheckBox1->Checked());
}

TEST_F(DailyTimer, TickDuringTheWaitDoesNotRunASecondSequence) {
    clock_.Set(22, 30, 0);
    Form3->Timer1->SetInterval(5);
    int nestedTicks = 0;
    // Runs from the event loop while the outer Tick waits in the countdown: 100 ticks of 5 ms last
    // about 500 ms, so 30 ms falls inside. It lands in the same minute, yet only one power-off
    // follows.
    QTimer::singleShot(30, [&] {
        clock_.Set(22, 30, 0, 500);
        ++nestedTicks;
        Tick();
    });
    Tick();
    EXPECT_EQ(nestedTicks, 1);
    EXPECT_EQ(PowerOffs(), 1);
}

TEST_F(DailyTimer, AutoDisableStoresTheTimerOffBeforeActing) {
    // Action 5 without confirmation, so the dialog is never shown.
    Store({{"confirmtimer", "0"}, {"autodisabletimer", "1"}, {"action", "5"}});
    WriteAutostartEntry("DererezOzuvoruz", "/usr/bin/DErerevov");
    clock_.Set(22, 30, 0);
    Tick();
    EXPECT_EQ(os_.Calls, std::vector<AnsiString>{"LockWorkStation"});
    // With autodisabletimer the stored timer value, AutoTimer, the menu tick and the autostart
    // entry written just before are all off after the action.
    EXPECT_EQ(Form1->VReg1->Pop("timerenabled"), "0");
    EXPECT_FALSE(AutostartExists());
    EXPECT_FALSE(Form2->AutoTimer->Enabled());
    EXPECT_FALSE(Form1->ActivateTimer1->Checked());
    EXPECT_FALSE(Form3->Visible());
}

TEST_F(DailyTimer, NothingWhileTheSettingsDialogIsOpen) {
    Form2->Show();
    clock_.Set(22, 30, 0);
    Tick();
    Form2->Hide();
    // Second 01 never matches, so hiding the dialog does not let the blocked minute run late.
    clock_.Set(22, 30, 1);
    Tick();
    EXPECT_TRUE(os_.Calls.empty());
}

TEST_F(DailyTimer, NoActionSelectedShowsThePreviousCodeAndDoesNothing) {
    // action 1 checks RadioButton1; unchecking it leaves no action selected.
    Form2->RadioButton1->SetChecked(false);
    Form3->ActionCode = 3;
    clock_.Set(22, 30, 0);
    Tick();
    // ActionCode keeps the 3 set beforehand and nothing reaches the system.
    EXPECT_EQ(Form3->ActionCode, 3);
    EXPECT_FALSE(Form3->Cancelled);
    EXPECT_TRUE(os_.Calls.empty());
    EXPECT_FALSE(Form1->TimerDriven);
}

TEST_F(DailyTimer, TimeIsComparedInTwentyFourHours) {
    Store({{"time", "09:30"}, {"confirmtimer", "0"}});
    clock_.Set(9, 30, 0);
    Tick();
    EXPECT_EQ(PowerOffs(), 1);
    Store({{"time", "22:30"}});
    clock_.Set(10, 30, 0);  // 10:30 PM must not be mistaken for 10:30
    Tick();
    EXPECT_EQ(PowerOffs(), 1);
    // 25:99 must not fire at 01:39, the time that taking hours modulo 24 and minutes modulo 60
    // would give.
    Store({{"time", "25:99"}});
    clock_.Set(1, 39, 0);
    Tick();
    EXPECT_EQ(PowerOffs(), 1);
}

// The wall clock as the timer meets it: 500 ms ticks, with the steps a
// time-sync correction, daylight saving, a suspended machine or midnight
// make. Each stretch ticks every 500 ms from one reading to the next,
// across midnight where its days differ; between stretches the clock steps.
TEST_F(DailyTimer, RunsAtMostOncePerDayAndMinuteWhateverTheClockDoes) {
    // A day number and a time of day; consecutive stretches may share a day with the clock stepped
    // between them.
    struct Reading {
        int day, h, m, s, ms;
    };
    struct Stretch {
        Reading from, to;
    };
    const struct {
        const char* what;
        const char* time;
        std::vector<Stretch> ticks;
        int runs;
        // clang-format off
    } cases[] = {
        {"stepped back 1 s after the action", "22:30",
         {{{1, 22, 29, 59, 0}, {1, 22, 30, 0, 500}}, {{1, 22, 29, 59, 500}, {1, 22, 30, 2, 0}}}, 1},
        {"stepped back 20 s after the action", "22:30",
         {{{1, 22, 29, 59, 0}, {1, 22, 30, 0, 500}}, {{1, 22, 29, 41, 0}, {1, 22, 30, 2, 0}}}, 1},
        {"stepped back 59 s after the action", "22:30",
         {{{1, 22, 29, 59, 0}, {1, 22, 30, 1, 0}}, {{1, 22, 29, 2, 0}, {1, 22, 30, 2, 0}}}, 1},
        {"autumn daylight saving: 02:30 comes twice", "02:30",
         {{{1, 2, 29, 59, 0}, {1, 2, 31, 0, 0}}, {{1, 2, 59, 59, 500}, {1, 2, 59, 59, 500}},
          {{1, 2, 0, 0, 0}, {1, 2, 0, 0, 0}}, {{1, 2, 29, 58, 0}, {1, 2, 31, 0, 0}}},
         1},
        {"jump forward over the minute (resume, sync): no catching up", "22:30",
         {{{1, 22, 29, 58, 0}, {1, 22, 29, 59, 500}}, {{1, 22, 30, 1, 0}, {1, 22, 30, 3, 0}}}, 0},
        {"the next day fires again", "22:30",
         {{{1, 22, 29, 59, 0}, {1, 22, 30, 1, 0}}, {{2, 22, 29, 59, 0}, {2, 22, 30, 1, 0}}}, 2},
        {"past midnight, 00:00 of the new day", "00:00",
         {{{1, 23, 59, 59, 0}, {2, 0, 0, 1, 0}}, {{2, 23, 59, 59, 0}, {3, 0, 0, 1, 0}}}, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case restarts with confirmation off and its own time. Clearing os_.Calls makes
        // PowerOffs count this case alone.
        Store({{"confirmtimer", "0"}, {"time", c.time}});
        os_.Calls.clear();
        for (const Stretch& st : c.ticks) {
            // Milliseconds since midnight; for example, 22:29:59.500 gives
            // ((22*60+29)*60+59)*1000+500 = 80999500.
            const auto ms = [](const Reading& r) { return ((r.h * 60 + r.m) * 60 + r.s) * 1000 + r.ms; };
            // Each day of difference adds 86400000 ms. A stretch from 23:59:59 on day 1 to
            // 00:00:01 on day 2 therefore runs from 86399000 to 86401000.
            const auto toMs = ms(st.to) + (st.to.day - st.from.day) * 86400000;
            for (int t = ms(st.from); t <= toMs; t += 500) {
                // Splits t back into a day offset and a time within that day; t = 86400500 gives
                // the next day at 00:00:00.500.
                const int day = st.from.day + t / 86400000, inDay = t % 86400000;
                // (&c - cases) is the case index. Spacing cases three days apart keeps each case's
                // days 1 to 3 apart from every other case's.
                clock_.SetDate(2026, 10, day + (&c - cases) * 3);  // a day of its own for each case
                clock_.Set(inDay / 3600000, inDay / 60000 % 60, inDay / 1000 % 60, inDay % 1000);
                Tick();
            }
        }
        // runs counts power-offs expected: once per day and chosen minute, with no catching up on
        // a minute the clock skipped.
        EXPECT_EQ(PowerOffs(), c.runs) << c.what;
    }
}

// A different chosen minute on the same day is not blocked by the earlier run.
TEST_F(DailyTimer, AnotherChosenMinuteTheSameDayFires) {
    Store({{"confirmtimer", "0"}});
    clock_.Set(22, 30, 0);
    Tick();
    Store({{"time", "22:45"}});
    clock_.Set(22, 45, 0);
    Tick();
    EXPECT_EQ(PowerOffs(), 2);
}
