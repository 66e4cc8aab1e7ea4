// The program's cue player: the five built-in clips behind the lesson's
// sound seam.
#pragma once

#include "lesson/Sound.h"

#include <memory>

namespace vorantel {

// A player that is silent wherever no sound server answers; it never blocks.
std::unique_ptr<SoundPlayer> createCuePlayer();

} // namespace vorantel
