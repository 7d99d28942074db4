/*
 * Names the program after its desktop entry for both windowing systems and, on a Wayland platform,
 * writes one notice to stderr.
 */
#include "platform/gui/DesktopSession.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdio>

void AdaptToDesktopSession() {
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopEntryName));
    QCoreApplication::setApplicationName(QLatin1String(kDesktopEntryName));
    // The prefix test also matches platform names such as wayland-egl; the notice is prefixed with
    // glibc's short program name.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        std::fprintf(stderr,
                     "%s: on native Wayland the compositor places every window: the bar shows where the compositor "
                     "puts it and cannot slide in from the screen edge (an X11 display, through XWayland, allows it)\n",
                     program_invocation_short_name);
}
