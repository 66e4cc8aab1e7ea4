// The writer's thread takes records without making the caller wait for the
// disk, writes them in the order given, tells each loss once, and writes
// what is still queued before it ends.
#include "records/RecordWriter.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace vorantel {
namespace {

using testing::seededRecord;

// A file whose lock waits until the test opens the gate: while it is shut,
// the writer's thread is inside the store, as on a slow disk.
class GatedFile final : public RecordsFile {
public:
    FileRead read() override
    {
        std::lock_guard lock(mutex_);
        FileRead read;
        // Having no bytes stands for having no file, so this class cannot show a file that exists
        // and is empty.
        read.status = bytes_.empty() ? FileRead::Status::Missing : FileRead::Status::Read;
        read.bytes = bytes_;
        return read;
    }

    Lock lock(std::span<const std::uint8_t> initial, Wait) override
    {
        std::unique_lock lock(mutex_);
        // Counted and announced before the wait at the gate, so that waitForLockCalls can return
        // while the writer is still held here.
        ++lockCalls_;
        changed_.notify_all();
        // The wait gives the mutex up, which lets open, fail and read go ahead in the meantime.
        // failing_ is looked at only after the gate, so a change made while it was shut still
        // counts.
        changed_.wait(lock, [this] { return open_; });
        Lock result;
        if (failing_) {
            result.error = "ENOSPC";
            return result;
        }
        if (bytes_.empty()) bytes_.assign(initial.begin(), initial.end());
        result.status = Lock::Status::Locked;
        // The returned object refers to this file and takes the mutex in each of its calls, not
        // for its whole life.
        result.file = std::make_unique<Locked>(*this);
        return result;
    }

    std::string name() const override { return "records.dat"; }

    void open(bool isOpen)
    {
        std::lock_guard lock(mutex_);
        open_ = isOpen;
        // Both waits share one condition variable, so all waiters are woken; waking just one could
        // pick the thread whose condition has not changed.
        changed_.notify_all();
    }
    void fail(bool failing)
    {
        std::lock_guard lock(mutex_);
        failing_ = failing;
    }
    void waitForLockCalls(int count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return lockCalls_ >= count; });
    }

private:
    struct Locked final : LockedRecordsFile {
        explicit Locked(GatedFile& f) : file(f) {}
        FileRead contents() override
        {
            std::lock_guard lock(file.mutex_);
            return FileRead{FileRead::Status::Read, file.bytes_, {}};
        }
        FileResult truncate(std::uint64_t size) override
        {
            std::lock_guard lock(file.mutex_);
            file.bytes_.resize(static_cast<std::size_t>(size));
            return {};
        }
        FileResult append(std::span<const std::uint8_t> bytes) override
        {
            std::lock_guard lock(file.mutex_);
            file.bytes_.insert(file.bytes_.end(), bytes.begin(), bytes.end());
            return {};
        }
        // Does nothing, since no test here damages the bytes.
        SetAsideResult setAside(const std::string&, std::span<const std::uint8_t>) override { return {}; }
        GatedFile& file;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t> bytes_;
    bool open_ = true;
    bool failing_ = false;
    // Counts over the file's whole life and is never set back, so waitForLockCalls takes a total.
    int lockCalls_ = 0;
};

TEST(RecordWriter, SubmitReturnsWhileTheDiskHoldsTheWriter)
{
    GatedFile file;
    RecordStore store(file);
    // Declared after the file and the store, so it is destroyed first and its thread ends while
    // both still exist.
    RecordWriter writer(store, {});
    file.open(false);
    writer.submit(seededRecord(1));
    // The writer is now held inside the store; submitting more never waits.
    file.waitForLockCalls(1);
    for (std::uint64_t i = 2; i <= 50; ++i) writer.submit(seededRecord(i));
    // Still zero: record 1 waits for the lock and the other 49 are queued behind it.
    EXPECT_EQ(writer.written(), 0u);
    file.open(true);
    writer.waitIdle();
    EXPECT_EQ(writer.written(), 50u);
    std::vector<LessonRecord> expected;
    for (std::uint64_t i = 1; i <= 50; ++i) expected.push_back(seededRecord(i));
    EXPECT_EQ(store.load().records, expected);
}

TEST(RecordWriter, TellsEachLostRecordOnceAndGoesOn)
{
    GatedFile file;
    RecordStore store(file);
    std::mutex mutex;
    std::vector<StoreOutcome> told;
    RecordWriter writer(store, [&](const StoreOutcome& outcome) {
        std::lock_guard lock(mutex);
        told.push_back(outcome);
    });
    writer.submit(seededRecord(1));
    // Waiting between the steps ties the failure to record 2 alone. Otherwise fail(true) could
    // also hit record 1, or be taken back before record 2 reached the disk.
    writer.waitIdle();
    file.fail(true);
    writer.submit(seededRecord(2));
    writer.waitIdle();
    file.fail(false);
    writer.submit(seededRecord(3));
    writer.waitIdle();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].recordLost);
    EXPECT_EQ(writer.written(), 2u);
    EXPECT_EQ(writer.lost(), 1u);
    EXPECT_EQ(store.load().records, (std::vector{seededRecord(1), seededRecord(3)}));
}

TEST(RecordWriter, WritesWhatIsQueuedBeforeItEnds)
{
    GatedFile file;
    RecordStore store(file);
    {
        RecordWriter writer(store, {});
        file.open(false);
        for (std::uint64_t i = 1; i <= 5; ++i) writer.submit(seededRecord(i));
        file.waitForLockCalls(1);
        // The gate must open before the block ends. The writer's destructor waits for the queue to
        // be written, and with the gate shut it would never return.
        file.open(true);
    }
    EXPECT_EQ(store.load().records.size(), 5u);
}

} // namespace
} // namespace vorantel
