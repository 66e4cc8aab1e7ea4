// The real program run as a child process of a test, with an environment of
// the test's choosing and its output kept in a file; it dies with the test
// and is stopped by its PID.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

namespace vorantel::testing {

class ProgramRun {
public:
    // Starts program with the test's environment changed by changes (an
    // empty value removes the variable). started() tells whether it ran.
    ProgramRun(const std::string& program, const std::map<std::string, std::string>& changes);
    ~ProgramRun(); // kills it if it still runs

    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0 || status_.has_value(); }
    bool running();
    // Waits up to limit for the exit; its status (exit code, or 128 + signal).
    std::optional<int> wait(std::chrono::milliseconds limit);
    // What it printed on standard output and error so far.
    std::string output() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string outputPath_;
};

// A temporary folder, removed with everything in it at the end.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

} // namespace vorantel::testing
