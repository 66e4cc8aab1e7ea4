// The clock counts 600 ticks from the first key: each tick shows the speed
// over the ticks alone and the remaining time, red below five seconds, and
// the tick that reaches zero ends the lesson exactly once.
#include "LessonFixture.h"

#include "lesson/Report.h"

namespace vorantel::testing {
namespace {

using LessonClock = LessonTest;

TEST_F(LessonClock, FirstTickAfterOneCorrectKeyShows600)
{
    startWithPrompt("ab");
    lesson.keyPress('a');
    // One tick is a tenth of a second, so one correct key gives 1 * 600 / 1 = 600.00, and the 599
    // tenths left are shown as 59 and 9 in separate labels.
    lesson.tick();
    EXPECT_EQ(shown(Label::lblSpeed), "600.00");
    EXPECT_EQ(shown(Label::lblTime), "59");
    EXPECT_EQ(shown(Label::lbltimePoint), "．");
    EXPECT_EQ(shown(Label::lblTime2), "9");
    EXPECT_EQ(display.colour(Label::lblTime), kWhite);
}

TEST_F(LessonClock, FirstTickAfterAMissShowsZero)
{
    startWithPrompt("ab");
    // A miss starts the clock too, but the speed is worked out from correct keys only.
    lesson.keyPress('z');
    lesson.tick();
    EXPECT_EQ(shown(Label::lblSpeed), "0.00");
}

TEST_F(LessonClock, NoTickBeforeTheFirstKey)
{
    startWithPrompt("ab");
    // Ticks that arrive while the lesson is still Armed are ignored and take nothing off the time.
    ticks(5);
    EXPECT_EQ(lesson.remainTenths(), 600);
    EXPECT_EQ(shown(Label::lblTime), "60");
}

TEST_F(LessonClock, FiveSecondsStayWhiteAndFourPointNineTurnsRed)
{
    startWithPrompt("ab");
    lesson.keyPress('a');
    // 600 - 550 leaves 50 tenths, exactly 5.0 and still white; the next tick leaves 49, the first
    // red value.
    ticks(550);
    EXPECT_EQ(shown(Label::lblTime) + shown(Label::lbltimePoint) + shown(Label::lblTime2), "5．0");
    for (const Label label : {Label::lblTime, Label::lbltimePoint, Label::lblTime2}) {
        EXPECT_EQ(display.colour(label), kWhite);
    }
    lesson.tick();
    EXPECT_EQ(shown(Label::lblTime) + shown(Label::lbltimePoint) + shown(Label::lblTime2), "4．9");
    for (const Label label : {Label::lblTime, Label::lbltimePoint, Label::lblTime2}) {
        EXPECT_EQ(display.colour(label), kRed);
    }
}

TEST_F(LessonClock, The600thTickEndsTheLessonAndShowsTheReport)
{
    startWithPrompt("abcdef");
    lesson.keyPress('a');
    lesson.keyPress('x'); // charged to "b"
    lesson.keyPress(' '); // charged to "b"
    // One tick short of the end: a tenth remains, and no report may have been shown yet.
    ticks(599);
    EXPECT_TRUE(shell.reports.empty());
    EXPECT_EQ(lesson.state(), LessonState::Running);

    // Begins as false, so the check fails if the result is never shown as well as if the clock
    // still runs at that moment.
    bool clockOffWhileShown = false;
    shell.onResult = [&] { clockOffWhileShown = !display.clockRunning(); };
    // Drops the cues of the three keys so that only the closing cue remains to compare.
    sound.requests.clear();
    lesson.tick();

    EXPECT_EQ(shown(Label::lblTime) + shown(Label::lbltimePoint) + shown(Label::lblTime2), "0．0");
    EXPECT_EQ(display.colour(Label::lblTime2), kRed);
    EXPECT_EQ(shown(Label::lblMessage), "終了!");
    EXPECT_FALSE(display.clockRunning());
    EXPECT_TRUE(clockOffWhileShown);
    EXPECT_TRUE(everythingEnabled(true));
    EXPECT_EQ(sound.requests, (std::vector<int>{3}));
    ASSERT_EQ(shell.reports.size(), 1u);
    // Both misses fell while "b" was expected, so the report names that character once with a
    // count of 2.
    EXPECT_EQ(shell.reports[0], "b：2回　");
    EXPECT_EQ(lesson.state(), LessonState::Over);
    EXPECT_EQ(shown(Label::lblTxt), "bcdef") << "the last prompt stays";
    // One correct key over all 600 ticks: 1 * 600 / 600.
    EXPECT_EQ(shown(Label::lblSpeed), "1.00");

    // Over: keys are not counted and the clock never restarts below zero.
    lesson.keyPress('b');
    ticks(10);
    EXPECT_EQ(lesson.typeCount(), 3);
    EXPECT_EQ(lesson.remainTenths(), 0);
    EXPECT_EQ(shell.reports.size(), 1u);
    EXPECT_FALSE(display.clockRunning());
}

TEST_F(LessonClock, ALessonWithoutACorrectKeyEndsAtZeroSpeed)
{
    startWithPrompt("a");
    lesson.keyPress('b');
    ticks(600);
    EXPECT_EQ(shown(Label::lblSpeed), "0.00");
    EXPECT_EQ(shell.reports.size(), 1u);
}

TEST_F(LessonClock, APausedClockDoesNotCountTowardTheSpeed)
{
    startWithPrompt("abc");
    lesson.keyPress('a');
    ticks(10);
    EXPECT_EQ(shown(Label::lblSpeed), "60.00");
    // A tick that still arrives while the Esc question holds the clock is ignored.
    shell.onQuestion = [&] { ticks(100); };
    lesson.keyPress(27);
    EXPECT_EQ(lesson.elapsedTicks(), 10);
    lesson.tick();
    EXPECT_EQ(shown(Label::lblSpeed), "54.55"); // 1 / 1.1 s * 60
    // Only 11 ticks have counted, 10 before the question and 1 after it, hence 600 - 11; the 100
    // sent during the question are lost.
    EXPECT_EQ(lesson.remainTenths(), 589);
    ticks(589);
    EXPECT_EQ(lesson.elapsedTicks(), 600) << "a paused lesson still lasts 600 ticks";
    EXPECT_EQ(lesson.state(), LessonState::Over);
}

TEST_F(LessonClock, TheQuitCommandLeavesTheClockRunningAndTheLessonCanEndMeanwhile)
{
    startWithPrompt("abc");
    lesson.keyPress('a');
    ticks(590);
    // Unlike Esc, quit does not pause the clock, so the ten ticks sent while the question is open
    // complete the 600 and end the lesson.
    shell.onQuestion = [&] {
        EXPECT_TRUE(display.clockRunning());
        ticks(10);
    };
    shell.answers = {false};
    lesson.quit();
    EXPECT_EQ(lesson.state(), LessonState::Over);
    EXPECT_EQ(shell.reports.size(), 1u);
    // The answer No keeps the program open, even though the lesson ended in the meantime.
    EXPECT_FALSE(shell.ended);
}

TEST_F(LessonClock, EndCommandEndsTheProgramAtOnce)
{
    // Unlike quit and Esc, this path asks no question.
    lesson.endProgram();
    EXPECT_TRUE(shell.ended);
    EXPECT_EQ(shell.questions, 0);
}

// The expected text is correct * 600 / ticks, since a tick is a tenth of a second and the speed is
// per minute.
struct SpeedCase {
    int correct, ticks;
    const char* text;
};

class SpeedFormat : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedFormat, TwoDecimalsHalvesAwayFromZero)
{
    const SpeedCase c = GetParam();
    EXPECT_EQ(formatSpeed(c.correct, c.ticks), c.text) << c.correct << "/" << c.ticks;
}

// 3 keys in 64 ticks give exactly 28.125, which must become 28.13 where rounding to even would
// give 28.12. 32767 keys in one tick give 19660200, which shows that the product is not confined
// to 16 bits.
INSTANTIATE_TEST_SUITE_P(Lesson, SpeedFormat,
                         ::testing::Values(SpeedCase{1, 1, "600.00"}, SpeedCase{0, 1, "0.00"},
                                           SpeedCase{0, 600, "0.00"}, SpeedCase{7, 48, "87.50"},
                                           SpeedCase{1, 64, "9.38"}, SpeedCase{3, 64, "28.13"},
                                           SpeedCase{1, 7, "85.71"}, SpeedCase{2, 3, "400.00"},
                                           SpeedCase{1, 600, "1.00"}, SpeedCase{1, 599, "1.00"},
                                           SpeedCase{32767, 1, "19660200.00"}, SpeedCase{5, 6, "500.00"},
                                           SpeedCase{1, 11, "54.55"}));

} // namespace
} // namespace vorantel::testing
