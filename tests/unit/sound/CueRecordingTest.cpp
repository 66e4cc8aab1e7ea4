// Reading a recording back into clips finds each clip where it started, how
// much of it sounded and whether it was heard in full, and counts anything
// sounding that no clip explains from its first sample: the sound tests and
// the benchmark rely on it to tell a clean cut-off from a dirty one. Through
// a server's rate converter it reads a period the server lost as a dropout,
// and no gap the player made as one.
#include "support/sound/CueRecording.h"
#include "support/sound/ClipConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace vorantel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CueRecordingTest : public ::testing::Test {
protected:
    ClipSamples clips = builtInClipSamples();

    void silence(Bytes& r, std::size_t n) const { r.insert(r.end(), n, 128); }
    void clip(Bytes& r, Cue cue, std::size_t from, std::size_t to) const
    {
        const Bytes& s = clips.at(cue);
        r.insert(r.end(), s.begin() + static_cast<std::ptrdiff_t>(from),
                 s.begin() + static_cast<std::ptrdiff_t>(std::min(to, s.size())));
    }
};

TEST_F(CueRecordingTest, FindsACutOffClipAndTheFullOneThatCutIt)
{
    Bytes r;
    silence(r, 500);
    clip(r, Cue::Correct, 0, 600);
    clip(r, Cue::Miss, 0, SIZE_MAX);
    silence(r, 300);

    const RecordingReading reading = readRecording(r, clips);
    ASSERT_EQ(reading.clips.size(), 2U);
    EXPECT_EQ(reading.clips[0].cue, Cue::Correct);
    EXPECT_EQ(reading.clips[0].start, 500U);
    EXPECT_FALSE(reading.clips[0].full);
    // Heard up to the cut; silence after it may match the clip a little further.
    EXPECT_GE(reading.clips[0].audible + reading.clips[0].heard, 600U);
    EXPECT_LE(reading.clips[0].audible + reading.clips[0].heard, 600U + 10U);
    EXPECT_EQ(reading.clips[1].cue, Cue::Miss);
    EXPECT_EQ(reading.clips[1].start, 1100U);
    EXPECT_TRUE(reading.clips[1].full);
    EXPECT_EQ(reading.straySamples, 0U);
}

TEST_F(CueRecordingTest, FindsEveryClipOfASequenceInOrder)
{
    Bytes r;
    for (Cue cue : kAllCues) {
        clip(r, cue, 0, SIZE_MAX);
        silence(r, 100);
    }
    const RecordingReading reading = readRecording(r, clips);
    ASSERT_EQ(reading.clips.size(), std::size(kAllCues));
    for (std::size_t i = 0; i < reading.clips.size(); ++i) {
        EXPECT_EQ(reading.clips[i].cue, kAllCues[i]);
        EXPECT_TRUE(reading.clips[i].full);
    }
    EXPECT_EQ(reading.straySamples, 0U);
}

TEST_F(CueRecordingTest, AClipResumedMidwayOrATailLeftAfterACutIsStray)
{
    Bytes resumed;
    clip(resumed, Cue::LessonEnd, 3000, 5000); // never heard from its start
    silence(resumed, 200);
    EXPECT_TRUE(readRecording(resumed, clips).clips.empty());
    EXPECT_GT(readRecording(resumed, clips).straySamples, 1000U);

    Bytes tail;
    clip(tail, Cue::LessonStart, 0, 2000);
    clip(tail, Cue::Correct, 0, SIZE_MAX);
    clip(tail, Cue::LessonStart, 2000, 2500); // the cut clip sounds on after the new one
    const RecordingReading reading = readRecording(tail, clips);
    ASSERT_EQ(reading.clips.size(), 2U);
    EXPECT_GT(reading.straySamples, 300U);
}

