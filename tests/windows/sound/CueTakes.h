// The scenes the Windows sound test plays under Wine and then judges from a
// recording of the null sink's monitor: what is asked for, and what must be
// heard, in order.
#pragma once

#include "lesson/Sound.h"

#include <vector>

namespace vorantel::testing {

struct TakeStep {
    enum class Kind { Play, Stop } kind = Kind::Play;
    Cue cue = Cue::ModeSelect; // for Play
    int thenWaitMs = 0;
};

struct ExpectedClip {
    Cue cue;
    bool whole; // heard to its end; otherwise cut off by the next step
};

struct Take {
    const char* name;
    std::vector<TakeStep> steps;
    std::vector<ExpectedClip> heard;
};

// Played one after another, the first right after the player is made.
const std::vector<Take>& windowsCueTakes();

} // namespace vorantel::testing
