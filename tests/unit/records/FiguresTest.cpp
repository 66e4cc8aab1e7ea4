// Keys per minute, accuracy, a mode's best and the average of its last ten
// lessons are whole numbers rounded half up, the same on every build.
#include "records/Figures.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorantel {
namespace {

// Checks the figures derived from lesson records, from one lesson's speed and accuracy up to a
// mode's summary. The helper lesson builds a record from what was typed, how much was correct, the
// duration in tenths of a second, the time and the mode, and works out the misses itself. At its
// default of 600 tenths, one minute, the speed in hundredths is simply the typed count times 100.
// Speeds are kept in hundredths and accuracies in ten-thousandths, and the summary averages these
// already rounded values.
LessonRecord lesson(int typed, int correct, int tenths = 600, std::int64_t at = 1'700'000'000, int mode = 1)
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

// Speed is typed * 60000 / tenths, the 60000 being 600 tenths in a minute times 100 for
// hundredths. So 100 keys in 300 tenths give 20000, shown as 200.00.
struct FigureCase {
    const char* what;
    int typed, correct, tenths;
    int kpm;      // hundredths
    int accuracy; // ten-thousandths
    const char* kpmText;
    const char* percentText;
    const char* ratioText;
};

class DerivedFigures : public ::testing::TestWithParam<FigureCase> {};

// The same accuracy is checked in two notations: 9167 is 91.67% for the percentage and 0.9167 for
// the ratio.
TEST_P(DerivedFigures, AreExactAndRoundedHalfUp)
{
    const FigureCase& c = GetParam();
    const LessonRecord r = lesson(c.typed, c.correct, c.tenths);
    EXPECT_EQ(keysPerMinuteHundredths(r), c.kpm);
    EXPECT_EQ(accuracyTenThousandths(r), c.accuracy);
    EXPECT_EQ(formatHundredths(keysPerMinuteHundredths(r)), c.kpmText);
    EXPECT_EQ(formatPercent(accuracyTenThousandths(r)), c.percentText);
    EXPECT_EQ(formatRatio(accuracyTenThousandths(r)), c.ratioText);
}

// The largest speed, 1966020000, just fits a signed 32-bit int, but doubling it on the way to
// rounding would not, so the intermediate steps need a wider type. At the other end, 1 of 32767
// correct is 0.3 ten-thousandths and rounds to 0.
INSTANTIATE_TEST_SUITE_P(
    Records, DerivedFigures,
    ::testing::Values(
        FigureCase{"nothing_typed_is_zero_accuracy", 0, 0, 600, 0, 0, "0.00", "0.00%", "0.0000"},
        FigureCase{"a_minute_is_the_count", 120, 110, 600, 12000, 9167, "120.00", "91.67%", "0.9167"},
        FigureCase{"all_correct", 250, 250, 600, 25000, 10000, "250.00", "100.00%", "1.0000"},
        FigureCase{"none_correct", 5, 0, 600, 500, 0, "5.00", "0.00%", "0.0000"},
        FigureCase{"half_a_minute_doubles", 100, 99, 300, 20000, 9900, "200.00", "99.00%", "0.9900"},
        // 1 / 7 of a minute... 1 * 60000 / 7 = 8571.43 hundredths
        FigureCase{"thirds_and_sevenths_round", 1, 1, 7, 8571, 10000, "85.71", "100.00%", "1.0000"},
        // 2 * 60000 / 16 = 7500 exactly
        FigureCase{"exact_eighths", 2, 1, 16, 7500, 5000, "75.00", "50.00%", "0.5000"},
        // 3 * 60000 / 80 = 2250; accuracy 2/3 = 6666.67 -> 6667
        FigureCase{"two_thirds_rounds_up", 3, 2, 80, 2250, 6667, "22.50", "66.67%", "0.6667"},
        // 16 * 60000 / 144 = 6666.67 -> 6667; 1/16 = 0.0625 -> 625 exactly
        FigureCase{"half_up_at_the_last_digit", 16, 1, 144, 6667, 625, "66.67", "6.25%", "0.0625"},
        // 32767 * 60000 / 1 = 1966020000
        FigureCase{"largest_counters_shortest_lesson", 32767, 32767, 1, 1966020000, 10000, "19660200.00",
                   "100.00%", "1.0000"},
        // 32767 keys in 3276.7 s: 600 a minute
        FigureCase{"largest_counters_longest_lesson", 32767, 1, 32767, 60000, 0, "600.00", "0.00%", "0.0000"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(LessonsOfMode, KeepsTheModeOldestFirstAndEqualsInTheirOrder)
{
    // The typed counts serve as labels. Two lessons of mode 2 share the time 100, so the expected
    // order 20, 40, 10 needs a sort that keeps equals in place.
    const std::vector<LessonRecord> records{lesson(10, 10, 600, 300, 2), lesson(20, 20, 600, 100, 2),
                                            lesson(30, 30, 600, 200, 1), lesson(40, 40, 600, 100, 2)};
    const auto mode2 = lessonsOfMode(records, 2);
    ASSERT_EQ(mode2.size(), 3u);
    EXPECT_EQ(mode2[0].typed, 20);
    EXPECT_EQ(mode2[1].typed, 40);
    EXPECT_EQ(mode2[2].typed, 10);
    EXPECT_TRUE(lessonsOfMode(records, 6).empty());
}

TEST(Summary, OfNoLessonsHasNoFigures)
{
    // Comparing with a default ModeSummary checks each field the comparison covers, so no best or
    // average may be set from an empty list.
    const ModeSummary summary = summarize({});
    EXPECT_EQ(summary, ModeSummary{});
}

TEST(Summary, OfOneLessonIsThatLesson)
{
    const std::vector<LessonRecord> one{lesson(120, 110, 600, 1714539802)};
    const ModeSummary summary = summarize(one);
    EXPECT_EQ(summary.lessons, 1);
    EXPECT_EQ(summary.bestKeysPerMinute, 12000);
    EXPECT_EQ(summary.bestAt, (Timestamp{1714539802, 540}));
    // The average is divided by the lessons there are, here one, not by a fixed ten.
    EXPECT_EQ(summary.averagedLessons, 1);
    EXPECT_EQ(summary.averageKeysPerMinute, 12000);
    EXPECT_EQ(summary.averageAccuracy, 9167);
}

TEST(Summary, BestIsTheEarliestOfEqualsAndAveragesTakeTheLastTen)
{
    std::vector<LessonRecord> lessons;
    // Twelve lessons typing 100, 110, ..., 190, then 210 twice.
    for (int i = 0; i < 12; ++i) {
        const int typed = i >= 10 ? 210 : 100 + 10 * i;
        // Each lesson has one to three misses, varying with i so the accuracies differ, and times
        // rise by a second from 1000.
        lessons.push_back(lesson(typed, typed - 1 - i % 3, 600, 1000 + i));
    }
    const ModeSummary summary = summarize(lessons);
    EXPECT_EQ(summary.lessons, 12);
    EXPECT_EQ(summary.bestKeysPerMinute, 21000);
    // Lessons 10 and 11 both type 210; the first to reach the best keeps it, hence 1000 + 10.
    EXPECT_EQ(summary.bestAt->utcSeconds, 1010);
    EXPECT_EQ(summary.averagedLessons, 10);
    // The last ten type 120 + 130 + ... + 190 + 210 + 210 = 1660 keys.
    EXPECT_EQ(summary.averageKeysPerMinute, 16600);
    long accuracySum = 0;
    // Starts at index 2 because the first two of the twelve lessons fall outside the last ten.
    for (std::size_t i = 2; i < 12; ++i) accuracySum += accuracyTenThousandths(lessons[i]);
    // Rounds sum / 10 half up in whole numbers: a sum of 98765 gives 197540 / 20 = 9877, where
    // plain division would give 9876.
    EXPECT_EQ(summary.averageAccuracy, (2 * accuracySum + 10) / 20);
    EXPECT_LT(*summary.averageAccuracy, 10000);
}

TEST(Summary, AverageRoundsHalfUp)
{
    // 1.00 and 1.01 keys per minute (60000 / 593 = 101.18): the mean 1.005 is 1.01.
    const std::vector<LessonRecord> lessons{lesson(1, 1, 600, 1), lesson(1, 1, 593, 2)};
    // The two inputs are asserted first, since the test means something only if their sum is odd.
    ASSERT_EQ(keysPerMinuteHundredths(lessons[0]), 100);
    ASSERT_EQ(keysPerMinuteHundredths(lessons[1]), 101);
    // The sum 201 over two lessons is 100.5, which goes up to 101; truncation would give 100.
    EXPECT_EQ(summarize(lessons).averageKeysPerMinute, 101);
}

} // namespace
} // namespace vorantel