TEST_F(CueRecordingTest, AClipMissingItsAttackIsNamedWithHowMuchOfItIsMissing)
{
    Bytes r;
    silence(r, 300);
    const std::size_t audible = readRecording(clips.at(Cue::LessonStart), clips).clips.at(0).audible;
    clip(r, Cue::LessonStart, audible + 44, SIZE_MAX); // its first 2 ms never sounded
    silence(r, 300);
    const RecordingReading reading = readRecording(r, clips);
    EXPECT_TRUE(reading.clips.empty());
    ASSERT_EQ(reading.resumed.size(), 1U) << describe(reading);
    EXPECT_EQ(reading.resumed[0].cue, Cue::LessonStart);
    EXPECT_EQ(reading.resumed[0].at, 300U);
    EXPECT_EQ(reading.resumed[0].from, audible + 44);
    EXPECT_GT(reading.resumed[0].missing, 0U);
    EXPECT_LE(reading.resumed[0].missing, 44U);
    EXPECT_EQ(reading.loudStraySamples, 0U) << "the rest of a clip is never louder than the clip";
}

TEST_F(CueRecordingTest, ZeroBytesAfterAClipAreALoudStrayAndNotPartOfIt)
{
    Bytes r;
    silence(r, 200);
    clip(r, Cue::Correct, 0, SIZE_MAX);
    r.insert(r.end(), 113, 0); // unsigned 8-bit zero: full negative scale
    silence(r, 200);
    const RecordingReading reading = readRecording(r, clips);
    ASSERT_EQ(reading.clips.size(), 1U);
    EXPECT_TRUE(reading.clips[0].full);
    EXPECT_EQ(reading.straySamples, 113U);
    EXPECT_EQ(reading.loudStraySamples, 113U);
    EXPECT_TRUE(reading.resumed.empty());
}

TEST_F(CueRecordingTest, SilenceHoldsNoClip)
{
    Bytes r(5000, 128);
    const RecordingReading reading = readRecording(r, clips);
    EXPECT_TRUE(reading.clips.empty());
    EXPECT_EQ(reading.straySamples, 0U);
}

} // namespace
} // namespace vorantel::testing

namespace vorantel::testing {
namespace {

// Read through a server's rate converter (48000 Hz, periods of 256): each
// clip found at whatever phase it was converted at; a period the server
// lost (digital silence with a sharp edge, the clip going on after it) read
// as a dropout; a gap the player made, which the converter smooths, never.
class ConvertedReadingTest : public ::testing::Test {
protected:
    static constexpr int kRate = 48000;
    static constexpr std::size_t kPeriod = 256;
    ClipSamples clips = builtInClipSamples();
    ClipConverter converter{kClipRate, kRate};
    ReadingSetup setup = ReadingSetup::converted(kRate, kPeriod);

