// When the program stays resident in the tray and when it ends.
#include "AppFixture.h"

// The bar is shown before each test. SetTimerOn stores timerenabled and reloads, so AutoTimer and
// the menu tick follow the stored value.
class Lifetime : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        CreateForms();
        Form1->Show();
    }
    void SetTimerOn(bool on) {
        Form1->VReg1->Push("timerenabled", on ? "1" : "0");
        Form2->LoadSettings(nullptr);
    }
};

// With Form2 open, losing focus neither hides, closes nor minimises the program.
TEST_F(Lifetime, DeactivationWithTheDialogOpenDoesNothing) {
    Form2->Show();
    Form1->AppDeactivate(nullptr);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form1->CloseTimer->Enabled());
    EXPECT_FALSE(Application->Minimized());
    Form2->Hide();
}

// With the timer off, deactivation starts the slide-out and the close timer, and that timer's tick
// ends the application.
TEST_F(Lifetime, DeactivationWithTheTimerOffSlidesOutAndEnds) {
    SetTimerOn(false);
    Form1->AppDeactivate(nullptr);
    EXPECT_TRUE(Form1->SlidingOut);
    EXPECT_TRUE(Form1->CloseTimer->Enabled());
    Form1->CloseTimerTimer(nullptr);
    EXPECT_TRUE(Application->Terminated());
}

// With the timer on, deactivation minimises into the tray, and Timer1 keeps the close timer off
// while the timer stays ticked.
TEST_F(Lifetime, ResidentUntilTheTimerIsUnticked) {
    SetTimerOn(true);
    Form1->AppDeactivate(nullptr);
    EXPECT_TRUE(Application->Minimized());
    EXPECT_FALSE(Form1->Visible());  // hidden into the tray
    Form1->Timer1Timer(nullptr);
    EXPECT_FALSE(Form1->CloseTimer->Enabled());
    // Unticked in the dialog, nothing saved: the next Timer1 tick starts
    // the close timer.
    Form2->CheckBox1->SetChecked(false);
    Form1->Timer1Timer(nullptr);
    EXPECT_TRUE(Form1->CloseTimer->Enabled());
}

// The bar comes back at HiddenTop with ScrollTimer running, so it slides in again from the hidden
// position.
TEST_F(Lifetime, ShowMenuItemBringsTheBarBackWithAFreshSlide) {
    SetTimerOn(true);
    Form1->AppDeactivate(nullptr);
    Form1->ShowWindow1Click(nullptr);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Application->Minimized());
    EXPECT_EQ(Form1->Top(), Form1->HiddenTop);
    EXPECT_TRUE(Form1->ScrollTimer->Enabled());
}

// The menu item writes the opposite of the stored value ("1" becomes "0") and reloads. With the
// timer then off, the next Timer1 tick starts the close timer.
TEST_F(Lifetime, TimerMenuItemStoresTheOppositeAndReloads) {
    SetTimerOn(true);
    Form1->AppDeactivate(nullptr);
    Form1->ActivateTimer1Click(nullptr);
    EXPECT_EQ(Form1->VReg1->Pop("timerenabled"), "0");
    EXPECT_FALSE(Form1->ActivateTimer1->Checked());
    EXPECT_FALSE(Form2->AutoTimer->Enabled());
    Form1->Timer1Timer(nullptr);
    EXPECT_TRUE(Form1->CloseTimer->Enabled());
}

// From the tray, closing removes the icon and starts the close timer at once.
TEST_F(Lifetime, CloseProgramWithTheBarHidden) {
    SetTimerOn(true);
    Form1->AppDeactivate(nullptr);
    Form1->CloseProgram1Click(nullptr);
    EXPECT_FALSE(Form1->CoolTrayIcon1->IconVisible());
    EXPECT_TRUE(Form1->CloseTimer->Enabled());
    EXPECT_FALSE(Form1->SlidingOut);  // no slide-out for a hidden bar
}

// A visible bar first slides out through ScrollTimer, with the icon already gone.
TEST_F(Lifetime, CloseProgramWithTheBarVisibleSlidesOut) {
    Form1->CloseProgram1Click(nullptr);
    EXPECT_TRUE(Form1->SlidingOut);
    EXPECT_TRUE(Form1->ScrollTimer->Enabled());
    EXPECT_FALSE(Form1->CoolTrayIcon1->IconVisible());
}

TEST_F(Lifetime, TrayMenuItemsInOrder) {
    std::vector<AnsiString> captions;
    // "-" entries are separators; their positions are part of the expected order.
    for (int i = 0; i < Form1->PopupMenu1->Count(); ++i) captions.push_back(Form1->PopupMenu1->Items(i)->Caption());
    EXPECT_EQ(captions, (std::vector<AnsiString>{"&Show Vuvuviromenu", "Show S&ettings", "-", "&Timer active", "-",
                                                 "&Close Program"}));
    EXPECT_EQ(Form1->CoolTrayIcon1->Hint(), "Varnell Vuvuviro 1.21");
}

// Without a tray host the hidden program stays reachable through a taskbar entry. Host changes
// switch between entry and tray while minimised, and showing the bar removes the entry.
TEST_F(Lifetime, ResidentWithoutATrayHostTheProgramKeepsATaskbarEntry) {
    SetTimerOn(true);
    Form1->CoolTrayIcon1->NativeHostChanged(false);
    Form1->AppDeactivate(nullptr);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Application->TaskbarEntryShown());
    // A tray host that comes takes over; one that goes hands back.
    Form1->CoolTrayIcon1->NativeHostChanged(true);
    EXPECT_FALSE(Application->TaskbarEntryShown());
    Form1->CoolTrayIcon1->NativeHostChanged(false);
    EXPECT_TRUE(Application->TaskbarEntryShown());
    Form1->ShowWindow1Click(nullptr);
    EXPECT_FALSE(Application->TaskbarEntryShown());
    EXPECT_TRUE(Form1->Visible());
    // With a host the minimised program is in the tray only.
    Form1->CoolTrayIcon1->NativeHostChanged(true);
    Form1->AppDeactivate(nullptr);
    EXPECT_TRUE(Application->Minimized());
    EXPECT_FALSE(Application->TaskbarEntryShown());
}
