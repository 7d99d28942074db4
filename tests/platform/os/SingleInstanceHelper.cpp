// A copy of a program using the single-instance service, for the
// multi-process tests. Usage: single_instance_helper NAME [--leave-fds N]
// Prints "second" and exits 0 when another copy holds NAME; otherwise prints
// "first", waits for a raise request, prints "raised" (when it came on
// the GUI thread) and exits 0 (exit 3 when none came within 20 s).
// --leave-fds N: after claiming, opens /dev/null until no descriptor is
// left, then frees N of them, so that the copy runs at its limit.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/SingleInstance.h"

// Under UndefinedBehaviorSanitizer the first member call on an object of a
// polymorphic class checks its vtable through a pipe, which a copy at its
// descriptor limit cannot make: make those calls while descriptors are free.
void WarmUpTypeChecks() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    {
        QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
        notifier.setEnabled(false);
        QTimer timer(&notifier);
        timer.setSingleShot(true);
        timer.start(1);
        timer.stop();
        (void)notifier.findChildren<QTimer*>();
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    auto instance = CreateSingleInstance(argv[1]);
    if (!instance->Claim()) {
        std::printf("second\n");
        return 0;
    }
    instance->OnRaiseRequest = [&app] {
        std::printf(QThread::currentThread() == app.thread() ? "raised\n" : "raised off the GUI thread\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    };
    std::vector<int> filler;
    if (argc == 4 && std::strcmp(argv[2], "--leave-fds") == 0) {
        WarmUpTypeChecks();
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
        for (int n = std::atoi(argv[3]); n > 0 && !filler.empty(); --n) {
            ::close(filler.back());
            filler.pop_back();
        }
    }
    std::printf("first\n");
    std::fflush(stdout);
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    const int status = app.exec();
    for (int fd : filler) ::close(fd);
    return status;
}
