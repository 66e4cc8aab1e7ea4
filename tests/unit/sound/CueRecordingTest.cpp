// Reading a recording back into clips finds each clip where it started, how
// much of it sounded and whether it was heard in full, and counts anything
// sounding that no clip explains from its first sample: the sound tests and
// the benchmark rely on it to tell a clean cut-off from a dirty one.
#include "support/sound/CueRecording.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(reading.strayBytes, 0U);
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
    EXPECT_EQ(reading.strayBytes, 0U);
}

TEST_F(CueRecordingTest, AClipResumedMidwayOrATailLeftAfterACutIsStray)
{
    Bytes resumed;
    clip(resumed, Cue::LessonEnd, 3000, 5000); // never heard from its start
    silence(resumed, 200);
    EXPECT_TRUE(readRecording(resumed, clips).clips.empty());
    EXPECT_GT(readRecording(resumed, clips).strayBytes, 1000U);

    Bytes tail;
    clip(tail, Cue::LessonStart, 0, 2000);
    clip(tail, Cue::Correct, 0, SIZE_MAX);
    clip(tail, Cue::LessonStart, 2000, 2500); // the cut clip sounds on after the new one
    const RecordingReading reading = readRecording(tail, clips);
    ASSERT_EQ(reading.clips.size(), 2U);
    EXPECT_GT(reading.strayBytes, 300U);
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
    EXPECT_EQ(reading.loudStrayBytes, 0U) << "the rest of a clip is never louder than the clip";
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
    EXPECT_EQ(reading.strayBytes, 113U);
    EXPECT_EQ(reading.loudStrayBytes, 113U);
    EXPECT_TRUE(reading.resumed.empty());
}

TEST_F(CueRecordingTest, SilenceHoldsNoClip)
{
    Bytes r(5000, 128);
    const RecordingReading reading = readRecording(r, clips);
    EXPECT_TRUE(reading.clips.empty());
    EXPECT_EQ(reading.strayBytes, 0U);
}

} // namespace
} // namespace vorantel::testing
