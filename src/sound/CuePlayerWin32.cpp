/*
 * Creates the waveOut player with loadCueClip as its source of clips.
 */
#include "CuePlayer.h"

#include "CueClips.h"
#include "WaveOutCuePlayer.h"

namespace vorantel {

std::unique_ptr<SoundPlayer> createCuePlayer()
{
    return std::make_unique<WaveOutCuePlayer>(&loadCueClip);
}

} // namespace vorantel
