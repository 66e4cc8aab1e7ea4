// A lesson clock driven by a timer that fires late or early still ends its
// 600 ticks 60 seconds of running clock after the first key: ticks are due
// from the moment the clock was switched on, so no lateness adds up, and a
// pause while the clock is off adds only its own length (and the unfinished
// tick it interrupted, which the clock starts afresh).
#include "LessonFixture.h"

#include "lesson/TickSchedule.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace vorantel::testing {
namespace {

constexpr std::int64_t kMs = 1000;
constexpr std::int64_t kSecond = 1000 * kMs;
constexpr std::int64_t kInterval = 100 * kMs;
constexpr std::int64_t kJitter = 16 * kMs; // Windows' timers: a 15.6 ms system clock
constexpr std::int64_t kTolerance = 100 * kMs;

// The front end's timer as a model: armed for the schedule's next deadline,
// it fires up to kJitter early or late; on every firing the due ticks run and
// the timer is armed again. The clock follows the display's tmrStart flag.
class TimerModel {
public:
    TimerModel(Lesson& lesson, const FakeDisplay& display, std::uint32_t seed)
        : lesson_(lesson), display_(display), jitter_(seed)
    {}

    std::int64_t now = 0;

    // Switches the schedule on or off as the lesson left tmrStart.
    void follow()
    {
        const bool on = display_.clockRunning();
        if (on && !schedule.running()) {
            schedule.start(now);
            arm();
        } else if (!on && schedule.running()) {
            schedule.stop();
            armed_ = false;
        }
    }

    // Lets the timer fire until model time reaches until or the lesson is over.
    void runUntil(std::int64_t until)
    {
        while (armed_ && fireAt_ <= until && lesson_.state() != LessonState::Over) {
            now = fireAt_;
            fire();
        }
        if (lesson_.state() != LessonState::Over) {
            now = std::max(now, until);
        }
    }

    void runToEnd() { runUntil(200 * kSecond); }

    TickSchedule schedule{kInterval};
    int firings = 0;
    std::int64_t lastTickAt = 0;

private:
    void arm()
    {
        std::uniform_int_distribution<std::int64_t> offset(-kJitter, kJitter);
        // A timer never fires before it was armed; Windows waits at least 10 ms.
        fireAt_ = now + std::max<std::int64_t>(10 * kMs, schedule.untilNextTick(now) + offset(jitter_));
        armed_ = true;
    }

    void fire()
    {
        ++firings;
        armed_ = false;
        const std::uint64_t run = schedule.run();
        for (std::int64_t due = schedule.dueTicks(now); due > 0; --due) {
            if (!schedule.running() || schedule.run() != run) break;
            lesson_.tick();
            lastTickAt = now;
            follow();
        }
        if (schedule.running() && !armed_) arm();
    }

    Lesson& lesson_;
    const FakeDisplay& display_;
    std::mt19937 jitter_;
    bool armed_ = false;
    std::int64_t fireAt_ = 0;
};

class TickScheduleModel : public LessonTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(TickScheduleModel, SixHundredTicksEndSixtySecondsAfterTheFirstKey)
{
    TimerModel timer(lesson, display, GetParam());
    startWithPrompt("abcdefghijklmnopqrstuvwxyz");
    timer.now = 5 * kSecond; // Start was clicked a while before the first key
    const std::int64_t firstKey = timer.now;
    lesson.keyPress('a');
    timer.follow();
    timer.runToEnd();

