// The recording double reports what it was told and records calls as the
// decision-table tests compare them.
#include <gtest/gtest.h>

#include <optional>

#include "platform/os/RecordingExitServices.h"

namespace {

// Every member call is checked, including the getter, which is recorded too.
TEST(RecordingExitServices, RecordsEveryCallInOrderAsText) {
    RecordingExitServices services;
    // The privilege callback then receives false.
    services.PrivilegeResult = false;
    // The Win9x setting reports the Win32Windows platform.
    services.Version = RecordingExitServices::Win9x;
    EXPECT_EQ(services.GetVersionEx().PlatformId, TPlatformId::Win32Windows);
    services.SetRealtimePriority();
    std::optional<bool> granted;
    services.EnableShutdownPrivilege(TShutdownRight::PowerOff, [&](bool g) { granted = g; });
    // The double calls back synchronously, with no event loop.
    EXPECT_EQ(granted, false);  // answered at once
    services.ExitWindowsEx(EWX_POWEROFF | EWX_FORCE);
    services.InitiateSystemShutdown(true, false);
    services.SetSystemPowerState(false, true);
    services.LockWorkStation();
    // Entries follow call order. Flags are written as one decimal number and arguments as
    // name=value, with 1 or 0 for booleans.
    EXPECT_EQ(services.Calls,
              (std::vector<AnsiString>{"GetVersionEx", "SetRealtimePriority", "EnableShutdownPrivilege(PowerOff)",
                                       "ExitWindowsEx(12)", "InitiateSystemShutdown(force=1,reboot=0)",
                                       "SetSystemPowerState(suspend=0,force=1)", "LockWorkStation"}));
}

}  // namespace
