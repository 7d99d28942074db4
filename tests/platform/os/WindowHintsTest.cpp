// Window hints where there is no X server (offscreen), and the choice of
// the X11 platform under Wayland.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <string>

#include "platform/os/WindowHints.h"

namespace {

TEST(WindowHints, DoNothingWithoutAnXConnection) {
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    QWindow window;
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ApplyWindowHints(&window, {true, true, false, false, false});  // must not reach xcb with a null connection
    EXPECT_FALSE(TakeInputFocus(&window));
    EXPECT_EQ(FocusHolder(), TFocusHolder::Unknown);
    window.show();
    window.hide();
    window.show();
    EXPECT_TRUE(window.isVisible());
    ApplyWindowHints(nullptr, {});
    bool reported = false;
    WatchXEmbedTrayHost(&window, [&](bool) { reported = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(reported);
}

struct PlatformCase {
    const char* platform;        // QT_QPA_PLATFORM before, nullptr: unset
    const char* waylandDisplay;  // nullptr: unset
    const char* sessionType;     // nullptr: unset
    const char* display;         // DISPLAY, nullptr: unset (no XWayland)
    const char* expected;        // QT_QPA_PLATFORM after, nullptr: unset
};

// XWayland first, native Wayland when it fails or is absent.
TEST(PreferX11Platform, ChoosesXcbOnlyInAWaylandSessionWithoutAChoice) {
    auto set = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    for (const PlatformCase& c : {
             PlatformCase{nullptr, "wayland-0", nullptr, ":1", "xcb;wayland"},
             PlatformCase{nullptr, nullptr, "wayland", ":1", "xcb;wayland"},
             PlatformCase{nullptr, "wayland-0", "wayland", nullptr, "wayland"},
             PlatformCase{nullptr, nullptr, "x11", ":1", nullptr},
             PlatformCase{nullptr, nullptr, nullptr, nullptr, nullptr},
             PlatformCase{"wayland", "wayland-0", "wayland", ":1", "wayland"},  // the user's choice stands
             PlatformCase{"offscreen", nullptr, "wayland", nullptr, "offscreen"},
         }) {
        set("QT_QPA_PLATFORM", c.platform);
        set("WAYLAND_DISPLAY", c.waylandDisplay);
        set("XDG_SESSION_TYPE", c.sessionType);
        set("DISPLAY", c.display);
        PreferX11Platform();
        const char* after = std::getenv("QT_QPA_PLATFORM");
        EXPECT_EQ(after ? std::string(after) : "(unset)", c.expected ? c.expected : "(unset)")
            << "platform " << (c.platform ? c.platform : "-") << ", wayland display "
            << (c.waylandDisplay ? c.waylandDisplay : "-") << ", session " << (c.sessionType ? c.sessionType : "-")
            << ", display " << (c.display ? c.display : "-");
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace
