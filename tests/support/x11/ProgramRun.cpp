/*
 * Runs a program as a child under a rebuilt environment, with standard output and standard error
 * directed to one temporary file. Output can be read at any moment because each read reopens that
 * file by name. Exits are collected by polling; the first wait that sees one stores the status and
 * drops the PID, and later calls answer from the stored status. The file lives until the
 * ProgramRun is destroyed, so output must be fetched before then.
 */
#include "ProgramRun.h"

#include "support/process/ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace vorantel::testing {

TempFolder::TempFolder()
{
    // mkdtemp writes the chosen name over the X's, so the pattern must be a mutable string. On
    // failure path stays empty, which the destructor takes as nothing to remove.
    std::string pattern = (std::filesystem::temp_directory_path() / "vorantel-rel-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        path = pattern;
    }
}

TempFolder::~TempFolder()
{
    if (!path.empty()) {
        // The error_code overload reports a failed removal instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

ProgramRun::ProgramRun(const std::string& program, const std::map<std::string, std::string>& changes)
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Splits at the first '=', since a value may hold more of them: "A=b=c" becomes A with
        // "b=c".
        const auto eq = entry.find('=');
        if (eq != std::string::npos) {
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value.empty()) {
            env.erase(name);
        } else {
            env[name] = value;
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) {
        entries.push_back(name + "=" + value);
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "vorantel-run-XXXXXX").string();
    const int out = ::mkstemp(pattern.data());
    // Leaves pid_ at -1 and status_ empty, so started() is false.
    if (out < 0) {
        return;
    }
    outputPath_ = pattern;
    ChildSetup setup;
    setup.args = {program};
    setup.environment = std::move(entries);
    setup.output = out;
    setup.errors = out;
    pid_ = spawnChild(setup);
    ::close(out);
}

ProgramRun::~ProgramRun()
{
    stopChild(pid_, std::chrono::milliseconds(0));
    if (!outputPath_.empty()) {
        std::filesystem::remove(outputPath_);
    }
}

bool ProgramRun::running()
{
    return !wait(std::chrono::milliseconds(0)).has_value() && pid_ > 0;
}

std::optional<int> ProgramRun::wait(std::chrono::milliseconds limit)
{
    if (status_ || pid_ <= 0) {
        return status_;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        // Checked before the deadline is looked at, so a limit of 0 still polls once; running()
        // relies on that.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the PID may be given to another process, so it must not be kept.
            pid_ = -1;
            // A child killed by SIGKILL (9) gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::string ProgramRun::output() const
{
    std::ifstream in(outputPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace vorantel::testing
