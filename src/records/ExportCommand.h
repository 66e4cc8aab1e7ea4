// `vorantel --export-records FILE`: every record of the player's file written
// to FILE as CSV (CsvExport.h), without a window, the same on every build.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorantel {

inline constexpr std::string_view kExportRecordsOption = "--export-records";

// What the command line asks for, from the arguments after the program's
// name: "--export-records FILE" or "--export-records=FILE" anywhere among
// them asks for the export (every other argument is left to the toolkit);
// without a FILE it is a mistake, said in error.
struct ExportRequest {
    bool wanted = false;
    std::string target; // FILE as given, in the command line's encoding
    std::string error;  // not empty: the option was given wrongly
};
ExportRequest exportRequest(const std::vector<std::string>& arguments);

// Exit statuses of the export.
inline constexpr int kExportWritten = 0;
inline constexpr int kExportRecordsUnreadable = 1; // no place for the records, or nothing of them could be read
inline constexpr int kExportTargetUnwritable = 2;  // FILE could not be written, or no FILE was given

// Reads the records at recordsPath (nothing: the platform gave no place for
// them) and writes every one to target; returns the exit status and tells
// what went wrong on errors, in Japanese, one line each starting "vorantel: ".
// A file that does not exist yet is no records: the CSV is its header line.
// A damaged file whose readable records could be read is exported with a
// warning (and set aside as every load does); one that cannot be read at all
// (not ours, newer, cut in its header, unreadable) is not, and target is
// left untouched.
int exportRecords(const std::optional<std::filesystem::path>& recordsPath, const std::filesystem::path& target,
                  std::ostream& errors);

} // namespace vorantel
