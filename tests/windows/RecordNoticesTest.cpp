// The records' notices are told once per kind of trouble in a run: a second
// lost record, a damaged file found again, a file unreadable again add
// nothing; an outcome of two kinds, one told already, tells the new one only;
// what waits is shown in one box and counts as told from then on.
#include "win32/PlayerRecords.h"

#include <gtest/gtest.h>

namespace vorantel::win32 {
namespace {

StoreOutcome lost()
{
    StoreOutcome outcome;
    outcome.recordLost = true;
    return outcome;
}

StoreOutcome damaged(Damage damage, std::string aside = "records.dat.broken-20240501T050322Z")
{
    StoreOutcome outcome;
    outcome.damage = damage;
    outcome.setAsideAs = std::move(aside);
    return outcome;
}

StoreOutcome unreadable()
{
    StoreOutcome outcome;
    outcome.readFailed = true;
    return outcome;
}

TEST(RecordNotices, NothingToTellAddsNothing)
{
    RecordNotices notices;
    EXPECT_FALSE(notices.add(StoreOutcome{}));
    EXPECT_FALSE(notices.waiting());
}

TEST(RecordNotices, ALostRecordIsToldOnceARun)
{
    RecordNotices notices;
    ASSERT_TRUE(notices.add(lost()));
    EXPECT_FALSE(notices.add(lost())) << "a second while the first waits";
    EXPECT_EQ(notices.take(), noticeText(lost()));
    EXPECT_FALSE(notices.waiting());
    EXPECT_FALSE(notices.add(lost())) << "again after it was shown";
    EXPECT_FALSE(notices.waiting());
}

TEST(RecordNotices, EachKindIsToldOnce)
{
    RecordNotices notices;
    ASSERT_TRUE(notices.add(damaged(Damage::BadEntry)));
    EXPECT_EQ(notices.take(), noticeText(damaged(Damage::BadEntry)));
    EXPECT_FALSE(notices.add(damaged(Damage::NotOurs, "")));
    ASSERT_TRUE(notices.add(unreadable()));
    ASSERT_TRUE(notices.add(lost()));
    EXPECT_EQ(notices.take(), noticeText(unreadable()) + "\r\n\r\n" + noticeText(lost()));
    EXPECT_FALSE(notices.add(unreadable()));
    EXPECT_FALSE(notices.add(lost()));
}

TEST(RecordNotices, AnOutcomeOfTwoKindsTellsTheNewOneOnly)
{
    RecordNotices notices;
    ASSERT_TRUE(notices.add(damaged(Damage::BadHeader, "")));
    notices.take();
    // The damaged file could not be set aside, and this lesson's record is
    // lost with it: the damage was told already.
    StoreOutcome both = damaged(Damage::BadHeader, "");
    both.recordLost = true;
    ASSERT_TRUE(notices.add(both));
    EXPECT_EQ(notices.take(), noticeText(lost()));
}

TEST(RecordNotices, AnOutcomeOfTwoNewKindsTellsBothInOneText)
{
    RecordNotices notices;
    StoreOutcome both = damaged(Damage::NewerVersion, "");
    both.recordLost = true;
    ASSERT_TRUE(notices.add(both));
    const std::string text = notices.take();
    EXPECT_EQ(text, noticeText(both));
    EXPECT_NE(text.find("新しい版"), std::string::npos);
    EXPECT_NE(text.find("このレッスンの成績を保存できませんでした"), std::string::npos);
}

TEST(RecordNotices, TroublesOfAnOutcome)
{
    EXPECT_EQ(troublesOf(StoreOutcome{}), 0U);
    EXPECT_EQ(troublesOf(lost()), unsigned{kRecordLost});
    EXPECT_EQ(troublesOf(unreadable()), unsigned{kFileUnreadable});
    EXPECT_EQ(troublesOf(damaged(Damage::Truncated)), unsigned{kFileDamaged});
}

} // namespace
} // namespace vorantel::win32
