// The cue player on Windows: winmm's waveOut, one device opened at start-up
// and kept for the life of the program.
//
// A cue resets the device (the clip that sounds ends at once), hands it the
// new clip's samples from memory and returns; the device plays them on its
// own thread. The samples handed over belong to the clip's image, which is
// kept as the player's soundData until a later cue has been started or the
// clip has been stopped: only then is it released. The device is opened and
// given a moment of silence at start-up, so the first cue does not wait for
// the sound system to wake up. Without a device every cue is silent and
// counted as failed; a malformed clip ends the one sounding and plays
// silence.
#pragma once

#include "CueClips.h"
#include "WaveReader.h"

#include "lesson/Sound.h"

#include <windows.h>

#include <mmsystem.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vorantel {

class WaveOutCuePlayer final : public SoundPlayer {
public:
    // Loads the WAVE image of a cue; called for every cue.
    using ClipSource = std::function<ClipBytes(Cue)>;

    struct Stats {
        std::uint64_t started = 0;   // clips the device took
        std::uint64_t failed = 0;    // cues not played: no device, or it refused the clip
        std::uint64_t malformed = 0; // cues whose clip could not be read (played as silence)
        WaveError lastMalformation = WaveError::None;
    };

    explicit WaveOutCuePlayer(ClipSource clips);
    ~WaveOutCuePlayer() override;

    WaveOutCuePlayer(const WaveOutCuePlayer&) = delete;
    WaveOutCuePlayer& operator=(const WaveOutCuePlayer&) = delete;

    void play(Cue cue) override;
    void stop() override;

    bool hasDevice() const { return device_ != nullptr; }
    std::uint64_t failedCues() const { return stats_.failed; }
    const Stats& stats() const { return stats_; }

private:
    // A clip handed to the device: its image and the header pointing into it,
    // both at a fixed address for as long as the device may read them.
    struct Playing {
        ClipBytes image;
        std::vector<std::uint8_t> silence; // the samples, where no image holds them
        WAVEHDR header{};
        bool prepared = false;
    };

    bool openDevice(std::uint32_t rate);
    void closeDevice();
    // The device, open at rate; false when there is none.
    bool openAt(std::uint32_t rate);
    // Hands samples (inside playing's own storage) to the device; false when it refuses them.
    bool start(Playing& playing, const std::uint8_t* samples, std::size_t count);
    // Gives the device's hold on the clip back; false while it still reads it.
    bool release(Playing& playing);
    void retire(std::unique_ptr<Playing> playing);

    ClipSource clips_;
    HWAVEOUT device_ = nullptr;
    std::uint32_t rate_ = 0;
    std::unique_ptr<Playing> soundData_;            // the clip started last
    std::vector<std::unique_ptr<Playing>> retired_; // replaced ones the device had not given back yet
    Stats stats_;
};

} // namespace vorantel
