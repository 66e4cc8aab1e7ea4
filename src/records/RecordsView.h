// What the records window shows of one mode, as texts and numbers that both
// front ends draw alike: the three figures' texts, the chart's series with
// their ticks and dates and where they fall in pixels, every key's colour
// step and tool tip, and the rows of the list of lessons.
#pragma once

#include "ChartScales.h"
#include "Figures.h"
#include "JisKeyboard.h"
#include "LessonRecord.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorantel {

// "レッスン数：12"
std::string lessonsText(const ModeSummary& summary);
// "最高：245.00 打鍵/分（2024/5/1）"; "最高：なし" before the mode's first lesson.
std::string bestText(const ModeSummary& summary);
// "最近10回の平均：230.50 打鍵/分、正確率 97.50%", "最近3回の…" while there are
// only three; "最近10回の平均：なし" before the first.
std::string averageText(const ModeSummary& summary);

// The list's columns: 日時, タイプ数, 正解数, ミス数, 打鍵/分, 正確率.
inline constexpr int kLessonColumns = 6;
using LessonRow = std::array<std::string, kLessonColumns>;
// "2024/05/01 14:03", "120", "110", "10", "120.00", "91.67%".
LessonRow lessonRow(const LessonRecord& record);
// "2024/05/01 14:03": the local date and time the lesson ended.
std::string listDateTime(const Timestamp& stamp);
// The list holds the mode's last lessons, newest first, at most this many.
inline constexpr int kListedLessons = 100;

struct Tick {
    int value = 0;     // in the axis's units
    std::string label; // "250", "92%"

    friend bool operator==(const Tick&, const Tick&) = default;
};

// The progress chart of a mode's lessons, oldest first.
struct ChartSeries {
    // Not empty: shown in place of the chart (fewer than two lessons), and
    // then nothing below is filled.
    std::string_view notice;
    Axis keysPerMinute;
    Axis accuracy;
    std::vector<Tick> keysPerMinuteTicks;
    std::vector<Tick> accuracyTicks;
    std::vector<int> keysPerMinuteValues; // hundredths, one per lesson
    std::vector<int> accuracyValues;      // ten-thousandths, one per lesson
    std::vector<DateTick> dates;
};
ChartSeries chartSeries(std::span<const LessonRecord> lessonsOldestFirst);

// The device pixel a chart point falls on, for a plot whose pixels run from
// left to left + width - 1 and from top to top + height - 1: lesson i of n at
// i / (n - 1) of the way across (the first at left, the last at the right
// edge), a value at its share of the axis up from the bottom. Nearest pixel,
// halves up; values outside the axis are held at its ends.
int chartX(int lesson, int lessons, int left, int width);
int chartY(int value, const Axis& axis, int top, int height);

// One key of the keyboard map.
struct KeyView {
    std::int64_t misses = 0;
    int step = 0;        // missColourStep: 0 none, 1..5 by share of all misses
    bool active = false; // types a tallied character (its tool tip is not empty)
    std::string toolTip; // keyToolTip

    friend bool operator==(const KeyView&, const KeyView&) = default;
};

// Everything the records window shows of one mode.
struct RecordsView {
    int mode = 1;
    ModeSummary summary;
    std::string lessons, best, average; // lblLessons, lblBest, lblAverage
    ChartSeries chart;
    std::array<KeyView, kJisKeyCount> keys;
    std::vector<LessonRow> rows; // newest first, at most kListedLessons
};
RecordsView recordsView(std::span<const LessonRecord> records, int mode);

} // namespace vorantel
