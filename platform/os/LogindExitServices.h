#pragma once
// Platform-internal: the Linux backend on explicit connections, so that tests
// can hand it private buses. The program itself goes through
// CreateSystemExitServices().
#include <QDBusConnection>
#include <functional>
#include <memory>

#include "platform/os/ExitServices.h"

class ILogindExitServices : public IExitServices {
public:
    // True while a query or an action still waits for its answer.
    virtual bool Busy() const = 0;
};

// connectSystemBus gives the bus that carries org.freedesktop.login1. It is
// called once, at the first action that needs logind, not before: the
// connection takes a few ms of the start, which a program that only waits in
// the tray never needs. sessionBus carries the desktop's session manager and
// screen saver, chosen by XDG_CURRENT_DESKTOP at each action.
std::unique_ptr<ILogindExitServices> CreateLogindExitServices(std::function<QDBusConnection()> connectSystemBus,
                                                              const QDBusConnection& sessionBus);
