// A folder that cannot be written loses the lesson's record only, with one
// notice, and the game goes on writing once it can: a tmpfs this test mounts
// so small that it fills (the lost entry's first bytes written, the rest
// refused), and one remounted read-only. A damaged file there is told of and
// left exactly as it is. Each case runs in a mount namespace of its own
// (unshare), so its mounts vanish with it and nothing else sees them;
// mounting needs root: elsewhere each case exits 77, which ctest counts as
// skipped, with the reason on standard error.
#include "records/RecordFormat.h"
#include "records/RecordStore.h"
#include "records/RecordWriter.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <set>

namespace vorantel::testing {
namespace {

namespace fs = std::filesystem;

class SmallFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        mount_ = fs::temp_directory_path() / ("vorantel-records-mount-" + std::to_string(random()));
        fs::create_directories(mount_);
        // 16 pages of 4 KiB.
        ASSERT_EQ(::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=64k,mode=0755"), 0) << std::strerror(errno);
        path_ = mount_ / "vorantel" / "records.dat";
        file_ = openRecordsFile(path_);
        store_ = std::make_unique<RecordStore>(*file_, [] { return Timestamp{1714539802, 540}; });
        writer_ = std::make_unique<RecordWriter>(*store_, [this](const StoreOutcome& outcome) {
            std::lock_guard lock(mutex_);
            notices_.push_back(noticeText(outcome));
        });
    }
    void TearDown() override
    {
        writer_.reset();
        ::umount2(mount_.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove(mount_, ignored);
    }

    void remount(bool readOnly)
    {
        ASSERT_EQ(::mount("tmpfs", mount_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "size=64k"), 0)
            << std::strerror(errno);
    }
    // Fills the folder's file system to the last byte.
    void fill()
    {
        std::ofstream filler(mount_ / "filler", std::ios::binary);
        const std::string block(512, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
        filler.close();
        std::ofstream more(mount_ / "filler-2", std::ios::binary);
        while (more.put('x')) {
        }
    }
    void unfill()
    {
        fs::remove(mount_ / "filler");
        fs::remove(mount_ / "filler-2");
    }
    void write(const LessonRecord& record)
    {
        writer_->submit(record);
        writer_->waitIdle();
    }
    std::vector<std::string> notices()
    {
        std::lock_guard lock(mutex_);
        return notices_;
    }
    std::vector<std::uint8_t> bytes() const
    {
        std::ifstream in(path_, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    fs::path mount_;
    fs::path path_;
    std::unique_ptr<RecordsFile> file_;
    std::unique_ptr<RecordStore> store_;
    std::unique_ptr<RecordWriter> writer_;
    std::mutex mutex_;
    std::vector<std::string> notices_;
};

const std::string kLostNotice = "このレッスンの成績を保存できませんでした。保存先のフォルダーに書き込めません"
                                "（空き容量や書き込みの許可を確かめてください）。ゲームはこのまま続けられます。";

TEST_F(SmallFolder, FullLosesThatLessonOnlyWithOneNoticeAndPlayGoesOn)
{
    // Lessons until the next entry crosses into a page the file has not got,
    // so that filling the folder leaves the file no room for it.
    std::vector<LessonRecord> kept;
    const LessonRecord big = largestRecord();
    const std::size_t entry = encodeEntry(big).size();
    for (std::uint64_t seed = 1; kept.empty() || encodeRecordsFile(kept).size() % 4096 + entry <= 4096; ++seed) {
        kept.push_back(seededRecord(seed));
        write(kept.back());
    }
    ASSERT_TRUE(notices().empty());
    fill();
    write(big);
    EXPECT_EQ(notices(), std::vector<std::string>{kLostNotice});
    EXPECT_EQ(writer_->lost(), 1u);
    // The part of the lost entry that fitted was cut away again.
    EXPECT_EQ(bytes(), encodeRecordsFile(kept));
    const LoadResult loaded = store_->load();
    EXPECT_EQ(loaded.records, kept);
    EXPECT_FALSE(loaded.outcome.anythingToTell());
    // Room again: the next lesson is kept, without a notice.
    unfill();
    write(plainRecord());
    kept.push_back(plainRecord());
    EXPECT_EQ(store_->load().records, kept);
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(SmallFolder, FullBeforeTheFirstLessonMakesNoFile)
{
    fill();
    write(plainRecord());
    EXPECT_EQ(notices(), std::vector<std::string>{kLostNotice});
    EXPECT_FALSE(fs::exists(path_));
    // No temporary file left behind in the folder either.
    if (fs::exists(path_.parent_path())) {
        EXPECT_TRUE(fs::is_empty(path_.parent_path()));
    }
    unfill();
    write(seededRecord(1));
    EXPECT_EQ(store_->load().records, std::vector{seededRecord(1)});
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(SmallFolder, ReadOnlyLosesThatLessonOnlyWithOneNoticeAndPlayGoesOn)
{
    const std::vector<LessonRecord> before{seededRecord(1), seededRecord(2)};
    for (const LessonRecord& r : before) write(r);
    remount(true);
    write(plainRecord());
    EXPECT_EQ(notices(), std::vector<std::string>{kLostNotice});
    const LoadResult loaded = store_->load();
    EXPECT_EQ(loaded.records, before);
    EXPECT_FALSE(loaded.outcome.anythingToTell());
    remount(false);
    write(seededRecord(3));
    EXPECT_EQ(store_->load().records, (std::vector{seededRecord(1), seededRecord(2), seededRecord(3)}));
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(SmallFolder, ReadOnlyBeforeTheFirstLessonLosesItWithOneNotice)
{
    remount(true);
    write(plainRecord());
    EXPECT_EQ(notices(), std::vector<std::string>{kLostNotice});
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(SmallFolder, ADamagedFileThatCannotBeSetAsideIsLeftAsItIs)
{
    for (std::uint64_t seed = 1; seed <= 3; ++seed) write(seededRecord(seed));
    std::vector<std::uint8_t> damaged = bytes();
    damaged[kHeaderSize + 5] ^= 0x01;
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    }
    for (const bool readOnly : {true, false}) {
        if (readOnly) {
            remount(true);
        } else {
            remount(false);
            fill(); // no room for the file that would take its name
        }
        const LoadResult loaded = store_->load();
        EXPECT_EQ(loaded.outcome.damage, Damage::BadEntry);
        EXPECT_EQ(loaded.outcome.setAsideAs, "");
        EXPECT_EQ(loaded.records, (std::vector{seededRecord(2), seededRecord(3)}));
        EXPECT_EQ(bytes(), damaged);
        write(plainRecord());
        EXPECT_EQ(bytes(), damaged);
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(path_.parent_path())) names.insert(e.path().filename().string());
        EXPECT_EQ(names, std::set<std::string>{"records.dat"});
    }
    EXPECT_EQ(notices().size(), 2u);
}

} // namespace
} // namespace vorantel::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (::geteuid() != 0) {
        std::fprintf(stderr, "SKIPPED: these tests mount small tmpfs folders, which needs root\n");
        return 77;
    }
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fprintf(stderr, "SKIPPED: no mount namespace of our own here (%s)\n", std::strerror(errno));
        return 77;
    }
    return RUN_ALL_TESTS();
}
