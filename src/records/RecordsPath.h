// Where the player's records file lives: one file per player, in the
// platform's place for a program's data.
//   Linux:   $XDG_DATA_HOME/vorantel/records.dat (~/.local/share/vorantel/ by default)
//   Windows: %APPDATA%\Vorantel\records.dat (the roaming application-data folder)
#pragma once

#include <filesystem>
#include <optional>

namespace vorantel {

inline constexpr const char* kRecordsFileName = "records.dat";

// The Linux place from the environment's values (null when unset). As the XDG
// base directory rules say, an empty or relative XDG_DATA_HOME is ignored;
// nothing when HOME is needed and is empty or relative too.
std::optional<std::filesystem::path> linuxRecordsPath(const char* xdgDataHome, const char* home);
// The Windows place inside the roaming application-data folder.
std::filesystem::path windowsRecordsPath(const std::filesystem::path& appData);

// This machine's place: on Linux from XDG_DATA_HOME and HOME (the password
// database's home when HOME is unset); on Windows from
// SHGetKnownFolderPath(FOLDERID_RoamingAppData), or %APPDATA% when that
// fails. Nothing when neither can be found.
std::optional<std::filesystem::path> defaultRecordsPath();

} // namespace vorantel
