/*
 * Creates the PulseAudio player, whose sound thread calls loadCueClip when performing a cue.
 */
#include "CuePlayer.h"

#include "CueClips.h"
#include "PulseCuePlayer.h"

namespace vorantel {

std::unique_ptr<SoundPlayer> createCuePlayer()
{
    return std::make_unique<PulseCuePlayer>(&loadCueClip);
}

} // namespace vorantel
