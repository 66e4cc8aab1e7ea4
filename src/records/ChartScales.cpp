/*
 * Turns lesson records into the numbers a progress chart is drawn from: axis ranges, tick values,
 * labels, and the notice that stands in for a chart. Both axis functions reduce their lessons to
 * one extreme figure and hand it to niceAxis, which tries steps in ascending order until one fits.
 * dateTicks thins its labels with the same step sequence. No state is kept between calls.
 */
#include "ChartScales.h"

#include "Figures.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace vorantel {

namespace {

std::int64_t floorToStep(std::int64_t value, std::int64_t step)
{
    // Integer division truncates toward zero, so a negative value with a remainder must go one
    // step lower: -250 with step 100 has q = -2 and gives -300.
    const std::int64_t q = value / step;
    return (value % step != 0 && value < 0 ? q - 1 : q) * step;
}

std::int64_t ceilToStep(std::int64_t value, std::int64_t step) { return -floorToStep(-value, step); }

// 1, 2, 5, 10, 20, 50, ... as long as it fits an int.
template <typename Visit>
void forEachNiceStep(Visit visit)
{
    for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10) {
        for (const std::int64_t m : {1, 2, 5}) {
            // The limit lets 2'000'000'000 through and drops 5'000'000'000, which would not fit an
            // int. A visitor that returns true ends the walk.
            if (m * power <= 2'000'000'000 && visit(m * power)) {
                return;
            }
        }
    }
}

} // namespace

Axis niceAxis(int low, int high, int minimumStep, int maxIntervals)
{
    if (low >= high || maxIntervals < 1 || minimumStep < 1) {
        throw std::invalid_argument("niceAxis needs low < high, a step and an interval");
    }
    Axis axis;
    bool found = false;
    forEachNiceStep([&](std::int64_t step) {
        if (step < minimumStep) {
            return false;
        }
        // For 0..12345 with at most 5 intervals, steps 100, 200, 500, 1000 and 2000 need 124, 62,
        // 25, 13 and 7; 5000 needs 3, so the axis is 0..15000.
        const std::int64_t lo = floorToStep(low, step);
        const std::int64_t hi = ceilToStep(high, step);
        if ((hi - lo) / step > maxIntervals) {
            return false;
        }
        axis = Axis{static_cast<int>(lo), static_cast<int>(hi), static_cast<int>(step)};
        found = true;
        return true;
    });
    if (!found) {
        throw std::invalid_argument("niceAxis: no step holds the range");
    }
    return axis;
}

std::vector<int> axisTicks(const Axis& axis)
{
    std::vector<int> ticks;
    // The 64-bit counter can step past an axis.max near the int limit without overflowing.
    for (std::int64_t value = axis.min; value <= axis.max; value += axis.step) {
        ticks.push_back(static_cast<int>(value));
    }
    return ticks;
}

Axis keysPerMinuteAxis(std::span<const LessonRecord> lessons)
{
    int best = 0;
    for (const LessonRecord& lesson : lessons) {
        best = std::max(best, keysPerMinuteHundredths(lesson));
    }
    // At least 1 keeps low < high when there are no lessons or nothing was typed; the axis is then
    // 0..100.
    return niceAxis(0, std::max(best, 1), kMinimumTickStep, kMaxAxisIntervals);
}

Axis accuracyAxis(std::span<const LessonRecord> lessons)
{
    int worst = 10000;
    for (const LessonRecord& lesson : lessons) {
        worst = std::min(worst, accuracyTenThousandths(lesson));
    }
    // Capping at 9999 keeps the range non-empty when every lesson was perfect or none is given:
    // the axis is then 9900..10000.
    return niceAxis(std::min(worst, 9999), 10000, kMinimumTickStep, kMaxAxisIntervals);
}

std::string keysPerMinuteTickLabel(int hundredths) { return std::to_string(hundredths / 100); }

std::string accuracyTickLabel(int tenThousandths) { return std::to_string(tenThousandths / 100) + "%"; }

std::string dateLabel(const Timestamp& stamp, bool withYear)
{
    const CivilDateTime date = localDateTime(stamp);
    std::string label = std::to_string(date.month) + "/" + std::to_string(date.day);
    return withYear ? std::to_string(date.year) + "/" + label : label;
}

std::vector<DateTick> dateTicks(std::span<const LessonRecord> lessons, int maxLabels)
{
    std::vector<DateTick> ticks;
    if (lessons.empty() || maxLabels < 1) {
        return ticks;
    }
    const std::int64_t count = static_cast<std::int64_t>(lessons.size());
    std::int64_t every = 1;
    forEachNiceStep([&](std::int64_t step) {
        // Stored before the test, so the accepted step is what remains. With 25 lessons and 6
        // labels, steps 1 and 2 give 25 and 13 labels; 5 gives 5, under lessons 0, 5, 10, 15 and
        // 20.
        every = step;
        return (count + step - 1) / step <= maxLabels;
    });
    const bool withYear =
        localDateTime(lessons.front().finishedAt).year != localDateTime(lessons.back().finishedAt).year;
    for (std::int64_t i = 0; i < count; i += every) {
        ticks.push_back(DateTick{static_cast<int>(i), dateLabel(lessons[static_cast<std::size_t>(i)].finishedAt, withYear)});
    }
    return ticks;
}

std::string_view chartNotice(int lessons)
{
    if (lessons <= 0) {
        return "このモードの記録はまだありません。";
    }
    if (lessons < kChartMinimumLessons) {
        return "記録が1回分だけなので、グラフはまだ描けません。2回目のレッスンから描きます。";
    }
    return "";
}

} // namespace vorantel
