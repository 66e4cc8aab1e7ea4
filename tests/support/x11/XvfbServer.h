// An X server of a test's own: Xvfb on a display number it picks itself
// (-displayfd), so it never meets the desktop's server or another test's.
// Stopped by its PID.
#pragma once

#include <string>
#include <sys/types.h>

namespace vorantel::testing {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer(); // stops the server

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb with one 1280 x 1024 screen in 24-bit colour and waits
    // until it names its display; false (reason in error()) otherwise.
    bool start();
    // SIGTERM, then SIGKILL after a while; waits for it to exit.
    void stop();
    bool running() const { return pid_ > 0; }

    // ":N", the value for DISPLAY.
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

// Whether Xvfb is installed (tests that need it fail with this reason otherwise).
bool xvfbInstalled();

} // namespace vorantel::testing
