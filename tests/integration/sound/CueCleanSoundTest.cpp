// On every server each clip sounds from its first sample to its last, on
// time, a cut-off starts the new clip from its first sample with no gap
// longer than one server period, and nothing sounds outside the clips: above
// all no sample louder than the clips themselves (the click a draining
// stream's zero padding makes when zero is not silence). Checked on the
// recording of the null sink's monitor.
#include "CueSoundTakes.h"

namespace vorantel::testing {
namespace {

using CueCleanSoundTest = SoundServerFixture;

TEST_P(CueCleanSoundTest, EachCueAloneSoundsInFullFromItsFirstSampleWithNothingAround)
{
    auto player = connectedPlayer();
    const Verdict v = judged([&] { return eachCueAlone(*this, *player); });
    EXPECT_TRUE(v.clean()) << v.report();
}

TEST_P(CueCleanSoundTest, EveryCutOffStartsTheNewClipFromItsFirstSampleWithoutAGap)
{
    auto player = connectedPlayer();
    const Verdict v = judged([&] { return lessonLikeRun(*this, *player); });
    EXPECT_TRUE(v.clean()) << v.report();
}

VORANTEL_ON_EVERY_SERVER(CueCleanSoundTest);

} // namespace
} // namespace vorantel::testing
