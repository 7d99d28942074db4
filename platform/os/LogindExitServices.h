#pragma once
// Platform-internal: the Linux backend on explicit connections, so that tests
// can hand it private buses. The program itself goes through
// CreateSystemExitServices().
#include <QDBusConnection>
#include <memory>

#include "platform/os/ExitServices.h"

class ILogindExitServices : public IExitServices {
public:
    // True while a query or an action still waits for its answer.
    virtual bool Busy() const = 0;
};

// systemBus carries org.freedesktop.login1; sessionBus the desktop's session
// manager and screen saver, chosen by XDG_CURRENT_DESKTOP at each action.
std::unique_ptr<ILogindExitServices> CreateLogindExitServices(const QDBusConnection& systemBus,
                                                              const QDBusConnection& sessionBus);
