// Vorantel: a typing-practice game.
#include "design/WindowDesign.h"
#include "win32/ExportRecords.h"
#include "win32/Program.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// A test build sets a shorter clock period, so a lesson of 600 ticks runs
// in seconds.
#ifndef VORANTEL_TICK_INTERVAL_MS
#define VORANTEL_TICK_INTERVAL_MS (vorantel::design::kClockIntervalMs)
#endif

namespace {

// The arguments after the program's name, split as the C runtime splits them.
std::vector<std::wstring> arguments()
{
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> found;
    for (int i = 1; list && i < count; ++i) found.emplace_back(list[i]);
    if (list) LocalFree(list);
    return found;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    if (const auto status = vorantel::win32::runCommandLine(arguments())) return *status;
    return vorantel::win32::runProgram(
        instance, {std::int64_t{VORANTEL_TICK_INTERVAL_MS} * 1000, vorantel::win32::systemHelpViewer()});
}