    std::vector<std::int16_t> input(Cue cue) const
    {
        std::vector<std::int16_t> out;
        for (std::uint8_t s : clips.at(cue)) {
            out.push_back(static_cast<std::int16_t>((s - 128) * 256));
        }
        return out;
    }
    static void append(std::vector<std::int16_t>& r, const std::vector<float>& samples)
    {
        for (float v : samples) {
            r.push_back(static_cast<std::int16_t>(std::lround(v)));
        }
    }
    static void silence(std::vector<std::int16_t>& r, std::size_t n) { r.insert(r.end(), n, 0); }
    // Cue's clip converted at phase, with silence around it; at its place.
    std::vector<std::int16_t> take(const std::vector<std::int16_t>& clip, double phase, std::size_t& at) const
    {
        std::vector<std::int16_t> r;
        silence(r, 3000);
        at = r.size() + converter.head();
        append(r, converter.convert(clip, phase));
        silence(r, 3000);
        return r;
    }
    // The first loud stretch of a clip in a recording: where a hole shows.
    static std::size_t loudAfter(const std::vector<std::int16_t>& r, std::size_t from)
    {
        while (from < r.size() && std::abs(r[from]) < 8000) {
            ++from;
        }
        return from;
    }
};

TEST_F(ConvertedReadingTest, FindsAClipConvertedAtAPhaseBetweenTheSearchedOnesWithNothingStray)
{
    std::size_t at = 0;
    const auto r = take(input(Cue::Correct), 0.37, at);
    const RecordingReading reading = readRecording(r, clips, setup);
    ASSERT_EQ(reading.clips.size(), 1U) << describe(reading);
    EXPECT_EQ(reading.clips[0].cue, Cue::Correct);
    EXPECT_EQ(reading.clips[0].start, at);
    EXPECT_TRUE(reading.clips[0].full);
    EXPECT_EQ(reading.straySamples, 0U);
    EXPECT_TRUE(reading.dropouts.empty());
}

TEST_F(ConvertedReadingTest, AClipSampleWrongByOneStepOfItsEightBitsIsHeardAsWrong)
{
    std::vector<std::int16_t> clip = input(Cue::LessonEnd);
    clip[4000] = static_cast<std::int16_t>(clip[4000] + 256);
    std::size_t at = 0;
    const auto r = take(clip, 0.0, at);
    const RecordingReading reading = readRecording(r, clips, setup);
    ASSERT_FALSE(reading.clips.empty());
    EXPECT_FALSE(reading.clips[0].full) << describe(reading);
    EXPECT_GT(reading.straySamples, 0U);
}

// What makes a dropout the server's: the samples beside a stretch of
// digital silence. Whatever the player's stream holds, silence in it comes
// out of the converter faded: the kernel's outermost taps are all that
// reach into it, and they are tiny. The loudest input there is (full scale,
// each sample's sign chosen at random) leaves at most a unit or two beside
// the exact zeros at any phase, far from the sharp edge a lost period
// shows (four tolerances, 256).
TEST_F(ConvertedReadingTest, SilenceThePlayerLeavesComesOutOfTheConverterWithoutASharpEdge)
{
    unsigned seed = 12345;
    const auto random = [&seed] {
        seed = seed * 1103515245U + 12345U;
        return (seed >> 16) & 1U;
    };
    int loudest = 0;
    for (int p = 0; p < 64; ++p) {
        std::vector<std::int16_t> clip;
        for (int n = 0; n < 200; ++n) {
            clip.push_back(static_cast<std::int16_t>(random() != 0 ? 32512 : -32768));
        }
        clip.insert(clip.end(), 300, 0);
        for (int n = 0; n < 200; ++n) {
            clip.push_back(static_cast<std::int16_t>(random() != 0 ? 32512 : -32768));
        }
        std::vector<std::int16_t> r;
        append(r, converter.convert(clip, p / 64.0));
        // The stretch of digital silence (a lone zero is a crossing).
        const std::vector<std::int16_t> zeros(20, 0);
        const auto zero = std::search(r.begin(), r.end(), zeros.begin(), zeros.end());
        const auto loudAgain = std::find_if(zero, r.end(), [](std::int16_t v) { return v != 0; });
        ASSERT_NE(zero, r.end());
        ASSERT_NE(loudAgain, r.end());
        loudest = std::max({loudest, std::abs(static_cast<int>(zero[-1])), std::abs(static_cast<int>(*loudAgain))});
    }
    EXPECT_LE(loudest, 2);
}

struct Hole {
    const char* what;
    bool byServer;      // the recording's samples silenced (after the converter), or the clip's (before it)
    bool delayed;       // the clip pauses (and goes on later) or loses the stretch
    std::size_t length; // recording samples (server), clip samples (player)
    bool dropout;       // read as a period the server lost
};

class HoleTest : public ConvertedReadingTest, public ::testing::WithParamInterface<Hole> {};

TEST_P(HoleTest, IsADropoutOnlyWhereTheServerMadeItAndItIsAtMostTwoPeriods)
{
    const Hole& h = GetParam();
    const Cue cue = Cue::LessonEnd;
    std::vector<std::int16_t> r;
    silence(r, 3000);
    if (h.byServer) {
        append(r, converter.convert(input(cue), 0.0));
        const std::size_t b = loudAfter(r, 3000 + 6000);
        if (h.delayed) {
            r.insert(r.begin() + static_cast<std::ptrdiff_t>(b), h.length, 0);
        } else {
            std::fill(r.begin() + static_cast<std::ptrdiff_t>(b), r.begin() + static_cast<std::ptrdiff_t>(b + h.length),
                      0);
        }
    } else {
        std::vector<std::int16_t> clip = input(cue);
        const std::size_t k = 3000; // a loud part of the organ tone
        if (h.delayed) {
            clip.insert(clip.begin() + static_cast<std::ptrdiff_t>(k), h.length, 0);
        } else {
            std::fill(clip.begin() + static_cast<std::ptrdiff_t>(k),
                      clip.begin() + static_cast<std::ptrdiff_t>(k + h.length), 0);
        }
        append(r, converter.convert(clip, 0.0));
    }
    silence(r, 3000);
    const RecordingReading reading = readRecording(r, clips, setup);
    if (h.dropout) {
        ASSERT_EQ(reading.dropouts.size(), 1U) << describe(reading);
        EXPECT_EQ(reading.dropouts[0].delayed, h.delayed);
        EXPECT_EQ(reading.dropouts[0].length, h.length);
        ASSERT_EQ(reading.clips.size(), 1U);
        EXPECT_TRUE(reading.clips[0].full) << describe(reading);
        EXPECT_EQ(reading.straySamples, 0U);
    } else {
        EXPECT_TRUE(reading.dropouts.empty()) << describe(reading);
        const bool heardWhole = reading.clips.size() == 1 && reading.clips[0].full && reading.straySamples == 0;
        EXPECT_FALSE(heardWhole) << "the gap went unnoticed\n" << describe(reading);
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, HoleTest,
                         ::testing::Values(Hole{"server lost one period", true, false, 256, true},
                                           Hole{"server lost two periods", true, false, 512, true},
                                           Hole{"server paused one period", true, true, 256, true},
                                           Hole{"server lost three periods", true, false, 768, false},
                                           Hole{"server paused three periods", true, true, 768, false},
                                           Hole{"player lost 118 samples", false, false, 118, false},
                                           Hole{"player lost 441 samples (20 ms)", false, false, 441, false},
                                           Hole{"player paused 118 samples", false, true, 118, false},
                                           Hole{"player paused 441 samples (20 ms)", false, true, 441, false}),
                         [](const ::testing::TestParamInfo<Hole>& row) {
                             std::string name = row.param.what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

TEST_F(ConvertedReadingTest, AClipWhoseFirstPeriodTheServerLostIsADropoutOneMissingItsFirstSamplesIsNot)
{
    // The server: the converted clip silenced from its start to a loud
    // sample about a period in.
    std::size_t at = 0;
    auto lost = take(input(Cue::Miss), 0.0, at);
    const std::size_t resumes = loudAfter(lost, at + kPeriod - 30);
    ASSERT_LT(resumes, at + 2 * kPeriod);
    std::fill(lost.begin() + static_cast<std::ptrdiff_t>(at), lost.begin() + static_cast<std::ptrdiff_t>(resumes), 0);
    const RecordingReading server = readRecording(lost, clips, setup);
    ASSERT_EQ(server.clips.size(), 1U) << describe(server);
    EXPECT_EQ(server.clips[0].start, at);
    ASSERT_EQ(server.dropouts.size(), 1U);
    EXPECT_EQ(server.straySamples, 0U);

    // The player: the clip's first 64 samples left out before the converter.
    std::vector<std::int16_t> clip = input(Cue::Miss);
    clip.erase(clip.begin(), clip.begin() + 64);
    const RecordingReading player = readRecording(take(clip, 0.0, at), clips, setup);
    EXPECT_TRUE(player.dropouts.empty()) << describe(player);
    EXPECT_TRUE(player.clips.empty()) << describe(player);
    EXPECT_FALSE(player.resumed.empty());
}

TEST_F(ConvertedReadingTest, WithoutPeriodsNoSilenceIsADropout)
{
    std::size_t at = 0;
    auto r = take(input(Cue::LessonEnd), 0.0, at);
    const std::size_t b = loudAfter(r, at + 6000);
    std::fill(r.begin() + static_cast<std::ptrdiff_t>(b), r.begin() + static_cast<std::ptrdiff_t>(b + kPeriod), 0);
    ReadingSetup noPeriods = setup;
    noPeriods.period = 0;
    const RecordingReading reading = readRecording(r, clips, noPeriods);
    EXPECT_TRUE(reading.dropouts.empty());
    EXPECT_GT(reading.straySamples, 0U);
}

} // namespace
} // namespace vorantel::testing
