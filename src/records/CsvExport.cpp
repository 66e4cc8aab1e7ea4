/*
 * Builds the whole CSV export as one string in memory. recordsCsv writes a line per record in the
 * order given, with derived figures from Figures.h and the misses column passed through missesText
 * and csvField. The other columns are joined without quoting.
 */
#include "CsvExport.h"

#include "Figures.h"

namespace vorantel {

std::string csvField(std::string_view text, bool quote)
{
    const bool must = text.find_first_of("\",\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!must && !quote) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

std::string missesText(const LessonRecord& record)
{
    std::string text;
    for (std::size_t i = 0; i < record.misses.size(); ++i) {
        // Characters never missed are left out, so a record without misses gives an empty,
        // unquoted field.
        if (record.misses[i] <= 0) continue;
        if (!text.empty()) text += ' ';
        // The index is an offset from kFirstCode, so index 0 stands for that character.
        text += static_cast<char>(i + LessonRecord::kFirstCode);
        text += ':';
        text += std::to_string(record.misses[i]);
    }
    return text;
}

std::string recordsCsv(std::span<const LessonRecord> records)
{
    std::string csv(kCsvHeader);
    csv += "\r\n";
    for (const LessonRecord& r : records) {
        const std::string misses = missesText(r);
        // Tenths are split by integer division: 605 becomes "60.5".
        csv += iso8601(r.finishedAt) + "," + std::to_string(r.mode) + "," + std::to_string(r.typed) + "," +
               std::to_string(r.correct) + "," + std::to_string(r.missed) + "," + std::to_string(r.tenths / 10) +
               "." + std::to_string(r.tenths % 10) + "," + formatHundredths(keysPerMinuteHundredths(r)) + "," +
               formatRatio(accuracyTenThousandths(r)) + "," + csvField(misses, !misses.empty()) + "\r\n";
    }
    return csv;
}

} // namespace vorantel
