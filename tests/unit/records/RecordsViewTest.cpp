// What the records window shows of a mode, the same on every build: the
// three figures' texts, the list's rows newest first, the chart's ticks,
// points and dates and where they fall in pixels, every key's colour step and
// tool tip, and only the chosen mode's lessons in any of them.
#include "records/RecordsView.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vorantel {
namespace {

// 2024-05-01T05:03:22Z, 14:03:22 in Japan.
constexpr std::int64_t kMay1 = 1'714'539'802;
constexpr std::int64_t kDay = 86'400;

// Builds a lesson whose missed count follows from typed and correct. The default of 600 tenths is
// one minute, so typed is then also the speed in keys per minute: lesson(120, 110) gives 120.00.
LessonRecord lesson(int typed, int correct, std::int64_t at = kMay1, int mode = 3, int tenths = 600)
{
    LessonRecord r;
    r.finishedAt = {at, 540};
    r.mode = mode;
    r.typed = typed;
    r.correct = correct;
    r.missed = typed - correct;
    r.tenths = tenths;
    return r;
}

// Gives the key's place in kJisKeys, which is also its place in RecordsView::keys. An unknown name
// fails the test but returns 0, so the caller still has a valid index.
int keyNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kJisKeys.size(); ++i) {
        if (kJisKeys[i].name == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no key " << name;
    return 0;
}

// Adds to the count for the expected character and leaves missed alone. expected must not lie
// below kFirstCode: the difference is cast to an unsigned type, and a negative one would become a
// huge index.
void miss(LessonRecord& r, char expected, int times)
{
    r.misses[static_cast<std::size_t>(expected - LessonRecord::kFirstCode)] =
        static_cast<std::int16_t>(r.misses[static_cast<std::size_t>(expected - LessonRecord::kFirstCode)] + times);
}

struct FiguresCase {
    const char* what;
    std::vector<LessonRecord> lessons; // oldest first
    const char* lessonsText;
    const char* bestText;
    const char* averageText;
};

class FigureTexts : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(FigureTexts, SayTheModesFigures)
{
    const FiguresCase& c = GetParam();
    // summarize is given no mode, so every lesson of a case counts.
    const ModeSummary summary = summarize(c.lessons);
    EXPECT_EQ(lessonsText(summary), c.lessonsText);
    EXPECT_EQ(bestText(summary), c.bestText);
    EXPECT_EQ(averageText(summary), c.averageText);
}

std::vector<LessonRecord> twelveLessons()
{
    // 100, 110, ... 210 keys in a minute, all correct but the last two (half).
    std::vector<LessonRecord> lessons;
    for (int i = 0; i < 12; ++i) {
        const int typed = 100 + 10 * i;
        // The last two have 200 and 210 keys, both even, so half of them is exactly 50 %. With one
        // lesson a day, the twelfth and fastest falls on 12 May, the date of the best.
        lessons.push_back(lesson(typed, i >= 10 ? typed / 2 : typed, kMay1 + i * kDay));
    }
    return lessons;
}

// The average accuracy is the mean of the lessons' own percentages, not of all keys together. For
// the three lessons, 100, 96 and 100 % give 98.67 %, while 690 correct of 700 keys would give
// 98.57 %. The number of lessons named is how many were averaged, ten at most; with no lessons the
// text still says ten.
INSTANTIATE_TEST_SUITE_P(
    Records, FigureTexts,
    ::testing::Values(
        FiguresCase{"no_lessons", {}, "レッスン数：0", "最高：なし", "最近10回の平均：なし"},
        FiguresCase{"one_lesson", {lesson(120, 110)}, "レッスン数：1", "最高：120.00 打鍵/分（2024/5/1）",
                    "最近1回の平均：120.00 打鍵/分、正確率 91.67%"},
        // Best 250 on 5/2, the earlier of two equal bests; the mean of 3 lessons.
        FiguresCase{"three_lessons_earliest_best",
                    {lesson(200, 200), lesson(250, 240, kMay1 + kDay), lesson(250, 250, kMay1 + 2 * kDay)},
                    "レッスン数：3", "最高：250.00 打鍵/分（2024/5/2）",
                    "最近3回の平均：233.33 打鍵/分、正確率 98.67%"},
        // The last ten: 120..210, mean 165; accuracy eight of 100 % and two of 50 %: 90 %.
        FiguresCase{"the_last_ten_of_twelve", twelveLessons(), "レッスン数：12",
                    "最高：210.00 打鍵/分（2024/5/12）", "最近10回の平均：165.00 打鍵/分、正確率 90.00%"},
        // A lesson cut short: 30 keys in 15 s are 120 a minute.
        FiguresCase{"a_short_lesson_per_minute", {lesson(30, 15, kMay1, 3, 150)}, "レッスン数：1",
                    "最高：120.00 打鍵/分（2024/5/1）", "最近1回の平均：120.00 打鍵/分、正確率 50.00%"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(LessonRow, GivesTheListsSixColumns)
{
    const LessonRow row = lessonRow(lesson(120, 110));
    EXPECT_EQ(row, (LessonRow{"2024/05/01 14:03", "120", "110", "10", "120.00", "91.67%"}));
    // With no key typed there is nothing to divide by, and the accuracy is given as 0.00 %.
    EXPECT_EQ(lessonRow(lesson(0, 0)), (LessonRow{"2024/05/01 14:03", "0", "0", "0", "0.00", "0.00%"}));
    EXPECT_EQ(lessonRow(lesson(32767, 32767)),
              (LessonRow{"2024/05/01 14:03", "32767", "32767", "0", "32767.00", "100.00%"}));
}

TEST(LessonRow, WritesTheLocalTimeTheLessonEndedWith)
{
    // The same instant with the offset of New York in summer and of UTC; a
    // single-digit month, day, hour and minute padded.
    EXPECT_EQ(listDateTime({kMay1, -240}), "2024/05/01 01:03");
    EXPECT_EQ(listDateTime({kMay1, 0}), "2024/05/01 05:03");
    EXPECT_EQ(listDateTime({kMay1 - 4 * 3600, 0}), "2024/05/01 01:03");
    // Twenty hours later it is 01:03 UTC on 2 May, and the offset of nine hours makes it 10:03.
    EXPECT_EQ(listDateTime({kMay1 + 20 * 3600, 540}), "2024/05/02 10:03");
    EXPECT_EQ(listDateTime({0, 0}), "1970/01/01 00:00");
}

TEST(ChartSeries, GivesTheNoticeInsteadOfAChartBelowTwoLessons)
{
    // A line needs two points, so neither an empty list nor a single lesson gives a chart. The
    // notice depends on how many lessons there are.
    for (std::size_t n : {0u, 1u}) {
        const std::vector<LessonRecord> lessons(n, lesson(100, 90));
        const ChartSeries chart = chartSeries(lessons);
        EXPECT_EQ(chart.notice, chartNotice(static_cast<int>(n)));
        EXPECT_FALSE(chart.notice.empty());
        EXPECT_TRUE(chart.keysPerMinuteValues.empty());
        EXPECT_TRUE(chart.dates.empty());
    }
}

TEST(ChartSeries, HoldsEveryLessonOldestFirstWithItsTicksAndDates)
{
    const std::vector<LessonRecord> lessons{lesson(120, 110), lesson(234, 230, kMay1 + kDay),
                                            lesson(180, 171, kMay1 + 2 * kDay)};
    const ChartSeries chart = chartSeries(lessons);
    EXPECT_TRUE(chart.notice.empty());
    EXPECT_EQ(chart.keysPerMinute, keysPerMinuteAxis(lessons));
    EXPECT_EQ(chart.accuracy, accuracyAxis(lessons));
    // Speeds are whole hundredths of a key per minute: 120 keys in a minute are 12000.
    EXPECT_EQ(chart.keysPerMinuteValues, (std::vector<int>{12000, 23400, 18000}));
    // Accuracies are hundredths of a percent, rounded: 110 of 120 is 9167, 230 of 234 is 9829 and
    // 171 of 180 is 9500.
    EXPECT_EQ(chart.accuracyValues, (std::vector<int>{9167, 9829, 9500}));
    ASSERT_EQ(chart.keysPerMinuteTicks.size(), axisTicks(chart.keysPerMinute).size());
    EXPECT_EQ(chart.keysPerMinuteTicks.front(), (Tick{0, "0"}));
    // The last tick has to sit on the axis maximum, so that the top of the chart carries a label.
    EXPECT_EQ(chart.keysPerMinuteTicks.back().value, chart.keysPerMinute.max);
    EXPECT_EQ(chart.keysPerMinuteTicks.back().label, keysPerMinuteTickLabel(chart.keysPerMinute.max));
    EXPECT_EQ(chart.accuracyTicks.back(), (Tick{10000, "100%"}));
    EXPECT_EQ(chart.dates, dateTicks(lessons));
    ASSERT_FALSE(chart.dates.empty());
    EXPECT_EQ(chart.dates.front(), (DateTick{0, "5/1"}));
}

struct PixelCase {
    int lesson, lessons, left, width, x;
};
class ChartX : public ::testing::TestWithParam<PixelCase> {};
TEST_P(ChartX, PutsTheFirstLessonLeftAndTheLastOnTheRightEdge)
{
    // The lessons are spread over width - 1 steps, because the last pixel column is left + width -
    // 1. Lesson 1 of 2 from 44 with width 464 lands on 44 + 463 = 507.
    const PixelCase& c = GetParam();
    EXPECT_EQ(chartX(c.lesson, c.lessons, c.left, c.width), c.x);
}
// Lesson 5000 of 10 000 lies at 5000 * 695 / 9999 = 347.5 and a little more, so 348 from the left.
// A single lesson leaves no gap to divide by and goes to the left edge.
INSTANTIATE_TEST_SUITE_P(Records, ChartX,
                         ::testing::Values(PixelCase{0, 2, 44, 464, 44}, PixelCase{1, 2, 44, 464, 507},
                                           // 463 / 2 = 231.5, half up
                                           PixelCase{1, 3, 44, 464, 276}, PixelCase{2, 3, 44, 464, 507},
                                           // 10 000 lessons across 696 device pixels (scale 1.5)
                                           PixelCase{5000, 10000, 66, 696, 66 + 348},
                                           PixelCase{9999, 10000, 66, 696, 761},
                                           // beyond the ends: held there
                                           PixelCase{-1, 3, 10, 100, 10}, PixelCase{7, 3, 10, 100, 109},
                                           PixelCase{0, 1, 10, 100, 10}));

TEST(ChartY, PutsTheAxisMinimumOnTheBottomRowAndItsMaximumOnTheTop)
{
    const Axis axis{0, 25000, 5000};
    // Rows count downwards: 132 rows from 22 end at 22 + 131 = 153, where the minimum belongs.
    EXPECT_EQ(chartY(0, axis, 22, 132), 153);
    EXPECT_EQ(chartY(25000, axis, 22, 132), 22);
    // 5000 of 25000 up 131 pixels: 26.2 -> 26
    EXPECT_EQ(chartY(5000, axis, 22, 132), 153 - 26);
    // 12500: 65.5 -> 66, half up
    EXPECT_EQ(chartY(12500, axis, 22, 132), 153 - 66);
    // Values outside the axis are held at its nearer end, so nothing is drawn beyond the chart.
    EXPECT_EQ(chartY(-10, axis, 22, 132), 153);
    EXPECT_EQ(chartY(40000, axis, 22, 132), 22);
    // An axis need not begin at zero: 9500 is halfway from 9000 to 10000, so 50 of the 100 steps
    // up from the bottom row.
    const Axis accuracy{9000, 10000, 200};
    EXPECT_EQ(chartY(9500, accuracy, 0, 101), 50);
    EXPECT_EQ(chartY(8000, accuracy, 0, 101), 100);
}

TEST(RecordsView, ShowsOnlyTheChosenModesLessons)
{
    // The lessons of modes 1 and 6 are faster than both of mode 3. Either of them slipping in
    // would change the best, the average and the count.
    const std::vector<LessonRecord> records{lesson(300, 300, kMay1, 1), lesson(120, 110, kMay1 + kDay, 3),
                                            lesson(100, 99, kMay1 + 2 * kDay, 3), lesson(500, 1, kMay1, 6)};
    const RecordsView view = recordsView(records, 3);
    EXPECT_EQ(view.mode, 3);
    EXPECT_EQ(view.summary.lessons, 2);
    EXPECT_EQ(view.lessons, "レッスン数：2");
    EXPECT_EQ(view.best, "最高：120.00 打鍵/分（2024/5/2）");
    // The mean is taken from accuracies already rounded to hundredths: 9167 and 9900 give 9533.5,
    // which goes up to 95.34 %. Averaging the exact fractions would give 95.33 %.
    EXPECT_EQ(view.average, "最近2回の平均：110.00 打鍵/分、正確率 95.34%");
    // The chart keeps the oldest lesson first, while the rows below run the other way.
    EXPECT_EQ(view.chart.keysPerMinuteValues, (std::vector<int>{12000, 10000}));
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0][1], "100"); // newest first
    EXPECT_EQ(view.rows[1][1], "120");
    // A mode without lessons still gets a full view, with zero lessons, no rows and the chart's
    // notice.
    const RecordsView none = recordsView(records, 2);
    EXPECT_EQ(none.summary.lessons, 0);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.chart.notice, chartNotice(0));
}

TEST(RecordsView, ListsTheLastLessonsNewestFirstUpToItsLimit)
{
    std::vector<LessonRecord> records;
    // Each lesson has one key more than the one before, so the number typed tells which lesson a
    // row shows.
    for (int i = 0; i < kListedLessons + 50; ++i) records.push_back(lesson(i + 1, i + 1, kMay1 + i * 60));
    const RecordsView view = recordsView(records, 3);
    ASSERT_EQ(view.rows.size(), static_cast<std::size_t>(kListedLessons));
    EXPECT_EQ(view.rows.front()[1], std::to_string(kListedLessons + 50));
    // The 50 oldest lessons, with 1 to 50 keys, fall off the list, so its last row is the one with
    // 51.
    EXPECT_EQ(view.rows.back()[1], "51");
    // The limit holds for the list alone; the summary and the chart take in every lesson.
    EXPECT_EQ(view.summary.lessons, kListedLessons + 50);
    EXPECT_EQ(view.chart.keysPerMinuteValues.size(), static_cast<std::size_t>(kListedLessons + 50));
}

TEST(RecordsView, ColoursEveryKeyByItsShareAndTellsItsMisses)
{
    // 99 misses in the mode: a 7 + A 1 on the A key (8.1 %: from 5 %), space
    // 40, "|" 20 with Shift and "\" 2 on the ¥ key (22 %), 1 on the colon
    // key (1.0 %: under 2 %), "z" 28 in another lesson; and "q" 50 in another
    // mode, which counts for nothing here.
    LessonRecord first = lesson(200, 130);
    miss(first, 'a', 7);
    miss(first, 'A', 1);
    miss(first, ' ', 40);
    miss(first, '|', 20);
    miss(first, '\\', 2);
    miss(first, ':', 1);
    LessonRecord second = lesson(200, 172, kMay1 + kDay);
    miss(second, 'z', 28);
    LessonRecord other = lesson(200, 150, kMay1, 4);
    miss(other, 'q', 50);
    const std::vector<LessonRecord> records{first, second, other};
    const RecordsView view = recordsView(records, 3);

    const auto key = [&](std::string_view name) { return view.keys[static_cast<std::size_t>(keyNamed(name))]; };
    EXPECT_EQ(key("A"), (KeyView{8, 3, true, "ミス 8回（A：1回、a：7回）"}));
    EXPECT_EQ(key("Space"), (KeyView{40, 5, true, "ミス 40回（スペース：40回）"}));
    EXPECT_EQ(key("Yen"), (KeyView{22, 5, true, "ミス 22回（\\：2回、|：20回）"}));
    EXPECT_EQ(key("Z"), (KeyView{28, 5, true, "ミス 28回（z：28回）"}));
    // One miss of 99 is enough for step 1; step 0 is for keys without a miss.
    EXPECT_EQ(key("Colon"), (KeyView{1, 1, true, "ミス 1回（:：1回）"}));
    // Q types a character, so it stays active and its tip says zero. The 50 misses of mode 4 do
    // not show.
    EXPECT_EQ(key("Q"), (KeyView{0, 0, true, "ミス 0回"}));
    EXPECT_EQ(key("Ro"), (KeyView{0, 0, true, "ミス 0回"}));
    // A key that types no character is inactive and has no tip, unlike one that merely has no
    // misses.
    EXPECT_EQ(key("ShiftLeft"), (KeyView{0, 0, false, ""}));
    EXPECT_EQ(key("F1"), (KeyView{0, 0, false, ""}));
    // The keypad's digits are charged to the main block.
    EXPECT_FALSE(key("Numpad7").active);
    std::int64_t all = 0;
    for (const KeyView& k : view.keys) all += k.misses;
    // The sum over all keys equals the misses put in, so none is dropped or charged to two keys.
    EXPECT_EQ(all, 99);
}

} // namespace
} // namespace vorantel
