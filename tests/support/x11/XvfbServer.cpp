/*
 * Launches Xvfb and learns its display number through a pipe whose write end the server receives
 * as descriptor 3. start() blocks until a full line with the number has arrived, the server exits
 * or the deadline passes. A positive pid_ marks the server as running, and stop() and the
 * destructor depend on it.
 */
#include "XvfbServer.h"

#include "support/process/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace vorantel::testing {
namespace {

using Clock = std::chrono::steady_clock;

} // namespace

bool xvfbInstalled()
{
    return !programOnPath("Xvfb").empty();
}

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start()
{
    if (running()) {
        return true;
    }
    int pipeFds[2];
    // Close-on-exec keeps the pipe's original descriptors out of executed programs; extraFds names
    // the one meant for Xvfb.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return false;
    }
    ChildSetup setup;
    setup.args = {"Xvfb",      "-displayfd", "3",        "-screen",    "0",    "1280x1024x24",
                  "-nolisten", "tcp",        "-noreset", "+extension", "XTEST"};
    setup.extraFds = {{3, pipeFds[1]}};
    // The parent's write end is closed right after this, or read() could not report end of file
    // when Xvfb dies.
    const pid_t pid = spawnChild(setup);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        error_ = "cannot start Xvfb";
        return false;
    }
    pid_ = pid;

    // Generous: a loaded CI machine may take seconds to compile the keymap.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waits in slices of 100 ms so that the exit check below gets its turn.
        if (::poll(&p, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break; // closed without a newline: the server gave up
            }
            // The number may arrive in pieces, so it counts only once the newline is there: "9"
            // then "9\n" gives ":99".
            number.append(buffer, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) {
                number.erase(number.find('\n'));
                ::close(pipeFds[0]);
                display_ = ":" + number;
                return true;
            }
        }
        int status = 0;
        if (childExited(pid_, status)) {
            // With the PID cleared, the stop() below does nothing.
            pid_ = -1;
            break;
        }
    }
    ::close(pipeFds[0]);
    error_ = "Xvfb named no display within 30 s";
    stop();
    return false;
}

void XvfbServer::stop()
{
    if (!running()) {
        return;
    }
    stopChild(pid_);
    pid_ = -1;
}

} // namespace vorantel::testing
