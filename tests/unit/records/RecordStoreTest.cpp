// The store over a file in memory: a writer stopped after any byte of an
// entry loses that entry only; a damaged, cut, newer or foreign file is never
// written to but set aside with every record that could be read kept, and the
// caller told once; a full or read-only disk loses the one record, with one
// notice; two games sharing the file keep each other's records.
#include "records/Crc32.h"
#include "records/RecordStore.h"
#include "support/records/MemoryRecordsFile.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorantel {
namespace {

using testing::MemoryDisk;
using testing::MemoryRecordsFile;
using testing::WriterKilled;
using testing::largestRecord;
using testing::plainRecord;
using testing::seededRecord;

// The store tests run a RecordStore over a MemoryRecordsFile, whose bytes, lock and failures sit
// in a MemoryDisk that the test sets and reads directly. Most build a StoreRig, bring the disk
// into some state (a stopped writer, damaged bytes, no room, a held lock), call load or append,
// and then check both the outcome returned and the raw bytes left. A second store over the same
// disk stands for the next start of the game or for another game. The clock stands still at this
// instant, so the names of files set aside can be compared exactly.
Timestamp fixedNow() { return {1714539802, 540}; }

// The order of the members matters: they are initialised from top to bottom, and file is built
// from disk, then store from file.
struct StoreRig {
    MemoryDisk disk;
    MemoryRecordsFile file{disk};
    RecordStore store{file, fixedNow};

    // Appends count records one by one and returns them for comparison; written(3) stores seeds
    // 100, 101 and 102. A notice from any of these appends fails the test here, before the step it
    // prepares.
    std::vector<LessonRecord> written(int count, std::uint64_t seed = 100)
    {
        std::vector<LessonRecord> records;
        for (int i = 0; i < count; ++i) {
            records.push_back(seededRecord(seed + static_cast<std::uint64_t>(i)));
            EXPECT_FALSE(store.append(records.back()).anythingToTell());
        }
        return records;
    }
};

TEST(RecordStore, ReadsNothingWhereNoFileIsAndMakesNone)
{
    StoreRig rig;
    const LoadResult loaded = rig.store.load();
    EXPECT_TRUE(loaded.records.empty());
    EXPECT_FALSE(loaded.outcome.anythingToTell());
    // No value means no file at all. An empty file or a lone header left by the load would fail
    // here.
    EXPECT_FALSE(rig.disk.file.has_value());
}

TEST(RecordStore, ReadsBackWhatItWroteInOrder)
{
    StoreRig rig;
    const auto records = rig.written(20);
    const LoadResult loaded = rig.store.load();
    EXPECT_EQ(loaded.records, records);
    EXPECT_FALSE(loaded.outcome.anythingToTell());
    // Appending one at a time must give the same bytes as encoding the whole list at once. Later
    // tests rely on this when they compare the disk with encodeRecordsFile.
    EXPECT_EQ(*rig.disk.file, encodeRecordsFile(records));
}

TEST(RecordStore, KeepsTheLargestRecordExactly)
{
    StoreRig rig;
    ASSERT_FALSE(rig.store.append(largestRecord()).anythingToTell());
    EXPECT_EQ(rig.store.load().records, std::vector{largestRecord()});
}

TEST(RecordStore, RefusesARecordNoLessonMakesAndLosesOnlyIt)
{
    StoreRig rig;
    LessonRecord impossible = plainRecord();
    impossible.mode = 0;
    const StoreOutcome outcome = rig.store.append(impossible);
    EXPECT_TRUE(outcome.recordLost);
    // The refusal comes before the disk is touched, so not even a file without records is made.
    EXPECT_FALSE(rig.disk.file.has_value());
}

TEST(RecordStore, AWriterStoppedAfterAnyByteLosesOnlyThatLesson)
{
    const LessonRecord last = largestRecord();
    const std::size_t size = encodeEntry(last).size();
    // The loop ends one short of size: with all its bytes written the entry would be whole and
    // nothing would be lost.
    for (std::size_t stop = 0; stop < size; ++stop) {
        StoreRig rig;
        const auto before = rig.written(3);
        // Set after the three earlier appends, so that the stop falls inside the last entry and
        // not in one of them.
        rig.disk.killAfter = stop;
        EXPECT_THROW(rig.store.append(last), WriterKilled);
        // The exception has to release the lock on its way out, as the system does for a process
        // that ends. If it stayed held, the next store could not cut the tail away.
        ASSERT_FALSE(rig.disk.locked);
        // The next start reads every earlier lesson, and tells nothing.
        RecordStore next(rig.file, fixedNow);
        const LoadResult loaded = next.load();
        ASSERT_EQ(loaded.records, before) << "stopped after " << stop;
        ASSERT_FALSE(loaded.outcome.anythingToTell());
        // The next lesson is kept after them: the cut entry is cut away first.
        const LessonRecord after = plainRecord();
        ASSERT_FALSE(next.append(after).anythingToTell());
        auto expected = before;
        expected.push_back(after);
        ASSERT_EQ(next.load().records, expected);
        // Compared as bytes, so a remnant of the cut entry would show even if the reader stepped
        // over it.
        ASSERT_EQ(*rig.disk.file, encodeRecordsFile(expected));
        // An unfinished last entry does not count as damage: it is mended in place and no copy is
        // set aside.
        ASSERT_TRUE(rig.disk.setAside.empty());
    }
}

struct DamageCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    std::vector<std::uint8_t> (*make)(const std::vector<LessonRecord>& records);
    Damage damage;
    // False where no record can be read from the bytes; the load is then expected to give none and
    // to start an empty file.
    bool keepsRecords;
};

