// The takes the sound tests judge, each a scene played to a real server and
// recorded from its monitor, with the checks that judge it. The sound tests
// require every take clean; the planted-fault tests require each fault of a
// test build of the player to fail one of them.
#pragma once

#include "SoundServerFixture.h"

namespace vorantel::testing {

// Each cue alone, 650 ms apart: every clip whole, on time, nothing around it.
std::optional<Verdict> eachCueAlone(SoundServerFixture& f, PulseCuePlayer& player);
// 24 cues 60-200 ms apart, a stop before every correct-key cue as the lesson
// does: every cut-off clean and within a period.
std::optional<Verdict> lessonLikeRun(SoundServerFixture& f, PulseCuePlayer& player);
// A miss while the correct-key ticks sound cuts them and buzzes from its start.
std::optional<Verdict> missDuringTicks(SoundServerFixture& f, PulseCuePlayer& player);
// 20 cues at 20 a second: kept up with, in order, ending in silence with the stream corked.
std::optional<Verdict> burst(SoundServerFixture& f, PulseCuePlayer& player);
// The start-up cue asked for while the player connects sounds once connected.
std::optional<Verdict> cueWhileConnecting(SoundServerFixture& f);
// A stop 100 ms into the longest clip silences it.
std::optional<Verdict> stopEndsClip(SoundServerFixture& f, PulseCuePlayer& player);
// A malformed clip (player's source: its cue Miss malformed) is silence and cuts the sounding one off.
std::optional<Verdict> malformedClip(SoundServerFixture& f, PulseCuePlayer& player);
// After the server was gone and came back: every cue sounds whole again within two cues.
std::optional<Verdict> soundAfterServerReturn(SoundServerFixture& f, PulseCuePlayer& player);

// A clip source whose cue Miss is 64 bytes that are no WAVE image.
ClipBytes malformedMissClip(Cue cue);

} // namespace vorantel::testing
