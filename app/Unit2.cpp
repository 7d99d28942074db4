/*
 * Holds the settings dialog's behaviour: the login autostart entry, loading and saving settings
 * through the bar's VReg1 store, and the daily timer. LoadSettings restores defaults when the
 * store lacks the "noreset" marker, fills the controls and arms AutoTimer from CheckBox1.
 * SaveSettings writes every control and then reloads, so the controls always show what was stored.
 * AutoTimerTimer runs the chosen bar action once at the saved minute, optionally after a
 * confirmation in Form3.
 */
#include "app/Unit2.h"

#include "app/AppServices.h"
#include "app/Unit1.h"
#include "app/Unit3.h"
#include "platform/core/SysUtils.h"
#include "platform/desktop/Autostart.h"

TForm2* Form2 = nullptr;

namespace {
// This is the single entry name used by all three autostart helpers.
constexpr const char* kAutostartName = "DererezOzuvoruz";
}

// ---- Autostart

void SetAutostart() {
    // A failed write throws, so SaveSettings stops before reloading.
    if (!WriteAutostartEntry(kAutostartName, AppServices().ProgramPath()))
        throw ERegistryException(Format("Failed to set data for '%s'", kAutostartName));
}

void ClearAutostart() { RemoveAutostartEntry(kAutostartName); }

bool AutostartExists() { return AutostartEntryExists(kAutostartName); }

// ---- Dialog

TForm2::TForm2(TComponent* owner) : TForm(owner) {
    Form2 = this;
    CreateLayout();
}

void TForm2::FormShow(TObject*) { Form1->FillMarble(Form1->Image1, Image1); }

// Turning the timer off also clears CheckBox2, so the next save removes the autostart entry.
void TForm2::CheckBox1Click(TObject*) {
    const bool on = CheckBox1->Checked();
    for (TEdit* e : {Edit1, Edit2, Edit3}) {
        e->SetColor(on ? clWindow : clBtnFace);
        e->SetEnabled(on);
    }
    for (TRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5}) r->SetEnabled(on);
    CheckBox2->SetEnabled(on);
    if (!on) CheckBox2->SetChecked(false);
}

void TForm2::TimeChange(TObject*) {
    // The text is parsed as a number, with non-numbers read as 0, and padded to two digits. For
    // example, "7" becomes "07" and "x" becomes "00".
    auto twoDigits = [](const TEdit* e) {
        AnsiString t = IntToStr(StrToIntDef(e->Text(), 0));
        return t.size() < 2 ? "0" + t : t;
    };
    const AnsiString H = twoDigits(Edit2), M = twoDigits(Edit3);
    Edit1->SetText(H + ":" + M);
    Edit2->SetText(H);
    Edit3->SetText(M);
}

void TForm2::ResetSettings(TObject*) {
    // Writes "noreset" as 1, so later loads keep the stored values.
    const std::pair<const char*, const char*> resets[] = {
        {"noreset", "1"}, {"forced", "1"},    {"timerenabled", "0"}, {"confirmdialog", "0"},    {"time", "00:00"},
        {"action", "0"},  {"hibernate", "0"}, {"confirmtimer", "1"}, {"autodisabletimer", "0"},
    };
    for (const auto& [name, value] : resets) Form1->VReg1->Push(name, value);
    ClearAutostart();
}

void TForm2::LoadSettings(TObject* sender) {
    TVReg* reg = Form1->VReg1;
    if (reg->Pop("noreset") != "1") ResetSettings(sender);
    Edit1->SetText(reg->Pop("time"));
    const AnsiString time = Edit1->Text();
    // A one-digit hour makes the string "7:05", with the colon at index 1. Copy counts from 1
    // here, so the edits get "7" and "05", and TimeChange makes "07:05".
    if (time.size() >= 2 && time[1] == ':') {
        // A one-digit hour (written by hand) is still that hour.
        Edit2->SetText(Copy(time, 1, 1));
        Edit3->SetText(Copy(time, 3, 2));
    } else {
        Edit2->SetText(Copy(time, 1, 2));
        Edit3->SetText(Copy(time, 4, 2));
    }
    TimeChange(sender);
    CheckBox1->SetChecked(reg->PopCheckBox("timerenabled", false));
    CheckBox3->SetChecked(reg->PopCheckBox("confirmdialog", false));
    CheckBox5->SetChecked(reg->PopCheckBox("hibernate", false));
    CheckBox6->SetChecked(reg->PopCheckBox("autodisabletimer", false));
    CheckBox7->SetChecked(reg->PopCheckBox("confirmtimer", true));
    // This box reflects the real autostart entry, not the store.
    CheckBox2->SetChecked(AutostartExists());
    CheckBox4->SetChecked(reg->PopCheckBox("forced", false));
    int action = 0;
    try {
        action = StrToIntDef(reg->Pop("action"), 0);
    } catch (const ERegistryException&) {
        action = 0;  // a value of another type counts as no action
    }
    TRadioButton* const radios[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5};
    // Stored codes 1 to 5 pick RadioButton1 to RadioButton5. Any other code leaves the radios
    // unchanged.
    if (action >= 1 && action <= 5) radios[action - 1]->SetChecked(true);
    // This re-applies the enabled state and runs AutoTimer only while the timer box is checked.
    // The tray menu item mirrors that box.
    CheckBox1Click(sender);
    AutoTimer->SetEnabled(CheckBox1->Checked());
    Form1->ActivateTimer1->SetChecked(CheckBox1->Checked());
}