// One wrong bit costs the first record alone. From plainRecord, seed 1 and seed 2 the reader still
// gives seeds 1 and 2, because it finds its way to the entries after the bad one.
std::vector<std::uint8_t> flippedEntry(const std::vector<LessonRecord>& records)
{
    auto file = encodeRecordsFile(records);
    file[kHeaderSize + 10] ^= 0x01; // inside the first entry's payload
    return file;
}

std::vector<std::uint8_t> flippedHeader(const std::vector<LessonRecord>& records)
{
    auto file = encodeRecordsFile(records);
    // Byte 12 is the first of the four check bytes, as newerVersion below writes them. The header
    // no longer matches its check, while the entries behind it are whole and can still be read.
    file[12] ^= 0x01;
    return file;
}

std::vector<std::uint8_t> newerVersion(const std::vector<LessonRecord>&)
{
    // A later version's header (version 2, its check right) and its own data.
    std::vector<std::uint8_t> file = encodeHeader();
    file[8] = 2;
    // The check covers the first twelve bytes and must be taken after the version is changed; with
    // the old one the file would count as a damaged header instead of a newer version.
    const std::uint32_t crc = crc32(std::span(file).first(12));
    // Lowest byte first: i = 0 puts bits 0 to 7 into byte 12, and i = 3 puts bits 24 to 31 into
    // byte 15.
    for (int i = 0; i < 4; ++i) file[12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    file.insert(file.end(), 100, 0x5A);
    return file;
}

// The records are ignored, so a test may call this with an empty list.
std::vector<std::uint8_t> foreign(const std::vector<LessonRecord>&)
{
    const std::string text = "これは別のプログラムのファイルです\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> cutHeader(const std::vector<LessonRecord>&)
{
    auto header = encodeHeader();
    // Nine bytes end after the first version byte and before the check at bytes 12 to 15. Unlike
    // an entry cut short, which is mended silently, a cut header is reported and set aside.
    header.resize(9);
    return header;
}

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsSetAsideUntouchedWithWhatCouldBeReadKeptAndToldOnce)
{
    const DamageCase& c = GetParam();
    StoreRig rig;
    std::vector<LessonRecord> records{plainRecord(), seededRecord(1), seededRecord(2)};
    const std::vector<std::uint8_t> damaged = c.make(records);
    rig.disk.file = damaged;
    std::vector<LessonRecord> kept;
    // What should survive is read from the same damaged bytes. The check that it is not empty
    // keeps the comparisons below from passing when both sides hold nothing.
    if (c.keepsRecords) {
        kept = readRecordsFile(damaged).records;
        ASSERT_FALSE(kept.empty());
    }

    const LoadResult first = rig.store.load();
    EXPECT_EQ(first.outcome.damage, c.damage);
    // The stamp in the name is in UTC: the clock's offset of 540 minutes would make it 14:03:22,
    // but the name says 050322Z.
    EXPECT_EQ(first.outcome.setAsideAs, "records.dat.broken-20240501T050322Z");
    EXPECT_EQ(first.records, kept);
    EXPECT_NE(noticeText(first.outcome), "");
    // The damaged bytes are kept as they were, beside the new file.
    ASSERT_EQ(rig.disk.setAside.size(), 1u);
    EXPECT_EQ(rig.disk.setAside.begin()->second, damaged);
    // Where nothing was kept, this is still the encoding of an empty list and not a missing file.
    EXPECT_EQ(*rig.disk.file, encodeRecordsFile(kept));

    // Told once: the next load, and the next append, have nothing to tell.
    const LoadResult second = rig.store.load();
    EXPECT_FALSE(second.outcome.anythingToTell());
    EXPECT_EQ(second.records, kept);
    EXPECT_FALSE(rig.store.append(seededRecord(3)).anythingToTell());
    kept.push_back(seededRecord(3));
    EXPECT_EQ(rig.store.load().records, kept);
    EXPECT_EQ(rig.disk.setAside.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Records, DamagedFile,
                         ::testing::Values(DamageCase{"entry_damaged", flippedEntry, Damage::BadEntry, true},
                                           DamageCase{"header_damaged", flippedHeader, Damage::BadHeader, true},
                                           DamageCase{"newer_version", newerVersion, Damage::NewerVersion, false},
                                           DamageCase{"not_ours", foreign, Damage::NotOurs, false},
                                           DamageCase{"cut_in_the_header", cutHeader, Damage::Truncated, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(RecordStore, AnAppendToADamagedFileSetsItAsideFirst)
{
    StoreRig rig;
    std::vector<LessonRecord> records{plainRecord(), seededRecord(1)};
    rig.disk.file = flippedEntry(records);
    const auto damaged = *rig.disk.file;
    const StoreOutcome outcome = rig.store.append(seededRecord(5));
    EXPECT_EQ(outcome.damage, Damage::BadEntry);
    // recordLost speaks only of the record given to append. The first record in the file is gone
    // through the damage, and yet this stays false because seed 5 was stored.
    EXPECT_FALSE(outcome.recordLost);
    EXPECT_EQ(outcome.setAsideAs, "records.dat.broken-20240501T050322Z");
    ASSERT_EQ(rig.disk.setAside.size(), 1u);
    EXPECT_EQ(rig.disk.setAside.begin()->second, damaged);
    // The rescued record comes first and the new one after it, so the order of the lessons holds.
    EXPECT_EQ(rig.store.load().records, (std::vector{seededRecord(1), seededRecord(5)}));
}

TEST(RecordStore, RecordsOfADamagedFileJoinTheFileAnotherGameMadeMeanwhile)
{
    // As on Windows, where the name is free for a moment during a set-aside.
    for (const bool byLoad : {true, false}) {
        StoreRig rig;
        rig.disk.file = flippedEntry({plainRecord(), seededRecord(1), seededRecord(2)});
        const auto damaged = *rig.disk.file;
        rig.disk.newFileDuringSetAside = encodeRecordsFile(std::vector{seededRecord(9)});
        // The other game's file is already in place when the rescued records are written, so they
        // go behind its record instead of replacing it. plainRecord was in the damaged entry and
        // is missing.
        std::vector<LessonRecord> expected{seededRecord(9), seededRecord(1), seededRecord(2)};
        StoreOutcome outcome;
        if (byLoad) {
            const LoadResult loaded = rig.store.load();
            EXPECT_EQ(loaded.records, expected);
            outcome = loaded.outcome;
        } else {
            outcome = rig.store.append(seededRecord(5));
            // The caller's own record goes last, after the rescued ones.
            expected.push_back(seededRecord(5));
        }
        EXPECT_EQ(outcome.damage, Damage::BadEntry);
        EXPECT_FALSE(outcome.recordLost);
        EXPECT_EQ(outcome.error, "");
        ASSERT_EQ(rig.disk.setAside.size(), 1u);
        EXPECT_EQ(rig.disk.setAside.begin()->second, damaged);
        EXPECT_EQ(rig.store.load().records, expected);
        EXPECT_FALSE(rig.disk.locked);
    }
}

TEST(RecordStore, ASecondDamageTheSameSecondGetsANameOfItsOwn)
{
    StoreRig rig;
    rig.disk.file = foreign({});
    EXPECT_EQ(rig.store.load().outcome.setAsideAs, "records.dat.broken-20240501T050322Z");
    // Spoils the new file that the first load left. The clock has not moved, so the first name is
    // taken, and the second file gets a suffix instead of overwriting the first.
    rig.disk.file = foreign({});
    EXPECT_EQ(rig.store.load().outcome.setAsideAs, "records.dat.broken-20240501T050322Z-2");
    EXPECT_EQ(rig.disk.setAside.size(), 2u);
}

TEST(RecordStore, ADamagedFileWhileAnotherGameWritesIsLeftForThatWriter)
{
    StoreRig rig;
    rig.disk.file = flippedEntry({plainRecord(), seededRecord(1)});
    rig.disk.locked = true; // another game is adding to it this moment
    // Without the lock the file cannot be moved. The load gives what it can read and says nothing;
    // the damage is told by the later load that gets the lock.
    const LoadResult loaded = rig.store.load();
    EXPECT_EQ(loaded.records, std::vector{seededRecord(1)});
    EXPECT_FALSE(loaded.outcome.anythingToTell());
    EXPECT_TRUE(rig.disk.setAside.empty());
    rig.disk.locked = false;
    EXPECT_EQ(rig.store.load().outcome.damage, Damage::BadEntry);
}

TEST(RecordStore, ADamagedFileInAReadOnlyFolderIsLeftAsItIsAndSaidSo)
{
    StoreRig rig;
    rig.disk.file = flippedEntry({plainRecord(), seededRecord(1)});
    const auto damaged = *rig.disk.file;
    rig.disk.readOnly = true;
    const LoadResult loaded = rig.store.load();
    EXPECT_EQ(loaded.records, std::vector{seededRecord(1)});
    EXPECT_EQ(loaded.outcome.damage, Damage::BadEntry);
    // Damage together with an empty name means the file stayed where it was; noticeText then says
    // that it was left as it is.
    EXPECT_EQ(loaded.outcome.setAsideAs, "");
    EXPECT_NE(noticeText(loaded.outcome).find("そのまま"), std::string::npos);
    const StoreOutcome appended = rig.store.append(plainRecord());
    // Nothing is added behind damage that could not be set aside, so the new record is given up
    // and the file's bytes stay the same.
    EXPECT_TRUE(appended.recordLost);
    EXPECT_EQ(*rig.disk.file, damaged);
}

TEST(RecordStore, AFileThatCannotBeReadIsNeverWrittenTo)
{
    StoreRig rig;
    rig.written(2);
    const auto before = *rig.disk.file;
    rig.disk.readFails = true;
    const LoadResult loaded = rig.store.load();
    // A failed read is kept apart from a missing file. If it passed for one, the append below
    // could start a new file over the two records already there.
    EXPECT_TRUE(loaded.outcome.readFailed);
    EXPECT_TRUE(loaded.records.empty());
    const StoreOutcome appended = rig.store.append(plainRecord());
    EXPECT_TRUE(appended.recordLost);
    EXPECT_EQ(*rig.disk.file, before);
    EXPECT_TRUE(rig.disk.setAside.empty());
}

TEST(RecordStore, AFullDiskLosesThatRecordOnlyWithOneNotice)
{
    // Tries 0, 7, 14 and so on bytes of free space, each less than the entry needs, so that the
    // write fails at many places within it.
    for (std::size_t room = 0; room < encodeEntry(largestRecord()).size(); room += 7) {
        StoreRig rig;
        const auto before = rig.written(3);
        rig.disk.spaceLeft = room;
        const StoreOutcome full = rig.store.append(largestRecord());
        ASSERT_TRUE(full.recordLost);
        // A full disk is not damage, and the file must not be set aside for it.
        ASSERT_EQ(full.damage, Damage::None);
        ASSERT_NE(noticeText(full), "");
        // Nothing of the lost record stays, and the file reads as before.
        ASSERT_EQ(*rig.disk.file, encodeRecordsFile(before));
        rig.disk.spaceLeft.reset();
        const LoadResult loaded = rig.store.load();
        ASSERT_EQ(loaded.records, before);
        ASSERT_FALSE(loaded.outcome.anythingToTell());
        ASSERT_FALSE(rig.store.append(plainRecord()).anythingToTell());
    }
}

TEST(RecordStore, AReadOnlyFolderLosesThatRecordOnlyWithOneNotice)
{
    StoreRig rig;
    rig.disk.readOnly = true;
    const StoreOutcome lost = rig.store.append(plainRecord());
    EXPECT_TRUE(lost.recordLost);
    // The text says that this lesson's result was not saved because the folder cannot be written
    // to, asks the player to check free space and permissions, and adds that the game can go on.
    EXPECT_EQ(noticeText(lost),
              "このレッスンの成績を保存できませんでした。保存先のフォルダーに書き込めません"
              "（空き容量や書き込みの許可を確かめてください）。ゲームはこのまま続けられます。");
    EXPECT_FALSE(rig.disk.file.has_value());
    rig.disk.readOnly = false;
    // The same store works again once the folder can be written to. It makes the file then,
    // without the record lost before.
    EXPECT_FALSE(rig.store.append(seededRecord(1)).anythingToTell());
    EXPECT_EQ(rig.store.load().records, std::vector{seededRecord(1)});
}

TEST(RecordStore, TwoGamesSharingTheFileKeepEachOthersRecords)
{
    MemoryDisk disk;
    MemoryRecordsFile first(disk), second(disk);
    RecordStore a(first, fixedNow), b(second, fixedNow);
    std::vector<LessonRecord> expected;
    for (int i = 0; i < 30; ++i) {
        // Store b takes every third record, 0, 3, 6 up to 27, and a the rest. Each therefore finds
        // the file longer than it left it, and one that wrote at a remembered end would overwrite
        // the other's entries.
        RecordStore& store = i % 3 == 0 ? b : a;
        expected.push_back(seededRecord(static_cast<std::uint64_t>(i)));
        ASSERT_FALSE(store.append(expected.back()).anythingToTell());
    }
    EXPECT_EQ(a.load().records, expected);
    EXPECT_EQ(b.load().records, expected);
}

TEST(StoreNotice, SaysWhatHappenedInJapanese)
{
    StoreOutcome outcome;
    EXPECT_EQ(noticeText(outcome), "");
    outcome.damage = Damage::BadEntry;
    outcome.setAsideAs = "/home/p/.local/share/vorantel/records.dat.broken-20240501T050322Z";
    EXPECT_EQ(noticeText(outcome),
              "成績ファイルが壊れていて、読めない記録がありました。読めた記録は残してあります。"
              "元のファイルは「/home/p/.local/share/vorantel/records.dat.broken-20240501T050322Z」という名前で残しました。");
    outcome.damage = Damage::NewerVersion;
    EXPECT_NE(noticeText(outcome).find("新しい版"), std::string::npos);
    // Starts again from an empty outcome, or the damage and the name set above would still shape
    // the text.
    outcome = StoreOutcome{};
    outcome.readFailed = true;
    EXPECT_EQ(noticeText(outcome), "成績ファイルを読めませんでした。ファイルはそのまま残してあります。");
    // The offset of nine hours is not added: the stamp stays at midnight UTC.
    EXPECT_EQ(setAsideStamp({0, 540}), "19700101T000000Z");
}

} // namespace
} // namespace vorantel
