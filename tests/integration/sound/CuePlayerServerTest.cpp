// Against a real server, PulseAudio and PipeWire alike (a null sink,
// recorded from its monitor),
// the player sounds every cue from its first sample, a new cue cuts off the
// one that is sounding, stop and malformed clips silence it, a quiet player
// leaves its stream corked, the bytes of the sounding clip stay alive, and
// sound comes back when the server does. Assertions are on the recording's
// content, never on tight timings.
#include "SoundServerFixture.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vorantel::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<Cue> cuesOf(const RecordingReading& reading)
{
    std::vector<Cue> cues;
    for (const HeardClip& c : reading.clips) {
        cues.push_back(c.cue);
    }
    return cues;
}

bool isSubsequence(const std::vector<Cue>& part, const std::vector<Cue>& whole)
{
    auto at = whole.begin();
    for (Cue c : part) {
        at = std::find(at, whole.end(), c);
        if (at == whole.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

bool endsInSilence(const Recording& r, std::chrono::milliseconds span)
{
    const auto n = static_cast<std::size_t>(span.count() * Recording::kRate / 1000);
    return r.samples.size() >= n && std::all_of(r.samples.end() - static_cast<std::ptrdiff_t>(n), r.samples.end(),
                                                [](std::uint8_t s) { return s == 128; });
}

using CuePlayerServerTest = SoundServerFixture;

// Runs two requests `gap` apart while recording. Returns false (to try again)
// when the machine was too slow to keep the gap under `limit`.
bool recordPair(SoundServerFixture& f, const std::function<void()>& first, const std::function<void()>& second,
                std::chrono::milliseconds gap, std::chrono::milliseconds limit, Recording& out)
{
    Clock::duration asked{};
    out = f.record([&] {
        const auto t0 = Clock::now();
        first();
        std::this_thread::sleep_for(gap);
        const auto t1 = Clock::now();
        second();
        asked = t1 - t0;
    });
    return asked <= limit;
}

TEST_P(CuePlayerServerTest, AMissDuringTheCorrectTicksCutsThemOffAndBuzzesFromItsStart)
{
    auto player = connectedPlayer();
    // A quantum held at 1024 samples at 22050 Hz (46 ms) is longer than the
    // ticks' 909 audible samples: a miss can only take over at the next
    // period, when the ticks are over, and must come after the server has
    // begun them (they start two periods after the request).
    const bool periodOutlastsTicks = server.kind() == ServerKind::PipeWire1024;
    const auto gap = periodOutlastsTicks ? 60ms : 20ms;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Recording r;
        if (!recordPair(
                *this, [&] { player->play(Cue::Correct); }, [&] { player->play(Cue::Miss); }, gap, gap + 10ms, r)) {
            continue; // the two requests were not within gap + 10 ms of each other
        }
        const RecordingReading reading = readRecording(r.samples, clips);
        if (cuesOf(reading) == std::vector<Cue>{Cue::Miss}) {
            continue; // the sound thread took both at once: the tick was cut before its first sample
        }
        ASSERT_EQ(cuesOf(reading), (std::vector<Cue>{Cue::Correct, Cue::Miss}));
        const HeardClip& tick = reading.clips[0];
        const HeardClip& buzz = reading.clips[1];
        if (!periodOutlastsTicks) {
            EXPECT_FALSE(tick.full) << "the ticks were cut off";
        }
        EXPECT_GT(tick.heard, 0U);
        EXPECT_TRUE(buzz.full) << "the buzz sounded from its first sample to its last";
        EXPECT_GE(buzz.start + buzz.audible, tick.start + tick.audible + tick.heard - 16)
            << "the buzz follows the ticks, it does not sound over them";
        EXPECT_EQ(reading.strayBytes, 0U) << "nothing of the ticks sounded after the cut";
        return;
    }
    FAIL() << "could not ask for two cues within " << (gap + 10ms).count()
           << " ms of each other, with the ticks sounding, in five attempts";
}

TEST_P(CuePlayerServerTest, ABurstAtTwentyCuesASecondKeepsUpAndEndsInSilenceWithTheStreamCorked)
{
    auto player = connectedPlayer();
    std::vector<Cue> asked;
    for (int i = 0; i < 20; ++i) {
        asked.push_back(kAllCues[static_cast<std::size_t>(i) % std::size(kAllCues)]);
    }
    const Recording r = record(
        [&] {
            for (Cue c : asked) {
                player->play(c);
                std::this_thread::sleep_for(50ms);
            }
        },
        1200ms);
    const RecordingReading reading = readRecording(r.samples, clips);
    const std::vector<Cue> heard = cuesOf(reading);
    EXPECT_TRUE(isSubsequence(heard, asked)) << "clips sound in the order asked";
    // A cue the sound thread took together with the next one is cut before
    // its first sample; on a loaded machine a few may be.
    EXPECT_GE(heard.size(), 16U) << "the player keeps up with the burst";
    ASSERT_FALSE(reading.clips.empty());
    EXPECT_EQ(heard.back(), asked.back());
    EXPECT_TRUE(reading.clips.back().full) << "the last cue sounds to its end";
    for (std::size_t i = 0; i + 1 < reading.clips.size(); ++i) {
        EXPECT_FALSE(reading.clips[i].full && reading.clips[i].cue == Cue::LessonEnd)
            << "a 534 ms clip cannot end within 50 ms";
    }
    EXPECT_EQ(reading.strayBytes, 0U) << "every cut-off was clean\n"
                                      << describe(reading) << "buffer " << player->stats().bufferBytes;
    EXPECT_TRUE(endsInSilence(r, 300ms));
    EXPECT_TRUE(eventually([&] {
        const auto streams = server.playbackStreams();
        return streams.corked == 1 && streams.running == 0;
    })) << "a quiet player leaves its stream corked";
}

TEST_P(CuePlayerServerTest, ACueAskedForWhileConnectingSoundsOnceConnected)
{
    // As at start-up: the mode cue is asked for right after the player is made.
    std::unique_ptr<PulseCuePlayer> player;
    const Recording r = record([&] {
        PulseCuePlayer::Options options;
        options.server = server.address();
        options.pendingCueLifetime = 10s; // what is tested is the hand-over, not the machine's speed
        player = std::make_unique<PulseCuePlayer>(&loadCueClip, options);
        player->play(Cue::ModeSelect);
        EXPECT_TRUE(eventually([&] { return player->stats().started == 1; }));
    });
    const RecordingReading reading = readRecording(r.samples, clips);
    EXPECT_EQ(cuesOf(reading), std::vector<Cue>{Cue::ModeSelect}) << describe(reading);
    ASSERT_FALSE(reading.clips.empty());
    EXPECT_TRUE(reading.clips[0].full);
    EXPECT_EQ(player->stats().dropped, 0U);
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
    for (int attempt = 0; attempt < 5; ++attempt) {
        Recording r;
        if (!recordPair(
                *this, [&] { player->play(Cue::LessonEnd); }, [&] { player->stop(); }, 100ms, 300ms, r)) {
            continue;
        }
        const RecordingReading reading = readRecording(r.samples, clips);
        ASSERT_EQ(cuesOf(reading), std::vector<Cue>{Cue::LessonEnd});
        EXPECT_FALSE(reading.clips[0].full) << "stop cut the clip off";
        EXPECT_EQ(reading.strayBytes, 0U);
        EXPECT_TRUE(endsInSilence(r, 400ms));
        EXPECT_TRUE(eventually([&] { return server.playbackStreams().corked == 1; }));
        return;
    }
    FAIL() << "could not stop within 300 ms in five attempts";
}

TEST_P(CuePlayerServerTest, AMalformedClipIsSilenceAndStillCutsOffTheSoundingOne)
{
    auto player = connectedPlayer([](Cue cue) -> ClipBytes {
        if (cue == Cue::Miss) {
            return std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(64, 'x'));
        }
        return loadCueClip(cue);
    });
    for (int attempt = 0; attempt < 5; ++attempt) {
        Recording r;
        if (!recordPair(
                *this, [&] { player->play(Cue::LessonEnd); }, [&] { player->play(Cue::Miss); }, 100ms, 300ms, r)) {
            continue;
        }
        const RecordingReading reading = readRecording(r.samples, clips);
        ASSERT_EQ(cuesOf(reading), std::vector<Cue>{Cue::LessonEnd});
        EXPECT_FALSE(reading.clips[0].full);
        EXPECT_EQ(reading.strayBytes, 0U) << "the malformed image was not played as sound";
        EXPECT_TRUE(endsInSilence(r, 400ms));
        EXPECT_GE(player->stats().rejected, 1U);
        EXPECT_EQ(player->stats().lastRejection, WaveError::NotRiff);
        return;
    }
    FAIL() << "could not ask for two cues 300 ms apart in five attempts";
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
    server.stop();
    ASSERT_TRUE(eventually([&] { return player->link() == PulseCuePlayer::Link::NoServer; }));
    for (Cue c : kAllCues) {
        const auto t0 = Clock::now();
        player->play(c);
        EXPECT_LT(Clock::now() - t0, 100ms) << "a cue without a server returns at once";
    }
    const auto lastAsked = Clock::now();
    ASSERT_TRUE(server.start()) << server.error();
    // The last of those cues may still be fresh enough to be played once the
    // server is up: let it sound (or go stale) before the recording starts.
    eventually([&] { return player->stats().started >= 1 || Clock::now() - lastAsked > 1500ms; });
    std::this_thread::sleep_for(200ms); // longer than the correct-key ticks, the last cue asked

    std::vector<Cue> asked(std::begin(kAllCues), std::end(kAllCues));
    const Recording r = record(
        [&] {
            for (Cue c : asked) {
                player->play(c);
                std::this_thread::sleep_for(600ms); // longer than any clip
            }
        },
        200ms);
    const RecordingReading reading = readRecording(r.samples, clips);
    const std::vector<Cue> heard = cuesOf(reading);
    ASSERT_GE(heard.size(), 3U) << "sound is back within two cues\n" << describe(reading);
    EXPECT_TRUE(std::equal(asked.end() - 3, asked.end(), heard.end() - 3));
    for (const HeardClip& c : reading.clips) {
        EXPECT_TRUE(c.full) << "cue " << static_cast<int>(c.cue) << "\n" << describe(reading);
    }
    EXPECT_EQ(reading.strayBytes, 0U) << describe(reading);
}

VORANTEL_ON_EVERY_SERVER(CuePlayerServerTest);

} // namespace
} // namespace vorantel::testing
