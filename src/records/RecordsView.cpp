/*
 * Turns records into finished texts, chart series and key states, so that a front end only has to
 * draw them. recordsView picks out the mode's lessons once and derives everything from that one
 * list, so the figures, chart, keyboard and rows agree. chartX and chartY stand apart: they place
 * a series' values in pixels once the plot's size is known. Nothing here keeps state between
 * calls.
 */
#include "RecordsView.h"

#include <algorithm>

namespace vorantel {

namespace {

std::string twoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// numerator / denominator for a non-negative numerator and a positive
// denominator, halves rounded up.
std::int64_t rounded(std::int64_t numerator, std::int64_t denominator)
{
    // Adds half a denominator before dividing, with both sides doubled to stay in whole numbers: 5
    // / 2 gives 12 / 4 = 3, and 7 / 3 gives 17 / 6 = 2.
    return (2 * numerator + denominator) / (2 * denominator);
}

constexpr std::string_view kUnit = " 打鍵/分";

} // namespace

std::string lessonsText(const ModeSummary& summary)
{
    return "レッスン数：" + std::to_string(summary.lessons);
}

std::string bestText(const ModeSummary& summary)
{
    if (!summary.bestKeysPerMinute || !summary.bestAt) {
        return "最高：なし";
    }
    return "最高：" + formatHundredths(*summary.bestKeysPerMinute) + std::string(kUnit) + "（" +
           dateLabel(*summary.bestAt, true) + "）";
}

std::string averageText(const ModeSummary& summary)
{
    // Before the first lesson the label names the full span, kAverageOfLast, instead of speaking
    // of the last 0 lessons.
    const int over = summary.averagedLessons > 0 ? summary.averagedLessons : kAverageOfLast;
    std::string text = "最近" + std::to_string(over) + "回の平均：";
    if (!summary.averageKeysPerMinute || !summary.averageAccuracy) {
        return text + "なし";
    }
    return text + formatHundredths(*summary.averageKeysPerMinute) + std::string(kUnit) + "、正確率 " +
           formatPercent(*summary.averageAccuracy);
}

std::string listDateTime(const Timestamp& stamp)
{
    const CivilDateTime local = localDateTime(stamp);
    return std::to_string(local.year) + "/" + twoDigits(local.month) + "/" + twoDigits(local.day) + " " +
           twoDigits(local.hour) + ":" + twoDigits(local.minute);
}

LessonRow lessonRow(const LessonRecord& record)
{
    return {listDateTime(record.finishedAt),
            std::to_string(record.typed),
            std::to_string(record.correct),
            std::to_string(record.missed),
            formatHundredths(keysPerMinuteHundredths(record)),
            formatPercent(accuracyTenThousandths(record))};
}

ChartSeries chartSeries(std::span<const LessonRecord> lessonsOldestFirst)
{
    ChartSeries chart;
    const int lessons = static_cast<int>(lessonsOldestFirst.size());
    chart.notice = chartNotice(lessons);
    if (!chart.notice.empty()) {
        return chart;
    }
    chart.keysPerMinute = keysPerMinuteAxis(lessonsOldestFirst);
    chart.accuracy = accuracyAxis(lessonsOldestFirst);
    for (int value : axisTicks(chart.keysPerMinute)) {
        chart.keysPerMinuteTicks.push_back({value, keysPerMinuteTickLabel(value)});
    }
    for (int value : axisTicks(chart.accuracy)) {
        chart.accuracyTicks.push_back({value, accuracyTickLabel(value)});
    }
    chart.keysPerMinuteValues.reserve(lessonsOldestFirst.size());
    chart.accuracyValues.reserve(lessonsOldestFirst.size());
    // Entry i of both value lists belongs to lesson i, the same index chartX takes, so the order
    // must not change here.
    for (const LessonRecord& record : lessonsOldestFirst) {
        chart.keysPerMinuteValues.push_back(keysPerMinuteHundredths(record));
        chart.accuracyValues.push_back(accuracyTenThousandths(record));
    }
    chart.dates = dateTicks(lessonsOldestFirst);
    return chart;
}

int chartX(int lesson, int lessons, int left, int width)
{
    // A single lesson would make the divisor lessons - 1 zero.
    if (lessons < 2 || width < 2) {
        return left;
    }
    const int i = std::clamp(lesson, 0, lessons - 1);
    // With 5 lessons, left 10 and width 101, lesson 1 lands at 10 + 100 / 4 = 35 and lesson 4 at
    // 110, the last pixel. The product is formed in 64 bits so that it cannot overflow an int.
    return left + static_cast<int>(rounded(std::int64_t{i} * (width - 1), lessons - 1));
}

int chartY(int value, const Axis& axis, int top, int height)
{
    const int bottom = top + height - 1;
    // An axis without extent would divide by zero; its points lie on the bottom line.
    if (axis.max <= axis.min || height < 2) {
        return bottom;
    }
    const std::int64_t above = std::clamp(value, axis.min, axis.max) - axis.min;
    // Pixel rows count downwards, so the height above the axis is subtracted. On an axis from 0 to
    // 300 with top 0 and height 101, the value 150 lies 50 above the bottom row 100, at 50.
    return bottom - static_cast<int>(rounded(above * (height - 1), std::int64_t{axis.max} - axis.min));
}

RecordsView recordsView(std::span<const LessonRecord> records, int mode)
{
    RecordsView view;
    view.mode = mode;
    const std::vector<LessonRecord> lessons = lessonsOfMode(records, mode);
    view.summary = summarize(lessons);
    view.lessons = lessonsText(view.summary);
    view.best = bestText(view.summary);
    view.average = averageText(view.summary);
    view.chart = chartSeries(lessons);

    const CharacterMisses byCharacter = missesByCharacter(lessons);
    const auto byKey = missesByKey(byCharacter);
    // The total has to be complete before the loop over the keys, since each key's colour step
    // depends on its share of it.
    std::int64_t all = 0;
    for (std::int64_t misses : byKey) all += misses;
    for (std::size_t key = 0; key < byKey.size(); ++key) {
        KeyView& shown = view.keys[key];
        shown.misses = byKey[key];
        shown.step = missColourStep(byKey[key], all);
        shown.toolTip = keyToolTip(static_cast<int>(key), byCharacter);
        // Derived from the tool tip, so a key is never active without a text to show.
        shown.active = !shown.toolTip.empty();
    }

    const std::size_t listed = std::min(lessons.size(), static_cast<std::size_t>(kListedLessons));
    view.rows.reserve(listed);
    for (std::size_t i = 0; i < listed; ++i) {
        // The lessons run oldest first, so the rows are taken from the end: of 250 lessons, those
        // at 249 down to 150. The summary, chart and misses still cover the whole list.
        view.rows.push_back(lessonRow(lessons[lessons.size() - 1 - i]));
    }
    return view;
}

} // namespace vorantel
