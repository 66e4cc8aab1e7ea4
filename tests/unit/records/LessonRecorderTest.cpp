// Only a lesson that reaches its end is recorded, with what was typed and
// missed, handed to the writer before the result window opens; a lesson
// left by Start over or by the quit question leaves no record.
#include "records/LessonRecorder.h"
#include "records/RecordStore.h"
#include "records/RecordWriter.h"
#include "support/records/MemoryRecordsFile.h"
#include "unit/lesson/LessonFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vorantel::testing {
namespace {

constexpr Timestamp kEnd{1767225600, 9 * 60}; // 2026-01-01T09:00:00+09:00

class LessonRecorderTest : public LessonTest {
protected:
    MemoryDisk disk;
    MemoryRecordsFile file{disk};
    RecordStore store{file};
    RecordWriter writer{store, [](const StoreOutcome&) {}};
    LessonRecorder recorder{writer, [] { return kEnd; }};

    void SetUp() override { lesson.setLog(&recorder); }

    std::vector<LessonRecord> kept()
    {
        writer.waitIdle();
        return store.load().records;
    }
};

TEST_F(LessonRecorderTest, ALessonThatEndsIsKeptWithItsCountsAndMisses)
{
    lesson.chooseMode(5);
    startWithPrompt("123");
    for (const char key : std::string("1x2y3")) lesson.keyPress(key);
    std::size_t queuedWhenResultOpened = 99;
    shell.onResult = [&] { queuedWhenResultOpened = writer.written() + writer.lost(); };
    ticks(kLessonTenths);

    const auto records = kept();
    ASSERT_EQ(records.size(), 1u);
    const LessonRecord& record = records[0];
    EXPECT_EQ(record.finishedAt, kEnd);
    EXPECT_EQ(record.mode, 5);
    EXPECT_EQ(record.typed, 5);
    EXPECT_EQ(record.correct, 3);
    EXPECT_EQ(record.missed, 2);
    EXPECT_EQ(record.tenths, kLessonTenths);
    // Misses are charged to the character that was expected: "2" and "3".
    EXPECT_EQ(record.misses['2' - LessonRecord::kFirstCode], 1);
    EXPECT_EQ(record.misses['3' - LessonRecord::kFirstCode], 1);
    EXPECT_EQ(record.misses['x' - LessonRecord::kFirstCode], 0);
    // The result window opened without waiting for the disk: the record was
    // at most queued then (the writer's thread may or may not have begun).
    EXPECT_LE(queuedWhenResultOpened, 1u);
    ASSERT_EQ(shell.reports.size(), 1u);
}

TEST_F(LessonRecorderTest, ALessonLeftBeforeItsEndLeavesNoRecord)
{
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Start over while it runs", [this] { lesson.startOver(); }},
        {"the quit question answered No, then Start over",
         [this] {
             shell.answers = {false};
             lesson.quit();
             lesson.startOver();
         }},
        {"the quit question answered Yes",
         [this] {
             shell.answers = {true};
             lesson.quit();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        startWithPrompt("abc");
        lesson.keyPress('a');
        ticks(kLessonTenths - 1);
        way.leave();
        EXPECT_TRUE(kept().empty());
        EXPECT_TRUE(shell.reports.empty());
        if (shell.ended) break; // the program is gone
    }
}

TEST_F(LessonRecorderTest, EveryLessonThatEndsIsKeptInTurn)
{
    for (int mode = kFirstMode; mode <= kLastMode; ++mode) {
        lesson.chooseMode(mode);
        lesson.start();
        lesson.keyPress('a'); // the clock starts at the first key
        ticks(kLessonTenths);
    }
    const auto records = kept();
    ASSERT_EQ(records.size(), 6u);
    for (int mode = kFirstMode; mode <= kLastMode; ++mode) {
        EXPECT_EQ(records[static_cast<std::size_t>(mode - 1)].mode, mode);
        EXPECT_EQ(records[static_cast<std::size_t>(mode - 1)].typed, 1);
    }
}

} // namespace
} // namespace vorantel::testing
