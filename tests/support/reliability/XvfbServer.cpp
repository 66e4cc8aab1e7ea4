/*
 * Runs an Xvfb process of its own for tests that need an X server. start() forks the server, lets
 * it choose its display and waits for the number on a pipe; stop(), which the destructor also
 * calls, terminates and reaps it. Both work through pid_, set after a successful fork and back at
 * -1 once the child is reaped.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace vorantel::testing {
namespace {

using Clock = std::chrono::steady_clock;

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        // Clamping to the size covers the last directory, which no colon follows: "/usr/bin:/bin"
        // gives [0, 8) and [9, 13), then from is 14 and the loop ends.
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        if (::access((std::filesystem::path(dirs.substr(from, to - from)) / program).c_str(), X_OK) == 0) {
            return true;
        }
        from = to + 1;
    }
    return false;
}

} // namespace

bool xvfbInstalled()
{
    return onPath("Xvfb");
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
    if (::pipe(pipeFds) != 0) {
        error_ = "no pipe";
        return false;
    }
    std::vector<std::string> args = {"Xvfb",      "-displayfd", "3",        "-screen",    "0",    "1280x1024x24",
                                     "-nolisten", "tcp",        "-noreset", "+extension", "XTEST"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay unchanged until the exec.
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server dies with the test, even a crashed one, and keeps none
        // of the test's output: a server left holding the test runner's
        // pipes would keep it waiting for ever.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect sends no signal any more; the changed parent
        // pid gives it away.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (pipeFds[0] != 3) {
            ::close(pipeFds[0]);
        }
        ::dup2(pipeFds[1], 3);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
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
        // Short waits of 100 ms let the loop notice a server that has exited.
        if (::poll(&p, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) {
                break; // closed without a newline: the server gave up
            }
            number.append(buffer, static_cast<std::size_t>(n));
            // The number may come in pieces and counts only once its newline is there: "9", then
            // "9\n", gives ":99".
            if (number.find('\n') != std::string::npos) {
                number.erase(number.find('\n'));
                ::close(pipeFds[0]);
                display_ = ":" + number;
                return true;
            }
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped, so its pid must not be signalled or waited for again.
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
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // Polling leaves the server 10 s to exit on SIGTERM before SIGKILL, whose wait may block.
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

} // namespace vorantel::testing
