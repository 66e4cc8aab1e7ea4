// The program's one command line: "vorantel.exe --export-records FILE"
// writes every record of the player to FILE as CSV and ends, without a
// window. The game is a program of the Windows subsystem, so it has no
// console of its own: its messages go to the standard error it was given
// (a redirection, a pipe, Wine's terminal) or to the console of the program
// that started it (cmd.exe, PowerShell).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorantel::win32 {

inline constexpr std::wstring_view kExportOption = L"--export-records";

// Exit statuses of the command.
inline constexpr int kExportWritten = 0;
inline constexpr int kExportFailed = 1; // the records could not be read or FILE not written
inline constexpr int kExportUsage = 2;

// The arguments after the program's name; nothing when they ask for no
// command (the game is played).
std::optional<int> runCommandLine(const std::vector<std::wstring>& arguments);

// Writes every record of the file at records (none: no place for it) to
// file as CSV. Every record read: kExportWritten. A file damaged in part:
// the records it still holds are written, the damage told, kExportFailed. A
// file that cannot be read, or holds nothing of ours to read, leaves file
// untouched: kExportFailed. Messages in Japanese, on standard error.
int exportRecords(const std::optional<std::filesystem::path>& records, const std::filesystem::path& file);

// A line on standard error, UTF-8 (UTF-16 on a console).
void writeStandardError(std::string_view utf8);

} // namespace vorantel::win32
