/*
 * Asks the shell for the roaming folder first and the environment second, then lets
 * windowsRecordsPath add the rest.
 */
#include "RecordsPath.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

namespace vorantel {

std::optional<std::filesystem::path> defaultRecordsPath()
{
    PWSTR folder = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder))) {
        const std::filesystem::path appData(folder);
        // appData holds its own copy, so the shell's string can go now.
        CoTaskMemFree(folder);
        return windowsRecordsPath(appData);
    }
    // The string is the caller's to free even after a failure; null is allowed.
    CoTaskMemFree(folder);
    if (const wchar_t* appData = _wgetenv(L"APPDATA"); appData != nullptr && *appData != L'\0') {
        return windowsRecordsPath(appData);
    }
    return std::nullopt;
}

} // namespace vorantel
