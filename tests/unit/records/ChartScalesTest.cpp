// The chart's axes hold every lesson with at most five steps of 1, 2 or 5
// times a power of ten; the dates under it name every step-th lesson with at
// most six labels; fewer than two lessons give a notice instead of a chart.
#include "records/ChartScales.h"
#include "records/Figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorantel {
namespace {

// Checks the scales of the records chart: the value axes, their tick labels, the date labels below
// and the notice shown in place of a chart. Value axes work in whole hundredths, so 25000 stands
// for 250 keys a minute and 9200 for 92 %. Table-driven cases pin exact results, and the axis
// cases also check the general rules on each result. The chart-level tests build small lesson
// lists with the helpers lesson and daily and pass them through the functions that draw their
// range from the records.
struct AxisCase {
    const char* what;
    int low, high, minimumStep, maxIntervals;
    Axis axis;
};

class NiceAxis : public ::testing::TestWithParam<AxisCase> {};

// Besides the exact axis, the rules are checked on their own, so a mistyped row that breaks one of
// them fails even if niceAxis agrees with it.
TEST_P(NiceAxis, IsTheNarrowestThatHoldsTheRange)
{
    const AxisCase& c = GetParam();
    const Axis axis = niceAxis(c.low, c.high, c.minimumStep, c.maxIntervals);
    EXPECT_EQ(axis, c.axis);
    EXPECT_LE(axis.min, c.low);
    EXPECT_GE(axis.max, c.high);
    EXPECT_EQ((axis.max - axis.min) % axis.step, 0);
    EXPECT_LE((axis.max - axis.min) / axis.step, c.maxIntervals);
}

// The step grows through 1, 2, 5, 10 and so on until the widened range fits. For 0 to 25001 a step
// of 5000 would need six intervals up to 30000, so 10000 is taken, giving three. Widening the low
// end can also force a larger step: 4999 rounds down to 4000, six intervals of 1000, hence 2000. A
// negative low must round away from zero, -150 to -200.
INSTANTIATE_TEST_SUITE_P(
    Records, NiceAxis,
    ::testing::Values(AxisCase{"keys_up_to_234_56", 0, 23456, 100, 5, {0, 25000, 5000}},
                      AxisCase{"keys_up_to_250_exactly", 0, 25000, 100, 5, {0, 25000, 5000}},
                      AxisCase{"keys_up_to_250_01", 0, 25001, 100, 5, {0, 30000, 10000}},
                      AxisCase{"keys_up_to_40", 0, 4000, 100, 5, {0, 4000, 1000}},
                      AxisCase{"keys_up_to_3_5_keeps_whole_steps", 0, 350, 100, 5, {0, 400, 100}},
                      AxisCase{"keys_none_at_all", 0, 1, 100, 5, {0, 100, 100}},
                      AxisCase{"keys_far_beyond", 0, 1966020000, 100, 5, {0, 2000000000, 500000000}},
                      AxisCase{"accuracy_from_0", 0, 10000, 100, 5, {0, 10000, 2000}},
                      AxisCase{"accuracy_from_93_5", 9350, 10000, 100, 5, {9200, 10000, 200}},
                      AxisCase{"accuracy_from_99_99", 9999, 10000, 100, 5, {9900, 10000, 100}},
                      AxisCase{"accuracy_from_51", 5100, 10000, 100, 5, {5000, 10000, 1000}},
                      AxisCase{"accuracy_from_49_99", 4999, 10000, 100, 5, {4000, 10000, 2000}},
                      AxisCase{"negative_low", -150, 150, 1, 5, {-200, 200, 100}},
                      AxisCase{"one_interval", 3, 17, 1, 1, {0, 20, 20}}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(NiceAxis, RefusesAnEmptyRange)
{
    // Equal ends leave nothing to divide, and zero intervals could hold no range; both are refused
    // by exception rather than by a made-up axis.
    EXPECT_THROW(niceAxis(5, 5, 1, 5), std::invalid_argument);
    EXPECT_THROW(niceAxis(0, 10, 1, 0), std::invalid_argument);
}

TEST(AxisTicks, RunFromMinToMaxByStep)
{
    // Both ends are included, so four intervals of 200 give five ticks.
    EXPECT_EQ(axisTicks({9200, 10000, 200}), (std::vector<int>{9200, 9400, 9600, 9800, 10000}));
    EXPECT_EQ(axisTicks({0, 100, 100}), (std::vector<int>{0, 100}));
}

// Leaves the duration at the record's default, which the axis test below counts as one minute.
LessonRecord lesson(int typed, int correct, std::int64_t at = 1714539802, std::int16_t offset = 540)
{
    LessonRecord r;
    r.finishedAt = {at, offset};
    r.typed = typed;
    r.correct = correct;
    r.missed = typed - correct;
    return r;
}

TEST(ChartAxes, FollowTheLessons)
{
    const std::vector<LessonRecord> lessons{lesson(120, 119), lesson(234, 220), lesson(90, 88)};
    // 234 keys a minute at most; 220 / 234 = 94.02 % at worst.
    EXPECT_EQ(keysPerMinuteAxis(lessons), (Axis{0, 25000, 5000}));
    // The worst accuracy, 9402, rounds down to 9400; steps of 100 would make six intervals, so the
    // step is 200.
    EXPECT_EQ(accuracyAxis(lessons), (Axis{9400, 10000, 200}));
    EXPECT_EQ(keysPerMinuteTickLabel(25000), "250");
    EXPECT_EQ(accuracyTickLabel(9200), "92%");
}

TEST(ChartAxes, OfLessonsWithNothingTypedStillHaveAStep)
{
    const std::vector<LessonRecord> lessons{lesson(0, 0), lesson(0, 0)};
    // A top speed of zero would give an empty range, which niceAxis refuses, yet an axis of one
    // step is expected.
    EXPECT_EQ(keysPerMinuteAxis(lessons), (Axis{0, 100, 100}));
    EXPECT_EQ(accuracyAxis(lessons), (Axis{0, 10000, 2000}));
    const std::vector<LessonRecord> perfect{lesson(10, 10), lesson(20, 20)};
    // With every lesson perfect the lowest value equals the top of 10000, so the axis has to open
    // one step below it.
    EXPECT_EQ(accuracyAxis(perfect), (Axis{9900, 10000, 100}));
}

std::vector<LessonRecord> daily(int count, std::int64_t from = 1704067200 /* 2024-01-01 00:00 UTC */)
{
    std::vector<LessonRecord> lessons;
    // The LL suffix keeps the seconds in 64 bits however many days are asked for; offset 0 makes
    // the local date the UTC date.
    for (int i = 0; i < count; ++i) lessons.push_back(lesson(100, 100, from + 86400LL * i, 0));
    return lessons;
}

// The number of labels is the lessons divided by the step, rounded up: 13 lessons at every 2nd
// would need seven, so the step becomes 5 and lessons 0, 5 and 10 are named.
struct DateCase {
    int lessons;
    int every;
    int labels;
};

class DateTicks : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTicks, LabelEveryStepthLessonWithAtMostSix)
{
    const DateCase& c = GetParam();
    const auto ticks = dateTicks(daily(c.lessons));
    ASSERT_EQ(static_cast<int>(ticks.size()), c.labels);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // Counting starts at the oldest lesson, index 0, so the newest may go without a label: of
        // 12 lessons the last label is on index 10.
        EXPECT_EQ(ticks[i].lesson, static_cast<int>(i) * c.every);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, DateTicks,
                         ::testing::Values(DateCase{1, 1, 1}, DateCase{2, 1, 2}, DateCase{6, 1, 6}, DateCase{7, 2, 4},
                                           DateCase{12, 2, 6}, DateCase{13, 5, 3}, DateCase{30, 5, 6},
                                           DateCase{31, 10, 4}, DateCase{60, 10, 6}, DateCase{61, 20, 4},
                                           DateCase{10000, 2000, 5}),
                         [](const auto& testInfo) { return "lessons_" + std::to_string(testInfo.param.lessons); });

TEST(DateTicks, WriteTheLocalDateAndTheYearOnlyAcrossYears)
{
    const auto sameYear = dateTicks(daily(3));
    ASSERT_EQ(sameYear.size(), 3u);
    EXPECT_EQ(sameYear[0].label, "1/1");
    EXPECT_EQ(sameYear[2].label, "1/3");
    // 2023-12-31 and 2024-01-01.
    const auto acrossYears = dateTicks(daily(2, 1703980800));
    ASSERT_EQ(acrossYears.size(), 2u);
    // Once the lessons span two years both labels carry the year, not just the one where it
    // changes.
    EXPECT_EQ(acrossYears[0].label, "2023/12/31");
    EXPECT_EQ(acrossYears[1].label, "2024/1/1");
    // 2024-05-01 23:30 UTC is 5/2 in Tokyo.
    EXPECT_EQ(dateLabel({1714606200, 540}, false), "5/2");
    EXPECT_TRUE(dateTicks({}).empty());
}

TEST(ChartNotice, StandsInForAChartOfFewerThanTwoLessons)
{
    // An empty notice is the sign that a chart can be drawn, which begins at two lessons.
    EXPECT_EQ(chartNotice(0), "このモードの記録はまだありません。");
    EXPECT_EQ(chartNotice(1), "記録が1回分だけなので、グラフはまだ描けません。2回目のレッスンから描きます。");
    EXPECT_EQ(chartNotice(2), "");
    EXPECT_EQ(chartNotice(10000), "");
}

} // namespace
} // namespace vorantel
