// The clips' WAVE images as the build embeds them in the program (Linux; a
// source generated from the clip files by EmbedClips.cmake).
#pragma once

#include "lesson/Sound.h"

#include <cstdint>
#include <span>

namespace vorantel {

// The image of cue's clip, read-only for the life of the program; empty for
// a number that is no cue.
std::span<const std::uint8_t> embeddedClipImage(Cue cue);

} // namespace vorantel
