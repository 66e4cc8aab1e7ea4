// The program's one command line, "vorantel.exe --export-records FILE"
// (records/ExportCommand.h): every record of the player written to FILE as
// CSV, and the program ends without a window. The game is a program of the
// Windows subsystem, so it has no console of its own: its messages go to
// the standard error it was given (a redirection, a pipe, Wine's terminal)
// or else to the console of the program that started it (cmd.exe,
// PowerShell).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorantel::win32 {

// The arguments after the program's name; the export's exit status, or
// nothing when they ask for no export (the game is played).
std::optional<int> runCommandLine(const std::vector<std::wstring>& arguments);

// Text on standard error, UTF-8 (UTF-16 on a console).
void writeStandardError(std::string_view utf8);

} // namespace vorantel::win32
