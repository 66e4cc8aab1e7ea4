// What the program does when a fault escapes the lesson logic or a window's
// handler: it says so once, on standard error and in an error box, and the
// program ends with a failure status. It never goes on with corrupt state.
#pragma once

#include <windows.h>

#include <exception>

namespace vorantel::win32 {

inline constexpr int kFaultExitCode = 3;

// Tells the fault (a modal error box over owner) and returns when the box
// has been closed; the caller then ends the program with kFaultExitCode.
void reportFault(HWND owner, const std::exception& fault);

} // namespace vorantel::win32