    ASSERT_EQ(lesson.state(), LessonState::Over);
    EXPECT_EQ(lesson.elapsedTicks(), kLessonTenths);
    EXPECT_NEAR(static_cast<double>(timer.lastTickAt - firstKey), 60.0 * kSecond, kTolerance);
    // The timer was re-armed between ticks and fired for every one at least.
    EXPECT_GE(timer.firings, kLessonTenths - kLessonTenths / 10);
    EXPECT_EQ(shell.reports.size(), 1U);
}

TEST_P(TickScheduleModel, TenSecondsOfEscPauseAddTheirLengthAndNoTick)
{
    TimerModel timer(lesson, display, GetParam());
    startWithPrompt("abcdefghijklmnopqrstuvwxyz");
    const std::int64_t firstKey = timer.now;
    lesson.keyPress('a');
    timer.follow();
    timer.runUntil(firstKey + 30 * kSecond + 37 * kMs); // Esc comes between two ticks

    constexpr std::int64_t kPause = 10 * kSecond;
    int remainWhenAsked = -1;
    shell.onQuestion = [&] {
        timer.follow(); // Esc switched the clock off before asking
        remainWhenAsked = lesson.remainTenths();
        timer.runUntil(timer.now + kPause);
        EXPECT_EQ(lesson.remainTenths(), remainWhenAsked);
    };
    shell.answers = {false};
    const std::int64_t escAt = timer.now;
    const std::int64_t ticksBeforeEsc = lesson.elapsedTicks();
    lesson.keyPress(static_cast<std::int32_t>(kEsc));
    timer.follow();
    timer.runToEnd();

    ASSERT_EQ(lesson.state(), LessonState::Over);
    EXPECT_EQ(lesson.elapsedTicks(), kLessonTenths);
    EXPECT_GT(remainWhenAsked, 0);
    // Switched on again, the clock starts its tick afresh, as a restarted
    // timer does: the part of the tick that had run when Esc came is lost,
    // and nothing else.
    const std::int64_t lostPart = escAt - firstKey - ticksBeforeEsc * kInterval;
    EXPECT_GE(lostPart, 0);
    EXPECT_LT(lostPart, kInterval);
    EXPECT_NEAR(static_cast<double>(timer.lastTickAt - firstKey - kPause - lostPart), 60.0 * kSecond,
                static_cast<double>(kJitter + 10 * kMs));
    EXPECT_NEAR(static_cast<double>(timer.lastTickAt - firstKey - kPause), 60.0 * kSecond, kTolerance + kInterval);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TickScheduleModel, ::testing::Values(1U, 7U, 42U, 2026U, 65535U, 31337U));

TEST(TickSchedule, TicksAreDueFromSwitchOnNotFromTheLastTick)
{
    struct Case {
        std::int64_t now;
        std::int64_t due;
        std::int64_t untilNext;
    };
    // Switched on at 1000 µs; each row is one firing, in order.
    const Case cases[] = {
        {50 * kMs, 0, 51 * kMs},   // early: nothing due yet
        {116 * kMs, 1, 85 * kMs},  // 15 ms late: the next deadline is not moved
        {301 * kMs, 2, 100 * kMs}, // a firing missed: both due ticks at once
        {301 * kMs, 0, 100 * kMs}, // taken ticks are not given twice
        {400 * kMs, 0, 1 * kMs},   {401 * kMs, 1, 100 * kMs},
    };
    TickSchedule schedule(kInterval);
    schedule.start(1 * kMs);
    for (const Case& c : cases) {
        EXPECT_EQ(schedule.dueTicks(c.now), c.due) << "at " << c.now;
        EXPECT_EQ(schedule.untilNextTick(c.now), c.untilNext) << "at " << c.now;
    }
}

TEST(TickSchedule, OffGivesNoTicksAndStartingAgainCountsFromThen)
{
    TickSchedule schedule(kInterval);
    EXPECT_EQ(schedule.dueTicks(10 * kSecond), 0);
    EXPECT_EQ(schedule.untilNextTick(10 * kSecond), -1);

    schedule.start(0);
    const std::uint64_t firstRun = schedule.run();
    schedule.start(50 * kMs); // already running: keeps its phase
    EXPECT_EQ(schedule.dueTicks(100 * kMs), 1);
    EXPECT_EQ(schedule.run(), firstRun);

    schedule.stop();
    EXPECT_FALSE(schedule.running());
    EXPECT_EQ(schedule.dueTicks(5 * kSecond), 0);

    schedule.start(5 * kSecond);
    EXPECT_NE(schedule.run(), firstRun);
    EXPECT_EQ(schedule.dueTicks(5 * kSecond + 99 * kMs), 0);
    EXPECT_EQ(schedule.dueTicks(5 * kSecond + 100 * kMs), 1);
}

TEST(TickSchedule, RefusesAnIntervalOfZero)
{
    EXPECT_THROW(TickSchedule(0), std::invalid_argument);
}

} // namespace
} // namespace vorantel::testing
