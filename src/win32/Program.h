// The program: the main window over the lesson core, and its message loop.
#pragma once

#include "ShowHelp.h"

#include <windows.h>

#include <cstdint>

namespace vorantel::win32 {

struct ProgramOptions {
    std::int64_t tickMicros; // the lesson clock's period
    HelpViewer helpViewer;   // what Show help calls
};

// Runs the game until it ends; returns the process's exit status.
int runProgram(HINSTANCE instance, const ProgramOptions& options);

} // namespace vorantel::win32
