// The cue player on Windows: winmm's waveOut, one device opened at start-up
// and kept for the life of the program.
//
// A cue resets the device (the clip that sounds ends at once), hands it the
// new clip's samples from memory and returns; the device plays them on its
// own thread. The device gets signed 16-bit samples, converted from the
// clip's unsigned 8-bit ones (exactly: each byte b becomes (b - 128) * 256):
// in 16 bits a zero is silence, while in 8 bits it is full negative scale,
// and Wine pads a stream's start and end with zero bytes, a click before and
// after every 8-bit clip. The samples handed over are kept with the clip's
// image, as the player's soundData, until a later cue has been started or
// the clip has been stopped: only then are they released. The device is opened and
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

    struct Options {
        // A moment of silence played at start-up, so the sound system's path
        // is running when the first cue comes (under Wine the first sound of
        // a process otherwise comes a quarter to half a second late).
        bool warmUp = true;
    };

    WaveOutCuePlayer(ClipSource clips, Options options);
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
        ClipBytes image;                  // the clip's WAVE image (none for the warm-up)
        std::vector<std::int16_t> samples; // what the device reads
        WAVEHDR header{};
        bool prepared = false;
    };

    bool openDevice(std::uint32_t rate);
    // Ends the clip that sounds and plays a moment of silence.
    void playSilence();
    void closeDevice();
    // The device, open at rate; false when there is none.
    bool openAt(std::uint32_t rate);
    // Hands playing's samples to the device; false when it refuses them.
    bool start(Playing& playing);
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
