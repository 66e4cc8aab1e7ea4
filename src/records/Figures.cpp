/*
 * Derives speed, accuracy and summaries from records with integer arithmetic alone. The rates and
 * averages share roundedQuotient, and the format functions share withDecimals, which splits a
 * scaled integer at its decimal point. lessonsOfMode selects and orders one mode's records;
 * summarize relies on that order to find the earliest best and the most recent lessons.
 */
#include "Figures.h"

#include <algorithm>
#include <cstdint>

namespace vorantel {

namespace {

// numerator / denominator for non-negative values, halves rounded up.
std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator)
{
    // Doubling both sides adds the half without fractions: 5 / 2 becomes (10 + 2) / 4 = 3.
    return (2 * numerator + denominator) / (2 * denominator);
}

std::string withDecimals(std::int64_t value, std::int64_t scale, int decimals)
{
    // The sign is kept apart because -50 / 100 is 0 and would lose it; this way -50 at scale 100
    // gives "-0.50".
    const bool negative = value < 0;
    const std::int64_t magnitude = negative ? -value : value;
    std::string fraction = std::to_string(magnitude % scale);
    // Pads with leading zeros: 1205 at scale 100 has the fraction "5", which becomes "05" and
    // gives "12.05". The scale must be ten to the power of decimals, or the padding count could
    // wrap.
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / scale) + "." + fraction;
}

} // namespace

int keysPerMinuteHundredths(const LessonRecord& record)
{
    // Keeps a zero duration out of the divisor. For 300 keys in 600 tenths the result is 30000,
    // that is 300.00 per minute.
    if (record.tenths <= 0 || record.typed <= 0) {
        return 0;
    }
    // typed / (tenths / 600) * 100; at most 32767 * 60000, far inside 64 bits.
    return static_cast<int>(roundedQuotient(std::int64_t{record.typed} * 60000, record.tenths));
}

int accuracyTenThousandths(const LessonRecord& record)
{
    if (record.typed <= 0) {
        return 0;
    }
    return static_cast<int>(roundedQuotient(std::int64_t{record.correct} * 10000, record.typed));
}

std::string formatHundredths(int hundredths) { return withDecimals(hundredths, 100, 2); }

std::string formatPercent(int tenThousandths) { return withDecimals(tenThousandths, 100, 2) + "%"; }

std::string formatRatio(int tenThousandths) { return withDecimals(tenThousandths, 10000, 4); }

std::vector<LessonRecord> lessonsOfMode(std::span<const LessonRecord> records, int mode)
{
    std::vector<LessonRecord> lessons;
    std::copy_if(records.begin(), records.end(), std::back_inserter(lessons),
                 [mode](const LessonRecord& r) { return r.mode == mode; });
    std::stable_sort(lessons.begin(), lessons.end(), [](const LessonRecord& a, const LessonRecord& b) {
        return a.finishedAt.utcSeconds < b.finishedAt.utcSeconds;
    });
    return lessons;
}

ModeSummary summarize(std::span<const LessonRecord> lessons)
{
    ModeSummary summary;
    summary.lessons = static_cast<int>(lessons.size());
    if (lessons.empty()) {
        // The optional figures stay empty, which tells "no lessons" apart from a best or average
        // of 0.
        return summary;
    }
    for (const LessonRecord& lesson : lessons) {
        const int kpm = keysPerMinuteHundredths(lesson);
        // The strict comparison keeps the earlier lesson when two are equal.
        if (!summary.bestKeysPerMinute || kpm > *summary.bestKeysPerMinute) {
            summary.bestKeysPerMinute = kpm;
            summary.bestAt = lesson.finishedAt;
        }
    }
    const std::size_t count = std::min<std::size_t>(lessons.size(), kAverageOfLast);
    std::int64_t keys = 0;
    std::int64_t accuracy = 0;
    // Takes the end of the span, which holds the latest lessons only if the input is oldest first.
    for (const LessonRecord& lesson : lessons.last(count)) {
        keys += keysPerMinuteHundredths(lesson);
        accuracy += accuracyTenThousandths(lesson);
    }
    summary.averagedLessons = static_cast<int>(count);
    summary.averageKeysPerMinute = static_cast<int>(roundedQuotient(keys, static_cast<std::int64_t>(count)));
    summary.averageAccuracy = static_cast<int>(roundedQuotient(accuracy, static_cast<std::int64_t>(count)));
    return summary;
}

} // namespace vorantel
