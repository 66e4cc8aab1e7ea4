// Without a sound server (none at all, or one that never answers) every cue
// request returns at once, nothing is played, and a whole lesson runs on
// unchanged; the program's own player behaves so too.
#include "sound/CueClips.h"
#include "sound/CuePlayer.h"
#include "sound/PulseCuePlayer.h"

#include "lesson/Lesson.h"
#include "lesson/Random.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace vorantel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A temporary folder of the test's own, removed at the end.
struct TempFolder {
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorantel-nosrv-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// A socket that takes connections into its backlog and never speaks: a hung server.
struct SilentServer {
    explicit SilentServer(const std::string& path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        listening =
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0;
    }
    ~SilentServer() { ::close(fd); }
    int fd = -1;
    bool listening = false;
};

// The slowest of count requests made by ask(i).
Clock::duration slowestOf(int count, const std::function<void(int)>& ask)
{
    Clock::duration slowest{};
    for (int i = 0; i < count; ++i) {
        const auto t0 = Clock::now();
        ask(i);
        slowest = std::max(slowest, Clock::now() - t0);
        std::this_thread::sleep_for(2ms);
    }
    return slowest;
}

bool eventually(const std::function<bool()>& cond)
{
    const auto deadline = Clock::now() + 15s;
    while (!cond()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void playOrStop(SoundPlayer& player, int i)
{
    if (i % 7 == 6) {
        player.stop();
    } else {
        player.play(kAllCues[static_cast<std::size_t>(i) % std::size(kAllCues)]);
    }
}

TEST(CuePlayerNoServerTest, WithNoServerEveryCallReturnsAtOnceAndNothingPlays)
{
    TempFolder folder;
    PulseCuePlayer::Options options;
    options.server = "unix:" + folder.path + "/absent";
    auto player = std::make_unique<PulseCuePlayer>(&loadCueClip, options);
    // Far under what a blocking connection attempt or a wait for the server would take.
    EXPECT_LT(slowestOf(300, [&](int i) { playOrStop(*player, i); }), 50ms);
    EXPECT_TRUE(eventually([&] { return player->link() == PulseCuePlayer::Link::NoServer; }));
    EXPECT_EQ(player->stats().started, 0U);
    EXPECT_GE(player->stats().connections, 2U) << "it keeps trying, a little at a time";
    const auto t0 = Clock::now();
    player.reset();
    EXPECT_LT(Clock::now() - t0, 5s);
}

TEST(CuePlayerNoServerTest, AServerThatNeverAnswersStallsNoCall)
{
    TempFolder folder;
    SilentServer hung(folder.path + "/native");
    ASSERT_TRUE(hung.listening);
    PulseCuePlayer::Options options;
    options.server = "unix:" + folder.path + "/native";
    options.connectTimeout = 1s;
    auto player = std::make_unique<PulseCuePlayer>(&loadCueClip, options);
    EXPECT_LT(slowestOf(300, [&](int i) { playOrStop(*player, i); }), 50ms);
    EXPECT_TRUE(eventually([&] { return player->link() == PulseCuePlayer::Link::NoServer; }))
        << "a server that does not answer counts as none";
    EXPECT_EQ(player->stats().started, 0U);
    const auto t0 = Clock::now();
    player.reset();
    EXPECT_LT(Clock::now() - t0, 5s);
}

TEST(CuePlayerNoServerTest, AWholeLessonRunsOnWithTheProgramsPlayerAndNoServer)
{
    TempFolder folder;
    // The program's player reaches the server the desktop names; name none that exists.
    ::setenv("PULSE_SERVER", ("unix:" + folder.path + "/absent").c_str(), 1);
    std::unique_ptr<SoundPlayer> sound = createCuePlayer();
    testing::FakeDisplay display;
    testing::FakeShell shell;
    ClockSeededRandom random(7, [] { return std::uint64_t{1}; });
    Lesson lesson(display, *sound, shell, random);

    Clock::duration slowest{};
    const auto timed = [&](const std::function<void()>& step) {
        const auto t0 = Clock::now();
        step();
        slowest = std::max(slowest, Clock::now() - t0);
    };
    timed([&] { lesson.load(); });
    timed([&] { lesson.start(); });
    for (int tick = 0; tick < kLessonTenths && lesson.state() != LessonState::Over; ++tick) {
        const std::string prompt = display.text(Label::lblTxt);
        // Mostly right keys, now and then a wrong one: both kinds of cue.
        const std::int32_t key = tick % 5 == 4 || prompt.empty() ? '~' : static_cast<unsigned char>(prompt[0]);
        timed([&] { lesson.keyPress(key); });
        timed([&] { lesson.tick(); });
    }
    EXPECT_EQ(lesson.state(), LessonState::Over) << "the lesson ran to its end";
    EXPECT_GT(lesson.correctCount(), 0);
    EXPECT_GT(lesson.missCount(), 0);
    EXPECT_EQ(shell.reports.size(), 1U) << "the result window opened";
    EXPECT_LT(slowest, 50ms) << "no step waited for the sound system";
}

} // namespace
} // namespace vorantel
