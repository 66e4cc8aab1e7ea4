// Until the Windows cue player is part of the build, cues are silent here;
// the game does not wait for them either way.
#include "sound/CuePlayer.h"

namespace vorantel {
namespace {

class SilentCuePlayer final : public SoundPlayer {
public:
    void play(Cue) override {}
    void stop() override {}
};

} // namespace

std::unique_ptr<SoundPlayer> createCuePlayer()
{
    return std::make_unique<SilentCuePlayer>();
}

} // namespace vorantel
