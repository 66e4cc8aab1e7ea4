/*
 * Copies embedded clip images into shared buffers.
 */
#include "CueClips.h"

#include "EmbeddedClips.h"

namespace vorantel {

ClipBytes loadCueClip(Cue cue)
{
    const std::span<const std::uint8_t> image = embeddedClipImage(cue);
    // An empty image yields an empty buffer, never null.
    return std::make_shared<const std::vector<std::uint8_t>>(image.begin(), image.end());
}

} // namespace vorantel
