// The store on a real file in a folder of its own, on each platform: what is
// written is on the disk byte for byte as the format says; a write stopped
// after any byte (the file's own pieces, stopped from inside) loses that
// record only and leaves the lock free; damaged, cut, newer and foreign
// files are renamed beside themselves with their bytes kept and a new file
// of what could be read in their place; threads writing at once, each with a
// file of its own as two games would, keep every record.
#include "records/Crc32.h"
#include "records/RecordStore.h"
#include "records/RecordsFile.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <set>
#include <thread>

namespace vorantel {
namespace {

namespace fs = std::filesystem;
using testing::largestRecord;
using testing::plainRecord;
using testing::seededRecord;

// The fixture gives each test a random folder under the system's temporary one; the tests open a
// records file there, drive a RecordStore over it and compare the raw bytes with what
// encodeRecordsFile gives for the expected records. Stopped is thrown from the afterPiece hook to
// break off an append partway. Damaged files come from small make functions run through one
// parameterised test, with a fixed clock so that the name of the set-aside file is known
// beforehand. The last two tests open one path several times at once, a file object for each
// thread.
struct Stopped {};

class RealFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Random numbers in the name keep test processes running side by side out of each other's
        // files. The folder is only named here, not made, so the first write has to create every
        // level of path_.
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("vorantel-records-test-" + std::to_string(random()) + "-" +
                                               std::to_string(random()));
        path_ = folder_ / "data" / "vorantel" / "records.dat";
    }
    void TearDown() override
    {
        // With an error_code remove_all reports a failure instead of throwing, so a file that
        // cannot be deleted does not fail a test that passed.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    static Bytes bytesOf(const fs::path& path)
    {
        // Binary mode matters on Windows, where text mode would turn the header's 0x0D 0x0A into
        // one byte. A file that cannot be opened gives empty Bytes, not an error.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const fs::path& path, const Bytes& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Every name in the records' folder.
    std::set<std::string> names() const
    {
        // directory_iterator gives names in no fixed order; the set sorts them, so two listings
        // can be compared.
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(path_.parent_path())) found.insert(entry.path().filename().string());
        return found;
    }

    fs::path folder_;
    fs::path path_;
};

TEST_F(RealFile, MakesItsFolderAndHoldsTheRecordsByteForByte)
{
    auto file = openRecordsFile(path_);
    RecordStore store(*file);
    std::vector<LessonRecord> records{plainRecord(), largestRecord(), seededRecord(3)};
    for (const LessonRecord& r : records) {
        const StoreOutcome outcome = store.append(r);
        ASSERT_FALSE(outcome.anythingToTell()) << outcome.error;
    }
    // Three separate appends have to leave the same bytes as encoding all three records in one go.
    EXPECT_EQ(bytesOf(path_), encodeRecordsFile(records));
    EXPECT_EQ(store.load().records, records);
    // No temporary file is left beside it.
    EXPECT_EQ(names(), std::set<std::string>{"records.dat"});
}

TEST_F(RealFile, AWriteStoppedAfterAnyByteLosesThatRecordOnly)
{
    const LessonRecord last = largestRecord();
    const std::size_t size = encodeEntry(last).size();
    std::vector<LessonRecord> expected{plainRecord()};
    {
        auto file = openRecordsFile(path_);
        RecordStore store(*file);
        ASSERT_FALSE(store.append(plainRecord()).anythingToTell());
    }
    // The loop ends one byte short of a whole entry, which would be a record properly written. For
    // this record of 310 bytes that makes 309 rounds, each starting from the clean file the round
    // before left.
    for (std::size_t stop = 1; stop < size; ++stop) {
        RecordsFileOptions options;
        // One byte to a piece calls the hook after every byte, so a stop can fall anywhere in the
        // entry.
        options.pieceSize = 1;
        options.afterPiece = [stop](std::size_t written) {
            if (written == stop) throw Stopped{};
        };
        auto stopping = openRecordsFile(path_, options);
        RecordStore stopped(*stopping);
        // Stopped has to travel out through append. Both stopping and stopped are still alive when
        // the next file is opened below, so the lock must be given up while the exception unwinds,
        // not when these objects are destroyed.
        ASSERT_THROW(stopped.append(last), Stopped);
        ASSERT_EQ(bytesOf(path_).size(), encodeRecordsFile(expected).size() + stop);

        // The next writer finds the lock free, reads everything before, cuts
        // the part away and adds its own.
        auto file = openRecordsFile(path_);
        RecordStore next(*file);
        const LoadResult loaded = next.load();
        ASSERT_EQ(loaded.records, expected) << "stopped after " << stop;
        // A torn end is no damage to report: the load drops it without a word and no file is set
        // aside.
        ASSERT_FALSE(loaded.outcome.anythingToTell());
        const LessonRecord record = seededRecord(stop);
        ASSERT_FALSE(next.append(record).anythingToTell());
        expected.push_back(record);
        ASSERT_EQ(bytesOf(path_), encodeRecordsFile(expected));
    }
    EXPECT_EQ(names(), std::set<std::string>{"records.dat"});
}

struct Damaging {
    const char* what;
    Bytes (*make)();
    Damage damage;
    std::size_t kept;
};

// It is the first of three entries that is damaged; the two after it stay whole. Offset 9 in an
// entry lies in the eight-byte finishing time, which starts at 4, so marker and length remain
// right and only the check fails.
Bytes twoThenDamage()
{
    Bytes file = encodeRecordsFile(std::vector{plainRecord(), seededRecord(1), seededRecord(2)});
    file[kHeaderSize + 9] ^= 0x40;
    return file;
}
Bytes foreignFile()
{
    const std::string text = "[Settings]\r\nSpeed=1\r\n";
    return Bytes(text.begin(), text.end());
}
// Byte 8 is the low byte of the version. The check over the first 12 bytes is made anew, low byte
// first; with the old one the file would count as a bad header, not as a newer version.
Bytes newerFile()
{
    Bytes file = encodeHeader();
    file[8] = 7;
    const std::uint32_t crc = crc32(std::span(file).first(12));
    for (int i = 0; i < 4; ++i) file[12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    return file;
}
// Eleven of the 16 header bytes keep the signature and version whole, so the file is known as cut
// and not taken for a foreign one.
Bytes cutFile()
{
    Bytes header = encodeHeader();
    header.resize(11);
    return header;
}

// RealFile is already a gtest Test, so only WithParamInterface is added; TestWithParam would bring
// in a second Test base.
class RealDamagedFile : public RealFile, public ::testing::WithParamInterface<Damaging> {};

TEST_P(RealDamagedFile, IsRenamedBesideItselfUntouched)
{
    const Damaging& c = GetParam();
    const Bytes damaged = c.make();
    put(path_, damaged);
    auto file = openRecordsFile(path_);
    RecordStore store(*file, [] { return Timestamp{1714539802, 540}; });
    const LoadResult loaded = store.load();
    EXPECT_EQ(loaded.outcome.damage, c.damage);
    EXPECT_EQ(loaded.records.size(), c.kept);
    // The name carries the clock's time in UTC: 1714539802 is 05:03:22, and the offset of 540
    // minutes, which would make it 14:03:22, is left out.
    const fs::path aside = path_.parent_path() / "records.dat.broken-20240501T050322Z";
    EXPECT_EQ(loaded.outcome.setAsideAs, aside.string());
    EXPECT_EQ(bytesOf(aside), damaged);
    EXPECT_EQ(bytesOf(path_), encodeRecordsFile(loaded.records));
    EXPECT_EQ(names(), (std::set<std::string>{"records.dat", "records.dat.broken-20240501T050322Z"}));
    // Told once; the game goes on writing to the new file.
    EXPECT_FALSE(store.load().outcome.anythingToTell());
    EXPECT_FALSE(store.append(plainRecord()).anythingToTell());
    EXPECT_EQ(store.load().records.size(), c.kept + 1);
    EXPECT_EQ(bytesOf(aside), damaged);
}

// The lambda turns what into the end of the test's name, so each must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, RealDamagedFile,
                         ::testing::Values(Damaging{"damaged_entry", twoThenDamage, Damage::BadEntry, 2},
                                           Damaging{"not_ours", foreignFile, Damage::NotOurs, 0},
                                           Damaging{"newer_version", newerFile, Damage::NewerVersion, 0},
                                           Damaging{"cut_in_the_header", cutFile, Damage::Truncated, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST_F(RealFile, AnAppendSetsADamagedFileAsideBeforeWriting)
{
    const Bytes damaged = twoThenDamage();
    put(path_, damaged);
    auto file = openRecordsFile(path_);
    RecordStore store(*file, [] { return Timestamp{1714539802, 540}; });
    // No load comes first, so append itself has to find the damage. The outcome tells of it while
    // recordLost stays false: the new record follows the two saved ones.
    const StoreOutcome outcome = store.append(plainRecord());
    EXPECT_EQ(outcome.damage, Damage::BadEntry);
    EXPECT_FALSE(outcome.recordLost);
    EXPECT_EQ(bytesOf(path_.parent_path() / "records.dat.broken-20240501T050322Z"), damaged);
    EXPECT_EQ(store.load().records, (std::vector{seededRecord(1), seededRecord(2), plainRecord()}));
}

TEST_F(RealFile, ThreadsWritingAtOnceWithFilesOfTheirOwnKeepEveryRecord)
{
    constexpr int kWriters = 4;
    constexpr int kEach = 100;
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Nothing creates the folder or file beforehand, so the first appends also compete to make
        // them. A failed append is only counted here and judged after the join.
        writers.emplace_back([&, w] {
            auto file = openRecordsFile(path_);
            RecordStore store(*file);
            for (int i = 0; i < kEach; ++i) {
                // Seeds of different writers do not overlap while kEach stays below 1000: writer 2
                // uses 2000 to 2099.
                if (store.append(seededRecord(static_cast<std::uint64_t>(w * 1000 + i))).anythingToTell()) ++failures;
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failures.load(), 0);
    auto file = openRecordsFile(path_);
    const LoadResult loaded = RecordStore(*file).load();
    ASSERT_EQ(loaded.records.size(), static_cast<std::size_t>(kWriters * kEach));
    // Each writer's records all there, in the order that writer wrote them.
    for (int w = 0; w < kWriters; ++w) {
        // next moves on only when this writer's next expected record turns up, passing over the
        // others' records between. It reaches 100 only if all are there in order; the bound stops
        // it looking for a 101st.
        int next = 0;
        for (const LessonRecord& r : loaded.records) {
            if (next < kEach && r == seededRecord(static_cast<std::uint64_t>(w * 1000 + next))) ++next;
        }
        EXPECT_EQ(next, kEach) << "writer " << w;
    }
    EXPECT_EQ(names(), std::set<std::string>{"records.dat"});
}

TEST_F(RealFile, AReaderWhileWritersAddSeesOnlyWholeRecords)
{
    std::atomic<bool> done{false};
    std::promise<void> readerStarted;
    std::thread writer([&, started = readerStarted.get_future()] {
        started.wait(); // the reader's first load comes before the first append
        auto file = openRecordsFile(path_);
        RecordStore store(*file);
        for (std::uint64_t i = 0; i < 200; ++i) store.append(seededRecord(i));
        done = true;
    });
    auto file = openRecordsFile(path_);
    RecordStore reader(*file);
    std::size_t seen = 0;
    bool whole = true;
    for (bool first = true; whole && (first || !done); first = false) {
        const LoadResult loaded = reader.load();
        // Set on the first pass only, since a promise throws if it is given a value twice.
        if (first) readerStarted.set_value();
        // These are EXPECTs because an ASSERT would return with the writer thread still joinable,
        // and destroying such a thread ends the program. A bad load ends the loop through whole
        // instead, and join is still reached.
        EXPECT_FALSE(loaded.outcome.anythingToTell());
        EXPECT_GE(loaded.records.size(), seen);
        // A single writer appends seeds 0, 1, 2 and so on, so record i must equal seededRecord(i)
        // however many a load catches.
        for (std::size_t i = 0; i < loaded.records.size(); ++i) {
            if (loaded.records[i] != seededRecord(i)) whole = false;
        }
        EXPECT_TRUE(whole) << "a load of " << loaded.records.size() << " records";
        whole = whole && !loaded.outcome.anythingToTell();
        seen = loaded.records.size();
    }
    writer.join();
    EXPECT_EQ(reader.load().records.size(), 200u);
}

} // namespace
} // namespace vorantel
