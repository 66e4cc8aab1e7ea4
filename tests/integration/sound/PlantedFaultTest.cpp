// Each fault planted in a test build of the player fails the sound tests'
// takes on every server, at once: a late write, a clip missing its first 64
// samples, a clip written in two halves with 20 ms of silence between them,
// a stop that ends nothing, an unsigned 8-bit stream. None of them passes
// for a period the server lost, which would have had the take retaken
// instead (and, three times over, blamed on the server).
#include "CueSoundTakes.h"

#include <cstdlib>
#include <iostream>

namespace vorantel::testing {
namespace {

class PlantedFaultTest : public SoundServerFixture {
protected:
    void expectCaught(const char* fault)
    {
        ::setenv("VORANTEL_PLANTED_FAULT", fault, 1);
        struct Scene {
            const char* name;
            std::function<std::optional<Verdict>()> take;
        };
        std::unique_ptr<PulseCuePlayer> player;
        const auto with = [&](PulseCuePlayer::ClipSource source) {
            player = connectedPlayer(std::move(source));
            return player.get();
        };
        const Scene scenes[] = {
            {"stopEndsClip", [&] { return stopEndsClip(*this, *with(&loadCueClip)); }},
            {"eachCueAlone", [&] { return eachCueAlone(*this, *with(&loadCueClip)); }},
            {"lessonLikeRun", [&] { return lessonLikeRun(*this, *with(&loadCueClip)); }},
            {"burst", [&] { return burst(*this, *with(&loadCueClip)); }},
            {"missDuringTicks", [&] { return missDuringTicks(*this, *with(&loadCueClip)); }},
            {"malformedClip", [&] { return malformedClip(*this, *with(&malformedMissClip)); }},
            {"cueWhileConnecting", [&] { return cueWhileConnecting(*this); }},
            {"soundAfterServerReturn", [&] { return soundAfterServerReturn(*this, *with(&loadCueClip)); }},
        };
        for (const Scene& scene : scenes) {
            const Verdict v = judged(scene.take);
            player.reset();
            EXPECT_FALSE(v.serverUnsettled) << scene.name << ": the planted fault passed for a lost period\n"
                                            << v.report();
            if (!v.faults.empty() && !v.serverUnsettled) {
                std::cout << "[ CAUGHT   ] " << fault << " on " << serverName(GetParam()) << " by " << scene.name
                          << ": " << v.faults.front() << "\n";
                return;
            }
        }
        ADD_FAILURE() << "no take of the sound tests failed with the fault " << fault << " planted";
    }
};

TEST_P(PlantedFaultTest, AWriteTenMillisecondsLate)
{
    if (GetParam() == ServerKind::PipeWire1024) {
        // The graph starts a clip at the period after its write, and a
        // period of 21 ms spreads onsets wider than a 10 ms delay moves them;
        // PipeWire at its own quantum catches it.
        GTEST_SKIP() << "a 10 ms delay is within one period of 21 ms";
    }
    expectCaught("late-write");
}

TEST_P(PlantedFaultTest, TheFirst64SamplesDropped)
{
    expectCaught("dropped-start");
}

TEST_P(PlantedFaultTest, TheClipWrittenInTwoHalvesWith20MillisecondsBetween)
{
    expectCaught("split-clip");
}

TEST_P(PlantedFaultTest, TheStopBeforeACorrectKeyCueLeftOut)
{
    expectCaught("no-stop");
}

TEST_P(PlantedFaultTest, AnUnsigned8BitStream)
{
    expectCaught("unsigned-8");
}

VORANTEL_ON_EVERY_SERVER(PlantedFaultTest);

} // namespace
} // namespace vorantel::testing
