// The five clips built into the program, by cue.
#pragma once

#include "lesson/Sound.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorantel {

using ClipBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Loads the WAVE image of cue from the program's resources into a new buffer
// (a copy of its own for every call); an empty buffer when the resource is
// missing. On Windows the clips are the executable's resources of type
// "TYPING_SOUND", numbered by cue, in Japanese; elsewhere byte arrays the
// build embeds.
ClipBytes loadCueClip(Cue cue);

} // namespace vorantel
