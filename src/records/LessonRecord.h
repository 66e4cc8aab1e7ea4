// The record of one lesson that reached its end: when it ended, its mode, its
// counters, its length and the misses charged to each expected character.
#pragma once

#include "Timestamp.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vorantel {

class Lesson;
class MissTally;

struct LessonRecord {
    // The miss tally's slots: index = character code - 32, codes 32 (space)
    // to 125 ("}").
    static constexpr int kCharacters = 94;
    static constexpr int kFirstCode = 32;
    static constexpr int kMaxCount = 32767;

    Timestamp finishedAt;
    int mode = 1;          // optMode index 1..6, the modes' order
    int typed = 0;         // タイプ数
    int correct = 0;       // 正解数
    int missed = 0;        // ミス数
    int tenths = 600;      // the lesson's length in tenths of a second
    std::array<std::int16_t, kCharacters> misses{}; // by expected character

    friend bool operator==(const LessonRecord&, const LessonRecord&) = default;
};

// Why a record cannot be one a lesson made, or nothing when it can: the mode
// is 1..6, the counters 0..32767 with correct and missed at most typed, the
// length 1..32767 tenths, every character's misses 0..32767, the offset
// within ±18 hours.
std::optional<std::string> invalidReason(const LessonRecord& record);

// The record of lesson, which has just reached its end at finishedAt.
// std::invalid_argument when its mode is none of the six.
LessonRecord recordOfLesson(const Lesson& lesson, const Timestamp& finishedAt);

// The same from the parts: mode 1..6 and the lesson's counters and tally.
LessonRecord makeRecord(const Timestamp& finishedAt, int mode, int typed, int correct, int missed, int tenths,
                        const MissTally& tally);

} // namespace vorantel
