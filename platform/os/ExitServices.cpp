/*
 * Names the shutdown rights for logs and builds this machine's exit services on the logind
 * backend, with the system and session bus connections each made through a function passed in.
 */
#include "platform/os/ExitServices.h"

#include "platform/os/LogindExitServices.h"

AnsiString ShutdownRightName(TShutdownRight right) {
    switch (right) {
        case TShutdownRight::Reboot: return "Reboot";
        case TShutdownRight::PowerOff: return "PowerOff";
        case TShutdownRight::Suspend: return "Suspend";
        case TShutdownRight::Hibernate: return "Hibernate";
        case TShutdownRight::Logoff: return "Logoff";
    }
    // Reached only for a value outside the enumerators.
    return "Unknown";
}

std::unique_ptr<IExitServices> CreateSystemExitServices() {
    return CreateLogindExitServices([] { return QDBusConnection::systemBus(); },
                                    [] { return QDBusConnection::sessionBus(); });
}
