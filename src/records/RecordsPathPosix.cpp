/*
 * Looks up the environment and, if needed, the password database, and leaves the choice to
 * linuxRecordsPath.
 */
#include "RecordsPath.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace vorantel {

std::optional<std::filesystem::path> defaultRecordsPath()
{
    const char* home = std::getenv("HOME");
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // pw_dir points into buffer, which must live until the path is built. An empty HOME is not
    // null and gets no lookup.
    if (home == nullptr && getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        home = found->pw_dir;
    }
    return linuxRecordsPath(std::getenv("XDG_DATA_HOME"), home);
}

} // namespace vorantel
