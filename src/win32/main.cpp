// Vorantel: a typing-practice game.
#include "design/WindowDesign.h"
#include "win32/Program.h"

#include <windows.h>

// A test build sets a shorter clock period, so a lesson of 600 ticks runs
// in seconds.
#ifndef VORANTEL_TICK_INTERVAL_MS
#define VORANTEL_TICK_INTERVAL_MS (vorantel::design::kClockIntervalMs)
#endif

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return vorantel::win32::runProgram(
        instance, {std::int64_t{VORANTEL_TICK_INTERVAL_MS} * 1000, vorantel::win32::systemHelpViewer()});
}