void TForm2::SaveSettings(TObject* sender) {
    TVReg* reg = Form1->VReg1;
    reg->PushCheckBox("forced", CheckBox4);
    reg->PushCheckBox("timerenabled", CheckBox1);
    reg->PushCheckBox("confirmdialog", CheckBox3);
    reg->PushCheckBox("hibernate", CheckBox5);
    reg->PushCheckBox("autodisabletimer", CheckBox6);
    reg->PushCheckBox("confirmtimer", CheckBox7);
    reg->Push("time", Edit1->Text());
    reg->PushRadioButtons("action", RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5);
    if (CheckBox2->Checked()) SetAutostart();
    else ClearAutostart();
    // The reload re-arms or stops AutoTimer to match the saved state.
    LoadSettings(sender);
}

void TForm2::SpeedButton1Click(TObject* sender) {
    // TimeChange runs first because the edits normalise only on exit, which may not have happened
    // before this click.
    TimeChange(sender);
    SaveSettings(sender);
    Close();
}

void TForm2::SpeedButton2Click(TObject*) { Close(); }

void TForm2::Label3Click(TObject*) { VHTML1->CallExternUrl(kMakerSiteUrl); }
void TForm2::Label4Click(TObject*) { VHTML1->CallExternUrl(kSecondSiteUrl); }

// ---- Daily timer

void TForm2::AutoTimerTimer(TObject* sender) {
    if (Visible()) return;
    const TLocalTime now = AppServices().Clock->Now();
    const AnsiString text = TimeToStr(now.Time);
    // The text is read as HH:MM:SS and acts only at second 00. For example, "06:30:00" gives the
    // minute "06:30", which is compared with Edit1.
    if (Copy(text, 7, 2) != "00") return;
    const AnsiString minute = Copy(text, 1, 5);
    if (minute != Edit1->Text()) return;
    // A day's chosen minute runs its sequence once: a second tick in the
    // same second, a tick arriving during the confirmation wait, and the same
    // minute met again after the clock was set back (a time-sync correction,
    // the autumn change of daylight saving time) do nothing.
    if (sequenceRunning_ || (minute == lastRunMinute_ && now.Date == lastRunDate_)) return;
    lastRunDate_ = now.Date;
    lastRunMinute_ = minute;
    sequenceRunning_ = true;
    struct Running {
        bool& flag;
        // The flag is cleared on every exit path, including cancel and exceptions.
        ~Running() { flag = false; }
    } running{sequenceRunning_};

    struct Choice {
        TRadioButton* button;
        int actionCode;
        void (TForm1::*handler)(TObject*);
    };
    // These action codes are the same ones each Form1 handler passes to Confirmed.
    const Choice choices[] = {
        {RadioButton1, 1, &TForm1::SpeedButton1Click}, {RadioButton2, 0, &TForm1::SpeedButton2Click},
        {RadioButton3, 4, &TForm1::SpeedButton3Click}, {RadioButton4, 2, &TForm1::SpeedButton4Click},
        {RadioButton5, 3, &TForm1::SpeedButton5Click},
    };
    if (CheckBox7->Checked()) {
        for (const auto& c : choices)
            if (c.button->Checked()) Form3->ActionCode = c.actionCode;
        // Form3 is shown modeless. If no radio is checked, it keeps its previous ActionCode.
        Form3->Show();
        // Other handlers run while we wait; the wait sleeps until the next
        // event instead of spinning.
        while (Form3->Visible() && !Application->Terminated()) Application->HandleMessage();
        if (Form3->Cancelled) {
            Form1->TimerDriven = false;
            return;
        }
    }
    // The settings are saved before the action, so AutoTimer is already off when the action runs.
    if (CheckBox6->Checked()) {
        CheckBox1->SetChecked(false);
        CheckBox1Click(sender);
        SaveSettings(sender);
    }
    // This makes Confirmed skip the bar's own dialog, so the user is not asked twice. Only the
    // first checked choice runs.
    Form1->TimerDriven = true;
    for (const auto& c : choices)
        if (c.button->Checked()) {
            (Form1->*c.handler)(sender);
            break;
        }
    Form1->TimerDriven = false;
}
