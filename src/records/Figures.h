// The figures derived from records, in whole numbers so that every build
// gives the same digits: keys per minute in hundredths, accuracy in
// ten-thousandths (hundredths of a percent), halves rounded up.
#pragma once

#include "LessonRecord.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorantel {

// タイプ数 per minute of lesson: typed * 600 / tenths, in hundredths.
int keysPerMinuteHundredths(const LessonRecord& record);
// 正解数 / タイプ数 in ten-thousandths (9750 is 97.50 %); 0 when nothing was typed.
int accuracyTenThousandths(const LessonRecord& record);

// "123.45": hundredths with two decimals.
std::string formatHundredths(int hundredths);
// "97.50%": ten-thousandths as a percentage with two decimals.
std::string formatPercent(int tenThousandths);
// "0.9750": ten-thousandths as a ratio with four decimals.
std::string formatRatio(int tenThousandths);

// The records of one mode, oldest first: ordered by the instant they ended,
// records of the same instant in the order given.
std::vector<LessonRecord> lessonsOfMode(std::span<const LessonRecord> records, int mode);

inline constexpr int kAverageOfLast = 10;

struct ModeSummary {
    int lessons = 0;
    // The best keys per minute and when it was made; the earliest of equals.
    std::optional<int> bestKeysPerMinute;
    std::optional<Timestamp> bestAt;
    // Averages of the last kAverageOfLast lessons (or of all, when fewer):
    // the mean of their rounded figures, itself rounded, half up.
    int averagedLessons = 0;
    std::optional<int> averageKeysPerMinute;
    std::optional<int> averageAccuracy;

    friend bool operator==(const ModeSummary&, const ModeSummary&) = default;
};

// The summary of a mode from its lessons, oldest first (lessonsOfMode).
ModeSummary summarize(std::span<const LessonRecord> lessonsOldestFirst);

} // namespace vorantel
