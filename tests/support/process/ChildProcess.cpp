/*
 * Runs child programs in process groups of their own. spawnChild finds the program and forks; the
 * caller then polls with childExited or ends the whole group with stopChild, which reaps through
 * childExited as well.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

namespace vorantel::testing {
namespace {

// The pointers lead into the strings, which must stay alive and unchanged until exec; the closing
// null is what exec takes as the end.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::filesystem::path programOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        // The last directory has no ':' after it; min turns npos into the end of the string, and
        // from then passes the size and ends the loop.
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(from, to - from)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return {};
}

// A failed exec does not show in the result: the pid is returned all the same, and the child ends
// with status 127.
pid_t spawnChild(const ChildSetup& setup)
{
    if (setup.args.empty()) return -1;
    const std::filesystem::path program = programOnPath(setup.args[0]);
    if (program.empty()) return -1;
    std::vector<std::string> args = setup.args;
    std::vector<std::string> environment = setup.environment.value_or(std::vector<std::string>{});
    // Built before the fork, so that the child need not allocate memory, which is unsafe there if
    // another thread held the heap lock.
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(environment);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect would send no death signal; the changed
        // parent pid reveals that case.
        if (::getppid() != parent) ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(setup.output >= 0 ? setup.output : null, 1);
        ::dup2(setup.errors >= 0 ? setup.errors : null, 2);
        for (const auto& [inChild, here] : setup.extraFds) {
            if (inChild == here) {
                ::fcntl(here, F_SETFD, 0); // keep it across exec
            } else {
                ::dup2(here, inChild);
            }
        }
        // An environment that is set but empty starts the child with no variables at all, unlike
        // one that is not set.
        if (setup.environment) {
            ::execve(program.c_str(), argv.data(), envp.data());
        } else {
            ::execv(program.c_str(), argv.data());
        }
        ::_exit(127);
    }
    if (pid > 0) ::setpgid(pid, pid); // also here: no signal to the group can come before it exists
    return pid;
}

bool childExited(pid_t pid, int& status)
{
    // waitpid gives 0 while the child runs and -1 once it has been reaped, so true comes only from
    // the call that reaps it.
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

void stopChild(pid_t pid, std::chrono::milliseconds grace)
{
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!childExited(pid, status)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-pid, SIGKILL); // whatever it started in its group goes with it
}

} // namespace vorantel::testing
