// The Windows player never lets a cue hold the game up: without a sound
// device every cue is silent and counted as failed, and a malformed clip is
// counted and played as silence, whether a device is there or not.
#include "sound/CueClips.h"
#include "sound/WaveOutCuePlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vorantel {
namespace {

// Whether the test runs with Wine's audio drivers on (ctest turns them off
// for these tests; the sound test, wine-cue-sound, plays through them).
bool deviceExpected()
{
    const char* drivers = std::getenv("WINEDLLOVERRIDES");
    return drivers == nullptr || std::string(drivers).find("winepulse.drv=d") == std::string::npos;
}

ClipBytes notAWave(Cue)
{
    return std::make_shared<const std::vector<std::uint8_t>>(64, std::uint8_t{0x52});
}

TEST(WaveOutCuePlayerTest, WithoutADeviceEveryCueIsSilentAndCounted)
{
    if (deviceExpected()) {
        GTEST_SKIP() << "run with Wine's audio drivers off (WINEDLLOVERRIDES=winepulse.drv=d;...)";
    }
    WaveOutCuePlayer player(&loadCueClip);
    EXPECT_FALSE(player.hasDevice());
    int asked = 0;
    for (int round = 0; round < 3; ++round) {
        for (Cue cue : kAllCues) {
            player.play(cue);
            player.stop();
            ++asked;
        }
    }
    EXPECT_EQ(player.failedCues(), static_cast<std::uint64_t>(asked));
    EXPECT_EQ(player.stats().started, 0U);
}

TEST(WaveOutCuePlayerTest, AMalformedClipIsCountedAndSilent)
{
    WaveOutCuePlayer player(&notAWave);
    for (Cue cue : kAllCues) {
        player.play(cue);
    }
    EXPECT_EQ(player.stats().malformed, std::size(kAllCues));
    EXPECT_EQ(player.stats().lastMalformation, WaveError::NotRiff);
    EXPECT_EQ(player.stats().started, 0U);
    EXPECT_EQ(player.failedCues(), 0U);
}

} // namespace
} // namespace vorantel
