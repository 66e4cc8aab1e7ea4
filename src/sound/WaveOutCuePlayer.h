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
// the clip has been stopped: only then are they released. Without a
// device every cue is silent and counted as failed; a malformed clip ends
// the one sounding and plays silence. Every call returns once winmm has
// taken the request (under Wine about a millisecond; docs/sound.md).
#pragma once

#include "CueClips.h"
#include "WaveReader.h"

#include "lesson/Sound.h"

#include <windows.h>

#include <mmsystem.h>

#include <chrono>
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
        // The silence played after every clip, and all a stop plays. Wine
        // hands its sound server whole periods (10 ms) and keeps the rest of
        // the last one back until more comes: without the silence the end of
        // a clip sounded just before the next cue, seconds later.
        std::chrono::milliseconds trailingSilence{50};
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
        ClipBytes image;                  // the clip's WAVE image (none for a silence)
        std::vector<std::int16_t> samples; // what the device reads
        WAVEHDR header{};
        bool prepared = false;
    };

    bool openDevice(std::uint32_t rate);
    // Ends the clip that sounds and plays the trailing silence alone.
    void playSilence();
    void closeDevice();
    // The device, open at rate; false when there is none.
    bool openAt(std::uint32_t rate);
    // Hands playing's samples to the device; false when it refuses them.
    bool start(Playing& playing);
    // Gives the device's hold on the clip back; false while it still reads it.
    bool release(Playing& playing);
    void retire(std::unique_ptr<Playing> playing);

    std::size_t trailingSilence() const;

    ClipSource clips_;
    Options options_;
    HWAVEOUT device_ = nullptr;
    std::uint32_t rate_ = 0;
    std::unique_ptr<Playing> soundData_;            // the clip started last
    std::vector<std::unique_ptr<Playing>> retired_; // replaced ones the device had not given back yet
    Stats stats_;
};

} // namespace vorantel
