// The safety guard of the test support: no power call may reach the
// machine's own system bus.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/MockLogindBus.h"

namespace {

// The address the guard is told to accept; the failing cases all differ from it.
const char* const kPrivate = "unix:path=/tmp/private-bus/system_bus_socket";

// Each case runs in an EXPECT_DEATH child, so its setenv or unsetenv does not reach the test
// process. An empty address counts as unset, and the message is matched against the child's
// stderr.
TEST(PrivateBusGuard, StopsWhenTheSystemBusIsUnsetOrTheMachines) {
    struct Case {
        const char* address;  // nullptr: unset
        const char* message;
    };
    for (const Case& c : {Case{nullptr, "unset"}, Case{"", "unset"},
                          Case{"unix:path=/run/dbus/system_bus_socket", "machine's system bus"},
                          Case{"unix:path=/var/run/dbus/system_bus_socket", "machine's system bus"},
                          Case{"unix:path=/tmp/other/socket", "not the private bus"}}) {
        EXPECT_DEATH(
            {
                if (c.address) setenv("DBUS_SYSTEM_BUS_ADDRESS", c.address, 1);
                else unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
                RequirePrivateSystemBus(kPrivate);
            },
            c.message);
    }
}

// No death expected. This setenv stays in effect for the rest of the process.
TEST(PrivateBusGuard, LetsThePrivateBusThrough) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", kPrivate, 1);
    RequirePrivateSystemBus(kPrivate);
}

// Constructing the mock must point DBUS_SYSTEM_BUS_ADDRESS at its own socket, which is neither
// path of the machine's bus.
TEST(PrivateBusGuard, TheMockOwnsLogindOnItsOwnBus) {
    MockLogindBus bus;
    EXPECT_NE(bus.SystemAddress().toStdString().find("/system_bus_socket"), std::string::npos);
    EXPECT_EQ(bus.SystemAddress().toStdString().find("/run/dbus/"), std::string::npos);
    bus.RequireMockOwnsLogind();  // aborts otherwise
    // Compares the contents of the environment value with the mock's address, not pointers.
    EXPECT_EQ(std::getenv("DBUS_SYSTEM_BUS_ADDRESS"), bus.SystemAddress().toStdString());
}

}  // namespace
