/*
 * Handles the command-line export in two stages: exportRequest picks the option and target out of
 * the arguments, and exportRecords loads the store, builds the CSV and writes it. Each failure
 * puts a message on the error stream and returns its own status. The target is opened only after
 * the records have loaded, since opening it truncates what is there.
 */
#include "ExportCommand.h"

#include "CsvExport.h"
#include "RecordStore.h"
#include "RecordsFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace vorantel {

namespace {

constexpr std::string_view kPrefix = "vorantel: ";

bool nothingReadable(const StoreOutcome& outcome)
{
    return outcome.readFailed || outcome.damage == Damage::NotOurs || outcome.damage == Damage::NewerVersion ||
           outcome.damage == Damage::Truncated;
}

std::string shown(const std::filesystem::path& path)
{
    // u8string yields char8_t, so the bytes are copied into a plain string; the path appears in
    // messages as UTF-8.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

ExportRequest exportRequest(const std::vector<std::string>& arguments)
{
    ExportRequest request;
    const std::string withValue = std::string(kExportRecordsOption) + "=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kExportRecordsOption) {
            request.wanted = true;
            // The next argument is taken as the target whatever it looks like, even if it starts
            // with dashes. An empty one is passed over and leads to the error below.
            if (i + 1 < arguments.size() && !arguments[i + 1].empty()) {
                request.target = arguments[i + 1];
            }
            // The first occurrence of the option decides; later ones are not looked at.
            break;
        }
        if (argument.starts_with(withValue)) {
            request.wanted = true;
            request.target = argument.substr(withValue.size());
            break;
        }
    }
    // Also reached by "--export-records=" with nothing after the equals sign.
    if (request.wanted && request.target.empty()) {
        request.error = std::string(kPrefix) + std::string(kExportRecordsOption) +
                        " には書き出し先のファイル名が要ります（例: vorantel --export-records records.csv）。";
    }
    return request;
}

int exportRecords(const std::optional<std::filesystem::path>& recordsPath, const std::filesystem::path& target,
                  std::ostream& errors)
{
    if (!recordsPath) {
#ifdef _WIN32
        errors << kPrefix << "成績ファイルの場所がわかりません（アプリケーション データのフォルダーが見つかりません）。\n";
#else
        errors << kPrefix << "成績ファイルの場所がわかりません（ホームフォルダーが見つかりません）。\n";
#endif
        return kExportRecordsUnreadable;
    }
    const std::unique_ptr<RecordsFile> file = openRecordsFile(*recordsPath);
    RecordStore store(*file);
    const LoadResult loaded = store.load();
    if (nothingReadable(loaded.outcome)) {
        errors << kPrefix << "成績を読めませんでした（" << shown(*recordsPath) << "）: " << noticeText(loaded.outcome);
        if (!loaded.outcome.error.empty()) errors << "（" << loaded.outcome.error << "）";
        errors << "\n";
        return kExportRecordsUnreadable;
    }
    // Other outcomes worth telling are only a warning here: the export goes on with the records
    // that were loaded.
    if (loaded.outcome.anythingToTell()) {
        errors << kPrefix << noticeText(loaded.outcome) << "\n";
    }

    const std::string csv = recordsCsv(loaded.records);
    // Cleared first so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(csv.data(), static_cast<std::streamsize>(csv.size()));
        // Closing flushes the buffer, so a write error that shows up only then still sets the
        // stream state tested below.
        out.close();
    }
    if (!out) {
        const int error = errno;
        errors << kPrefix << "「" << shown(target) << "」に書き出せませんでした";
        if (error != 0) errors << ": " << std::generic_category().message(error);
        errors << "\n";
        return kExportTargetUnwritable;
    }
    return kExportWritten;
}

} // namespace vorantel
