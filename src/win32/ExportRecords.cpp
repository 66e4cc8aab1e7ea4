#include "ExportRecords.h"

#include "Text.h"
#include "records/CsvExport.h"
#include "records/RecordStore.h"
#include "records/RecordsFile.h"
#include "records/RecordsPath.h"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace vorantel::win32 {
namespace {

constexpr std::string_view kUsage = "使い方: vorantel.exe --export-records ファイル\n"
                                    "成績をすべて CSV (UTF-8) でファイルに書き出して終わります。";

std::string systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message = length > 0 && text ? std::wstring(text, length) : std::wstring();
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return (message.empty() ? std::string() : narrow(message) + " ") + "(Windows error " + std::to_string(error) + ")";
}

std::string shown(const std::filesystem::path& path)
{
    return "「" + narrow(path.wstring()) + "」";
}

// Writes the whole text to file, replacing what it held; on failure what the
// system said, and no part of the text is left behind.
std::optional<std::string> writeWhole(const std::filesystem::path& file, const std::string& text)
{
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return systemMessage(GetLastError());
    std::size_t done = 0;
    DWORD error = ERROR_SUCCESS;
    while (done < text.size()) {
        DWORD wrote = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1U << 20));
        if (!WriteFile(handle, text.data() + done, piece, &wrote, nullptr) || wrote == 0) {
            error = GetLastError();
            break;
        }
        done += wrote;
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(handle)) error = GetLastError();
    if (!CloseHandle(handle) && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS) return std::nullopt;
    DeleteFileW(file.c_str());
    return systemMessage(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
}

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void writeStandardError(std::string_view utf8)
{
    std::string line(utf8);
    if (line.empty() || line.back() != '\n') line += '\n';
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
        const std::wstring wide = widen(line);
        WriteConsoleW(handle, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    if (ownHandle) CloseHandle(handle);
}

int exportRecords(const std::optional<std::filesystem::path>& records, const std::filesystem::path& file)
{
    if (!records) {
        writeStandardError("vorantel: 成績を書き出せません。成績ファイルの場所 (%APPDATA%\\Vorantel) が見つかりません。");
        return kExportFailed;
    }
    const std::unique_ptr<RecordsFile> source = openRecordsFile(*records);
    const LoadResult loaded = RecordStore(*source).load();
    const StoreOutcome& outcome = loaded.outcome;
    const bool nothingOfOurs = outcome.readFailed || outcome.damage == Damage::NotOurs ||
                               outcome.damage == Damage::NewerVersion || outcome.damage == Damage::Truncated;
    if (nothingOfOurs) {
        std::string message = "vorantel: 成績を書き出せません (" + narrow(records->wstring()) + ")。" +
                              noticeText(outcome);
        if (!outcome.error.empty()) message += "\n" + outcome.error;
        writeStandardError(message);
        return kExportFailed;
    }
    if (const std::optional<std::string> failed = writeWhole(file, recordsCsv(loaded.records))) {
        writeStandardError("vorantel: 成績を書き出せません。" + shown(file) + " に書き込めません: " + *failed);
        return kExportFailed;
    }
    if (outcome.anythingToTell()) {
        writeStandardError("vorantel: " + noticeText(outcome) + "読めた " + std::to_string(loaded.records.size()) +
                           " 件の記録を " + shown(file) + " に書き出しました。");
        return kExportFailed;
    }
    return kExportWritten;
}

std::optional<int> runCommandLine(const std::vector<std::wstring>& arguments)
{
    if (arguments.empty() || arguments[0] != kExportOption) return std::nullopt;
    if (arguments.size() != 2 || arguments[1].empty()) {
        writeStandardError(kUsage);
        return kExportUsage;
    }
    return exportRecords(defaultRecordsPath(), std::filesystem::path(arguments[1]));
}

} // namespace vorantel::win32
