/*
 * Builds lesson records and decides which ones are valid. recordOfLesson finds the number of the
 * lesson's mode and hands its values to makeRecord, which copies them unchecked. The limits are
 * kept apart in invalidReason, which the file format applies both when writing and when reading.
 */
#include "LessonRecord.h"

#include "lesson/Lesson.h"
#include "lesson/MissTally.h"
#include "lesson/PromptSources.h"

#include <stdexcept>

namespace vorantel {

namespace {

bool inCounterRange(int value) { return value >= 0 && value <= LessonRecord::kMaxCount; }

} // namespace

std::optional<std::string> invalidReason(const LessonRecord& record)
{
    if (record.mode < 1 || record.mode > static_cast<int>(kModes.size())) {
        return "mode " + std::to_string(record.mode) + " is not 1..6";
    }
    if (!inCounterRange(record.typed) || !inCounterRange(record.correct) || !inCounterRange(record.missed)) {
        return "a counter is outside 0..32767";
    }
    // correct and missed are each held against typed, not their sum.
    if (record.correct > record.typed || record.missed > record.typed) {
        return "more correct keys or misses than keys typed";
    }
    if (record.tenths < 1 || record.tenths > LessonRecord::kMaxCount) {
        return "the length " + std::to_string(record.tenths) + " tenths is outside 1..32767";
    }
    // The 16-bit type already keeps each count at 32767 or less, so only the lower bound needs a
    // test.
    for (const std::int16_t count : record.misses) {
        if (count < 0) {
            return "a character's misses are below 0";
        }
    }
    if (record.finishedAt.offsetMinutes < -kMaxOffsetMinutes || record.finishedAt.offsetMinutes > kMaxOffsetMinutes) {
        return "the UTC offset is beyond 18 hours";
    }
    return std::nullopt;
}

LessonRecord makeRecord(const Timestamp& finishedAt, int mode, int typed, int correct, int missed, int tenths,
                        const MissTally& tally)
{
    LessonRecord record;
    record.finishedAt = finishedAt;
    record.mode = mode;
    record.typed = typed;
    record.correct = correct;
    record.missed = missed;
    record.tenths = tenths;
    for (int i = 0; i < LessonRecord::kCharacters; ++i) {
        record.misses[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(tally.at(i));
    }
    return record;
}

LessonRecord recordOfLesson(const Lesson& lesson, const Timestamp& finishedAt)
{
    // The position in kModes plus 1 is the stored mode, so the first entry is mode 1. Reordering
    // kModes would change what existing records mean.
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        if (kModes[i].key == lesson.gameMode()) {
            // Ticks are stored as tenths without conversion: 600 ticks make a lesson of 60
            // seconds.
            return makeRecord(finishedAt, static_cast<int>(i) + 1, lesson.typeCount(), lesson.correctCount(),
                              lesson.missCount(), lesson.elapsedTicks(), lesson.missTally());
        }
    }
    throw std::invalid_argument("the lesson's mode \"" + std::string(lesson.gameMode()) + "\" is none of the six");
}

} // namespace vorantel
