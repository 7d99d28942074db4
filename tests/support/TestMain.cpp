// The one entry of every test program: tests run without a display (also
// when the build lists them, which runs the program outside ctest's
// environment), with one application object of the layer for the whole run,
// since controls, timers, the event pump and the buses need one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/Forms.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
