// Against a real server, PulseAudio and PipeWire alike (a null sink,
// recorded from its monitor), the player sounds every cue from its first
// sample, a new cue cuts off the one that is sounding, stop and malformed
// clips silence it, a quiet player leaves its stream corked, the bytes of the
// sounding clip stay alive, and sound comes back when the server does.
// Assertions are on the recording's content, never on tight timings.
#include "CueSoundTakes.h"

#include <mutex>

namespace vorantel::testing {
namespace {

using CuePlayerServerTest = SoundServerFixture;

TEST_P(CuePlayerServerTest, AMissDuringTheCorrectTicksCutsThemOffAndBuzzesFromItsStart)
{
    auto player = connectedPlayer();
    const Verdict v = judged([&] { return missDuringTicks(*this, *player); });
    EXPECT_TRUE(v.clean()) << v.report();
}

TEST_P(CuePlayerServerTest, ABurstAtTwentyCuesASecondKeepsUpAndEndsInSilenceWithTheStreamCorked)
{
    auto player = connectedPlayer();
    const Verdict v = judged([&] { return burst(*this, *player); });
    EXPECT_TRUE(v.clean()) << v.report() << "buffer " << player->stats().bufferBytes;
}

TEST_P(CuePlayerServerTest, ACueAskedForWhileConnectingSoundsOnceConnected)
{
    const Verdict v = judged([&] { return cueWhileConnecting(*this); });
    EXPECT_TRUE(v.clean()) << v.report();
}

TEST_P(CuePlayerServerTest, ACueAskedForBeforeTheServerIsUpSoundsOnceItIsUnlessItHasGoneStale)
{
    struct Row {
        const char* what;
        std::chrono::milliseconds lifetime;
        bool played;
    };
    // The server comes up well after the cue: a cue still fresh then is
    // played without any later cue to carry it; a stale one is dropped.
    const Row rows[] = {
        {"fresh when the server is up", 30s, true},
        {"stale by then", 50ms, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        server.stop();
        PulseCuePlayer::Options options;
        options.server = server.address();
        options.pendingCueLifetime = row.lifetime;
        auto player = std::make_unique<PulseCuePlayer>(&loadCueClip, options);
        player->play(Cue::ModeSelect); // as at start-up, right after the player is made
        ASSERT_TRUE(eventually([&] { return player->link() == PulseCuePlayer::Link::NoServer; }));
        std::this_thread::sleep_for(300ms); // past the retry interval: at least one more attempt fails
        ASSERT_TRUE(server.start()) << server.error();
        if (row.played) {
            EXPECT_TRUE(eventually([&] { return player->stats().started == 1; }))
                << "the cue sounded once the server was up, with no later cue";
            EXPECT_EQ(player->stats().dropped, 0U);
        } else {
            const std::uint64_t attempts = player->stats().connections;
            std::this_thread::sleep_for(1s);
            EXPECT_EQ(player->stats().started, 0U) << "a stale cue is not played late";
            EXPECT_EQ(player->stats().dropped, 1U);
            EXPECT_EQ(player->stats().connections, attempts) << "nothing is retried for a stale cue";
        }
    }
}

TEST_P(CuePlayerServerTest, StopEndsTheSoundingClip)
{
    auto player = connectedPlayer();
    const Verdict v = judged([&] { return stopEndsClip(*this, *player); });
    EXPECT_TRUE(v.clean()) << v.report();
}

TEST_P(CuePlayerServerTest, AMalformedClipIsSilenceAndStillCutsOffTheSoundingOne)
{
    auto player = connectedPlayer(&malformedMissClip);
    const Verdict v = judged([&] { return malformedClip(*this, *player); });
    EXPECT_TRUE(v.clean()) << v.report();
}

TEST_P(CuePlayerServerTest, KeepsTheSoundingClipsBytesAliveAndLetsThePreviousOnesGo)
{
    std::vector<std::weak_ptr<const std::vector<std::uint8_t>>> handedOut;
    std::mutex mutex;
    auto player = connectedPlayer([&](Cue cue) {
        ClipBytes bytes = loadCueClip(cue);
        std::lock_guard lock(mutex);
        handedOut.push_back(bytes);
        return bytes;
    });
    const auto alive = [&](std::size_t i) {
        std::lock_guard lock(mutex);
        return i < handedOut.size() && !handedOut[i].expired();
    };
    player->play(Cue::LessonEnd);
    ASSERT_TRUE(eventually([&] { return player->stats().started == 1; }));
    EXPECT_TRUE(alive(0)) << "the player holds the sounding clip's bytes";
    player->play(Cue::Correct);
    ASSERT_TRUE(eventually([&] { return player->stats().started == 2; }));
    EXPECT_TRUE(alive(1));
    EXPECT_TRUE(eventually([&] { return !alive(0); })) << "the clip it replaced is released";
    player.reset();
    EXPECT_FALSE(alive(1)) << "nothing outlives the player";
}

TEST_P(CuePlayerServerTest, SoundComesBackWhenTheServerDoes)
{
    auto player = connectedPlayer();
    const Verdict v = judged([&] { return soundAfterServerReturn(*this, *player); });
    EXPECT_TRUE(v.clean()) << v.report();
}

VORANTEL_ON_EVERY_SERVER(CuePlayerServerTest);

} // namespace
} // namespace vorantel::testing
