/*
 * Builds the path from the values it is given, without reading the environment or touching the
 * disk.
 */
#include "RecordsPath.h"

namespace vorantel {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absolute(const char* value)
{
    if (value == nullptr || *value == '\0') return std::nullopt;
    // The char8_t cast has the bytes read as UTF-8, whatever the system's narrow encoding is.
    fs::path path(reinterpret_cast<const char8_t*>(value));
    // A POSIX absolute path begins with "/" on every build.
    if (value[0] != '/') return std::nullopt;
    return path;
}

} // namespace

std::optional<fs::path> linuxRecordsPath(const char* xdgDataHome, const char* home)
{
    if (const auto data = absolute(xdgDataHome)) {
        return *data / "vorantel" / kRecordsFileName;
    }
    // With XDG_DATA_HOME "data" and HOME "/home/a", the relative value is skipped and the result
    // is /home/a/.local/share/vorantel/records.dat.
    if (const auto base = absolute(home)) {
        return *base / ".local" / "share" / "vorantel" / kRecordsFileName;
    }
    return std::nullopt;
}

fs::path windowsRecordsPath(const fs::path& appData) { return appData / "Vorantel" / kRecordsFileName; }

} // namespace vorantel
