// The main of a Qt test that runs on a private Xvfb through the xcb
// platform: the server first, then the toolkit on it, as the game runs on a
// desktop. The server is stopped by its PID after the application is gone.
#pragma once

#include "WindowRig.h"
#include "XKeys.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vorantel::testing {
// The private server's display, ":N", for the test's own X connections.
inline std::string& xvfbDisplay()
{
    static std::string display;
    return display;
}

// What xprop reads of one property of a window on the private server (its
// whole line, "NAME(TYPE) = value"), or why it could not.
inline QString windowProperty(WId window, const char* name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-display"), QString::fromStdString(xvfbDisplay()),
                                          QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)});
    if (!xprop.waitForFinished(20000) || xprop.exitCode() != 0) {
        return QStringLiteral("<xprop failed: %1>").arg(QString::fromLocal8Bit(xprop.readAllStandardError()));
    }
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
}

// A connection of the test's own to the private server, with XTest; null
// (and why in *why) when there is none.
inline std::unique_ptr<XKeys> openXKeys(const char** why)
{
    auto keys = std::make_unique<XKeys>(xvfbDisplay());
    *why = !keys->ok()         ? "no connection to the private X server"
           : !keys->hasXTest() ? "the X server has no XTest"
                               : nullptr;
    return *why == nullptr ? std::move(keys) : nullptr;
}

// Gives a window the X keyboard focus, as a window manager does when it
// comes to the front, and waits until the toolkit has it.
inline bool focusAndWait(XKeys& keys, QWidget* window)
{
    keys.focus(window->winId());
    return QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 20000);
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
