#include "ExportRecords.h"

#include "Text.h"
#include "records/ExportCommand.h"
#include "records/RecordsPath.h"

#include <windows.h>

#include <filesystem>
#include <sstream>

namespace vorantel::win32 {
namespace {

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void writeStandardError(std::string_view utf8)
{
    if (utf8.empty()) return;
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    bool ownHandle = false;
    if (!usable(handle)) {
        // Started from a console with nothing redirected: a program of the
        // Windows subsystem gets no standard handles, but may write to the
        // console of the program that started it.
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
        handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return;
        ownHandle = true;
    }
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        // A console takes UTF-16, whatever its code page.
        const std::wstring text = widen(utf8);
        WriteConsoleW(handle, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
        WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
    if (ownHandle) CloseHandle(handle);
}

std::optional<int> runCommandLine(const std::vector<std::wstring>& arguments)
{
    std::vector<std::string> utf8;
    for (const std::wstring& argument : arguments) utf8.push_back(narrow(argument));
    const ExportRequest request = exportRequest(utf8);
    if (!request.wanted) return std::nullopt;
    if (!request.error.empty()) {
        writeStandardError(request.error + "\n");
        return kExportTargetUnwritable;
    }
    std::ostringstream errors;
    const int status = exportRecords(defaultRecordsPath(), std::filesystem::path(widen(request.target)), errors);
    writeStandardError(errors.str());
    return status;
}

} // namespace vorantel::win32
