// The five clips built into the program, by cue.
#pragma once

#include "lesson/Sound.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorantel {

using ClipBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The resource path of the clip of cue, e.g. ":/vorantel/sound/cue6.wav".
std::string cueClipPath(Cue cue);

// Loads the WAVE image of cue from the program's resources into a new buffer;
// an empty buffer when the resource is missing.
ClipBytes loadCueClip(Cue cue);

} // namespace vorantel
