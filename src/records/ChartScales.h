// The scales of the progress chart: the axes of keys per minute and of
// accuracy, their ticks, and which lessons carry a date under the chart.
// The front ends only map these numbers to pixels.
#pragma once

#include "LessonRecord.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorantel {

// An axis from min to max in steps of step, all in the figure's own units
// (hundredths of a key per minute, ten-thousandths of accuracy); max - min is
// a whole number of steps, at least one.
struct Axis {
    int min = 0;
    int max = 0;
    int step = 1;

    friend bool operator==(const Axis&, const Axis&) = default;
};

inline constexpr int kMaxAxisIntervals = 5;
// Ticks never closer than one key per minute or one percent.
inline constexpr int kMinimumTickStep = 100;

// The narrowest axis that holds low..high (low < high) with a step of 1, 2 or
// 5 times a power of ten, at least minimumStep, and at most maxIntervals
// steps; its ends are multiples of the step.
Axis niceAxis(int low, int high, int minimumStep, int maxIntervals);
// min, min + step, ..., max.
std::vector<int> axisTicks(const Axis& axis);

// Keys per minute of the lessons: from 0 to above the best of them.
Axis keysPerMinuteAxis(std::span<const LessonRecord> lessons);
// Accuracy: from below the worst of them to 100 %.
Axis accuracyAxis(std::span<const LessonRecord> lessons);

// Tick texts: "250" for keys per minute, "92%" for accuracy; whole numbers,
// since no step is finer than one.
std::string keysPerMinuteTickLabel(int hundredths);
std::string accuracyTickLabel(int tenThousandths);

// The lessons along the chart's foot, oldest left: lesson i is drawn at
// i / (lessons - 1) of the width. Dates are written under every step-th
// lesson from the first, with the step 1, 2 or 5 times a power of ten, so that
// at most maxLabels are written.
struct DateTick {
    int lesson = 0;
    std::string label;

    friend bool operator==(const DateTick&, const DateTick&) = default;
};
inline constexpr int kMaxDateLabels = 6;
std::vector<DateTick> dateTicks(std::span<const LessonRecord> lessonsOldestFirst, int maxLabels = kMaxDateLabels);
// "5/1", or "2024/5/1" when withYear: the local date the lesson ended on.
std::string dateLabel(const Timestamp& stamp, bool withYear);

// A chart needs two lessons; with fewer it says so instead.
inline constexpr int kChartMinimumLessons = 2;
// The text shown in place of the chart: empty when the chart can be drawn.
std::string_view chartNotice(int lessons);

} // namespace vorantel
