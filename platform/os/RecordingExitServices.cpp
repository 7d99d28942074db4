#include "platform/os/RecordingExitServices.h"

#include "platform/core/SysUtils.h"

TOsVersionInfo RecordingExitServices::GetVersionEx() {
    Calls.emplace_back("GetVersionEx");
    return Version;
}

void RecordingExitServices::SetRealtimePriority() { Calls.emplace_back("SetRealtimePriority"); }

void RecordingExitServices::EnableShutdownPrivilege(TShutdownRight right, std::function<void(bool granted)> then) {
    Calls.emplace_back("EnableShutdownPrivilege(" + ShutdownRightName(right) + ")");
    // Called synchronously, so a test sees what follows the privilege answer within the same call.
    then(PrivilegeResult);
}

void RecordingExitServices::ExitWindowsEx(unsigned flags) {
    // The flags are recorded as a signed decimal number.
    Calls.emplace_back("ExitWindowsEx(" + IntToStr(static_cast<int>(flags)) + ")");
}

void RecordingExitServices::InitiateSystemShutdown(bool forceAppsClosed, bool rebootAfterShutdown) {
    Calls.emplace_back(
        Format("InitiateSystemShutdown(force=%d,reboot=%d)", int(forceAppsClosed), int(rebootAfterShutdown)));
}

void RecordingExitServices::SetSystemPowerState(bool suspend, bool force) {
    Calls.emplace_back(Format("SetSystemPowerState(suspend=%d,force=%d)", int(suspend), int(force)));
}

void RecordingExitServices::LockWorkStation() { Calls.emplace_back("LockWorkStation"); }
