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

// connectSystemBus gives the bus that carries org.freedesktop.login1,
// connectSessionBus the one with the desktop's session manager and screen
// saver (chosen by XDG_CURRENT_DESKTOP at each action). Each is called once,
// at the first action that needs its bus, not before: a connection takes a
// few ms, which the start would wait for, and a program that only waits in
// the tray may never need the system bus at all.
std::unique_ptr<ILogindExitServices> CreateLogindExitServices(std::function<QDBusConnection()> connectSystemBus,
                                                              std::function<QDBusConnection()> connectSessionBus);
