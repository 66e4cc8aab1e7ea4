// The main of a Qt test that runs on a private Xvfb through the xcb
// platform: the server first, then the toolkit on it, as the game runs on a
// desktop. The server is stopped by its PID after the application is gone.
#pragma once

#include "WindowRig.h"
#include "XKeys.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace vorantel::testing {
// The private server's display, ":N", for the test's own X connections.
inline std::string& xvfbDisplay()
{
    static std::string display;
    return display;
}

// Runs the test on a private server; prepareServer runs once the server is
// up and before the toolkit connects to it (false: the test cannot run).
template <class TestClass, class Prepare> int runOnXvfb(int argc, char** argv, Prepare prepareServer)
{
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", xvfb.error().c_str());
        return 1;
    }
    xvfbDisplay() = xvfb.display();
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!prepareServer()) {
        return 1;
    }
    prepareXThreads();
    const int status = runWindowTest<TestClass>(argc, argv);
    xvfb.stop();
    return status;
}
} // namespace vorantel::testing

#define VORANTEL_XVFB_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return vorantel::testing::runOnXvfb<TestClass>(argc, argv, [] { return true; });                               \
    }
