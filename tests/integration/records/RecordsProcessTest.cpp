// Real processes on the real file: a writer killed with SIGKILL after every
// byte of the largest entry, and hundreds of times at random moments of its
// writing, loses at most the lesson it was writing, never an earlier one,
// and the next start reads everything before it and adds after it; two
// games writing at once (one of them a byte at a time, so that their writes
// overlap) lose none of each other's records.
#include "records/RecordFormat.h"
#include "records/RecordStore.h"
#include "support/process/ChildProcess.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace vorantel::testing {
namespace {

namespace fs = std::filesystem;

LessonRecord toolRecord(std::uint64_t seed) { return seed == 0 ? largestRecord() : seededRecord(seed); }

// A tool started with its standard output on a pipe read here line by line.
class Tool {
public:
    explicit Tool(std::vector<std::string> args)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        args.insert(args.begin(), VORANTEL_RECORDS_TOOL);
        ChildSetup setup;
        setup.args = args;
        setup.output = fds[1];
        pid_ = spawnChild(setup);
        ::close(fds[1]);
        out_ = fds[0];
        if (pid_ <= 0) throw std::runtime_error("cannot start the records tool");
    }
    ~Tool()
    {
        if (pid_ > 0) stopChild(pid_);
        ::close(out_);
    }

    // The next line it prints; empty at its end.
    std::string line()
    {
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            char chunk[512];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    int wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

class RecordsProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("vorantel-records-processes-" + std::to_string(random()));
        path_ = folder_ / "vorantel" / "records.dat";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    LoadResult load()
    {
        auto file = openRecordsFile(path_);
        return RecordStore(*file).load();
    }

    fs::path folder_;
    fs::path path_;
};

TEST_F(RecordsProcesses, AWriterKilledAfterEveryByteLosesOnlyItsLesson)
{
    std::vector<LessonRecord> expected;
    ASSERT_EQ(Tool({"write", path_.string(), "1", "2"}).wait(), 0);
    expected = {toolRecord(1), toolRecord(2)};
    const std::size_t size = encodeEntry(largestRecord()).size();
    int kills = 0;
    for (std::size_t stop = 1; stop < size; ++stop) {
        Tool writer({"stop-after", path_.string(), "0", std::to_string(stop)});
        ASSERT_EQ(writer.line(), "stopped");
        writer.kill(); // holding the lock, with `stop` bytes of its entry written
        ++kills;
        // The next start reads every earlier lesson and tells nothing ...
        const LoadResult loaded = load();
        ASSERT_EQ(loaded.records, expected) << "killed after byte " << stop;
        ASSERT_FALSE(loaded.outcome.anythingToTell());
        ASSERT_EQ(fs::file_size(path_), encodeRecordsFile(expected).size() + stop);
        // ... and the next game's lesson is added after them.
        const std::uint64_t seed = 100 + stop;
        ASSERT_EQ(Tool({"write", path_.string(), std::to_string(seed), "1"}).wait(), 0);
        expected.push_back(toolRecord(seed));
    }
    EXPECT_EQ(load().records, expected);
    EXPECT_EQ(kills, static_cast<int>(size) - 1);
    std::printf("killed %d writers, each after another byte of a %zu-byte entry\n", kills, size);
}

TEST_F(RecordsProcesses, AWriterKilledAtRandomMomentsHundredsOfTimesKeepsEveryEarlierLesson)
{
    std::mt19937_64 random(20240501);
    std::vector<LessonRecord> expected;
    std::uint64_t next = 1;
    int killsWithPartOfAnEntry = 0;
    int killsWithTheLastUnreported = 0;
    constexpr int kKills = 300;
    for (int round = 0; round < kKills; ++round) {
        Tool writer({"loop", path_.string(), std::to_string(next), "1000000"});
        // The moment of the kill is drawn: after some records are on the
        // disk, and then up to two milliseconds on, so that it falls on every
        // part of an append (queueing, the lock, reading, writing, syncing).
        std::size_t reported = 0;
        const auto wanted = static_cast<std::size_t>(random() % 4);
        while (reported < wanted) {
            const std::string line = writer.line();
            ASSERT_EQ(line, std::to_string(next + reported));
            ++reported;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 2000);
        while (std::chrono::steady_clock::now() < until) {
        }
        writer.kill();
        for (std::string line = writer.line(); !line.empty(); line = writer.line()) {
            ASSERT_EQ(line, std::to_string(next + reported));
            ++reported;
        }
        const LoadResult loaded = load();
        ASSERT_FALSE(loaded.outcome.anythingToTell()) << loaded.outcome.error;
        // Every lesson reported durable is there, in order, the earlier
        // rounds' with them; at most one more: the one being written.
        ASSERT_GE(loaded.records.size(), expected.size() + reported);
        ASSERT_LE(loaded.records.size(), expected.size() + reported + 1);
        for (std::size_t i = 0; i < reported; ++i) expected.push_back(toolRecord(next + i));
        if (loaded.records.size() > expected.size()) {
            expected.push_back(toolRecord(next + reported));
            ++killsWithTheLastUnreported;
            ++reported;
        }
        ASSERT_EQ(loaded.records, expected) << "round " << round;
        const std::size_t clean = encodeRecordsFile(expected).size();
        if (fs::file_size(path_) > clean) ++killsWithPartOfAnEntry;
        next += reported;
    }
    std::printf("%d kills: %d left part of an entry, %d after an entry was whole but not yet reported; %zu records\n",
                kKills, killsWithPartOfAnEntry, killsWithTheLastUnreported, expected.size());
}

TEST_F(RecordsProcesses, TwoGamesWritingAtOnceLoseNoneOfEachOthersRecords)
{
    constexpr int kEach = 200;
    for (int round = 0; round < 3; ++round) {
        const std::uint64_t a = 10000 + static_cast<std::uint64_t>(round) * 1000;
        const std::uint64_t b = 50000 + static_cast<std::uint64_t>(round) * 1000;
        const std::size_t before = load().records.size();
        // One writes each entry a byte at a time, so that the other comes to
        // the file while an entry of the first is half written.
        Tool fast({"write", path_.string(), std::to_string(a), std::to_string(kEach)});
        Tool slow({"write-slowly", path_.string(), std::to_string(b), std::to_string(kEach)});
        ASSERT_EQ(fast.wait(), 0);
        ASSERT_EQ(slow.wait(), 0);
        const LoadResult loaded = load();
        ASSERT_FALSE(loaded.outcome.anythingToTell());
        ASSERT_EQ(loaded.records.size(), before + 2 * kEach);
        for (const std::uint64_t first : {a, b}) {
            std::uint64_t seen = 0;
            for (const LessonRecord& r : loaded.records) {
                if (seen < kEach && r == toolRecord(first + seen)) ++seen;
            }
            ASSERT_EQ(seen, static_cast<std::uint64_t>(kEach)) << "writer from " << first;
        }
    }
}

} // namespace
} // namespace vorantel::testing
