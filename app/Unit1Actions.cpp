// The five exit actions of the bar: confirmation, version test, priority,
// privilege, call. The privilege step may wait for the system's answer; the
// call is made when it comes, and the handler returns at once.
#include "app/AppServices.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"

namespace {
IExitServices& Os() { return *AppServices().Exit; }
}  // namespace

void EnableVuvuviroPrivilege(IExitServices& services, TShutdownRight right, std::function<void(bool granted)> then) {
    if (services.GetVersionEx().PlatformId == TPlatformId::Win32NT)
        services.EnableShutdownPrivilege(right, std::move(then));
    else then(true);
}

void ExitOrSuspend(unsigned flags, bool suspend) {
    // The options as they stand at the press: the right asked for and the
    // call made for it then agree, however long the answer takes.
    const bool force = Form2->CheckBox4->Checked();
    const bool hibernate = Form2->CheckBox5->Checked();
    const TShutdownRight right = !suspend    ? TShutdownRight::Logoff
                                 : hibernate ? TShutdownRight::Hibernate
                                             : TShutdownRight::Suspend;
    EnableVuvuviroPrivilege(Os(), right, [=](bool privileged) {
        if (suspend && privileged) Os().SetSystemPowerState(!hibernate, force);
        else if (privileged) Os().ExitWindowsEx(flags);
    });
}

bool TForm1::Confirmed(int actionCode) {
    if (TimerDriven || !Form2->CheckBox3->Checked()) return true;
    Form3->ActionCode = actionCode;
    Form3->ShowModal();
    return !Form3->Cancelled;
}

void TForm1::RebootNormal() {
    Os().SetRealtimePriority();
    EnableVuvuviroPrivilege(Os(), TShutdownRight::Reboot, [](bool privileged) {
        if (privileged) Os().ExitWindowsEx(EWX_REBOOT);
    });
}

void TForm1::RebootForced() {
    Os().SetRealtimePriority();
    EnableVuvuviroPrivilege(Os(), TShutdownRight::Reboot, [](bool) { Os().InitiateSystemShutdown(true, true); });
}

void TForm1::PowerOff(bool force) {
    Os().SetRealtimePriority();
    EnableVuvuviroPrivilege(Os(), TShutdownRight::PowerOff, [force](bool privileged) {
        if (privileged) Os().ExitWindowsEx(force ? EWX_POWEROFF | EWX_FORCE : EWX_POWEROFF);
    });
}

void TForm1::VuvuviroForced() {
    Os().SetRealtimePriority();
    EnableVuvuviroPrivilege(Os(), TShutdownRight::PowerOff, [](bool) { Os().InitiateSystemShutdown(true, false); });
}

void TForm1::SpeedButton2Click(TObject*) {
    if (!Confirmed(0)) return;
    if (Form2->CheckBox4->Checked()) RebootForced();
    else RebootNormal();
}

void TForm1::SpeedButton1Click(TObject*) {
    if (!Confirmed(1)) return;
    if (!Form2->CheckBox4->Checked()) {
        PowerOff(false);
        return;
    }
    const TOsVersionInfo v = Os().GetVersionEx();
    if (v.MajorVersion == 5 && v.MinorVersion == 0) PowerOff(true);
    else VuvuviroForced();
}

void TForm1::SpeedButton4Click(TObject*) {
    if (!Confirmed(2)) return;
    ExitOrSuspend(0, true);
}

void TForm1::SpeedButton5Click(TObject*) {
    if (!Confirmed(3)) return;
    Os().LockWorkStation();
}

void TForm1::SpeedButton3Click(TObject*) {
    if (!Confirmed(4)) return;
    ExitOrSuspend(Form2->CheckBox4->Checked() ? EWX_LOGOFF | EWX_FORCE : EWX_LOGOFF, false);
}
