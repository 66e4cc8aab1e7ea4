// Starting and stopping the private servers and tools the tests run: each in
// a process group of its own that dies with the test, even a crashed one, and
// that holds none of the test runner's pipes (a server left holding them
// would keep the runner waiting for ever).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorantel::testing {

// The program called name on PATH, or an empty path.
std::filesystem::path programOnPath(const std::string& name);

struct ChildSetup {
    std::vector<std::string> args;                       // args[0] is looked up on PATH
    std::optional<std::vector<std::string>> environment; // the whole environment; the test's own if none
    int output = -1;                                     // standard output; /dev/null if -1
    int errors = -1;                                     // standard error; /dev/null if -1
    std::vector<std::pair<int, int>> extraFds;           // (descriptor in the child, descriptor here)
};

// Starts the child with standard input from /dev/null; -1 if it cannot.
pid_t spawnChild(const ChildSetup& setup);

// Whether the child has ended (reaped then), its status in status.
bool childExited(pid_t pid, int& status);

// Ends the child's process group: SIGTERM, SIGKILL after grace, and the
// group once more so nothing it started stays behind; reaps the child.
void stopChild(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(10));

} // namespace vorantel::testing
