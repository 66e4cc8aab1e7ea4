// On every server (PulseAudio, PipeWire at its own quantum and held at 1024)
// each clip sounds from its first sample to its last, a cut-off starts the
// new clip from its first sample with no gap longer than one server period,
// and nothing sounds outside the clips: above all no sample louder than the
// clips themselves (the click a draining stream's zero padding makes when
// zero is not silence). Checked on the recording of the null sink's monitor.
#include "SoundServerFixture.h"

#include <algorithm>
#include <vector>

namespace vorantel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using CueCleanSoundTest = SoundServerFixture;

// The longest silence a cut-off may leave between two clips: one period of
// the server (a quantum at most 1024 samples on PipeWire; PulseAudio's null
// sink renders in periods of its latency, a few milliseconds).
std::size_t periodSamples(const PrivatePulseServer& server)
{
    return server.kind() == ServerKind::PulseAudio ? 256 : 1024;
}

TEST_P(CueCleanSoundTest, EachCueAloneSoundsInFullFromItsFirstSampleWithNothingAround)
{
    auto player = connectedPlayer();
    const std::vector<Cue> asked = {Cue::ModeSelect, Cue::LessonStart, Cue::Correct, Cue::Miss,
                                    Cue::LessonEnd,  Cue::Correct,     Cue::Miss,    Cue::Correct};
    const Recording r = record([&] {
        for (Cue c : asked) {
            player->play(c);
            std::this_thread::sleep_for(650ms); // the longest clip, its drain and a quantum of 1024 at 22050 Hz
        }
    });
    const RecordingReading reading = readRecording(r.samples, clips);
    std::vector<Cue> heard;
    for (const HeardClip& c : reading.clips) {
        heard.push_back(c.cue);
        EXPECT_TRUE(c.full) << "cue " << static_cast<int>(c.cue) << " heard to its last sample";
    }
    EXPECT_EQ(heard, asked) << "every cue heard from its first sample\n" << describe(reading);
    EXPECT_TRUE(reading.resumed.empty()) << "no clip lost its attack\n" << describe(reading);
    EXPECT_EQ(reading.loudStrayBytes, 0U) << "no click around the clips\n" << describe(reading);
    EXPECT_EQ(reading.strayBytes, 0U) << "nothing but the clips sounded\n" << describe(reading);
}

TEST_P(CueCleanSoundTest, EveryCutOffStartsTheNewClipFromItsFirstSampleWithoutAGap)
{
    auto player = connectedPlayer();
    // Keys at typing speed and slower: each cue cuts the one before it off
    // (or follows a clip that has just ended), at every phase of the
    // server's period.
    std::vector<Cue> asked;
    std::vector<std::chrono::milliseconds> gaps;
    for (int i = 0; i < 24; ++i) {
        asked.push_back(i % 3 == 2 ? Cue::Miss : Cue::Correct);
        gaps.push_back(std::chrono::milliseconds(60 + (i * 37) % 140));
    }
    asked.back() = Cue::LessonEnd;
    const Recording r = record([&] {
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (asked[i] == Cue::Correct) {
                player->stop(); // as the lesson does before every correct-key cue
            }
            player->play(asked[i]);
            std::this_thread::sleep_for(gaps[i]);
        }
    });
    const RecordingReading reading = readRecording(r.samples, clips);
    std::vector<Cue> heard;
    for (const HeardClip& c : reading.clips) {
        heard.push_back(c.cue);
    }
    EXPECT_EQ(heard, asked) << "every cue heard from its first sample\n" << describe(reading);
    EXPECT_TRUE(reading.resumed.empty()) << "no clip lost its attack\n" << describe(reading);
    EXPECT_EQ(reading.loudStrayBytes, 0U) << "no click at a cut or an end\n" << describe(reading);
    EXPECT_EQ(reading.strayBytes, 0U) << "no tail of a cut clip after the new one\n" << describe(reading);
    ASSERT_FALSE(reading.clips.empty());
    EXPECT_TRUE(reading.clips.back().full);
    for (std::size_t i = 0; i + 1 < reading.clips.size(); ++i) {
        const HeardClip& a = reading.clips[i];
        const HeardClip& b = reading.clips[i + 1];
        const std::size_t endOfA = a.start + a.audible + a.heard;
        const std::size_t startOfB = b.start + b.audible;
        if (a.full) {
            continue; // a clip that ended before the next cue: silence between them is right
        }
        EXPECT_LE(startOfB, endOfA + periodSamples(server))
            << "the clip after a cut-off follows within one period (clip " << i << ")\n"
            << describe(reading);
    }
}

VORANTEL_ON_EVERY_SERVER(CueCleanSoundTest);

} // namespace
} // namespace vorantel::testing
