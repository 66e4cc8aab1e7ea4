// A cue player that speaks the PulseAudio protocol (PulseAudio itself, or
// PipeWire's server for it) through libpulse, on libpulse's own thread.
//
// play() and stop() only post the request to that thread and return: they
// never take a lock the sound thread holds, never wait for the server and
// never load or parse a clip. The sound thread keeps one playback stream with
// a short buffer; a new cue flushes whatever is queued and writes the new
// clip from its first sample, and once a clip has drained the stream is
// corked, so a quiet program neither feeds silence nor wakes up. Without a
// server every cue is dropped; the next cue after the server returns
// connects again and is played as soon as the stream is ready.
#pragma once

#include "CueClips.h"
#include "WaveReader.h"

#include "lesson/Sound.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vorantel {

class PulseCuePlayer final : public SoundPlayer {
public:
    // Loads the WAVE image of a cue; called on the sound thread for every cue.
    using ClipSource = std::function<ClipBytes(Cue)>;

    struct Options {
        std::string server;                 // a PulseAudio server address; empty: the desktop's own
        std::string applicationName = "Vorantel";
        std::chrono::milliseconds connectTimeout{2000};
        std::chrono::milliseconds retryInterval{200}; // least time between two connection attempts
        // The stream's buffer and the least the server asks to refill at once.
        // The server keeps its own (sink) latency at about half of what the
        // two leave over, (50 - 2 * 20) / 2 = 5 ms, which is what a new cue
        // waits for; the 45 ms left in the stream's buffer ride out a sound
        // thread held up by a busy machine.
        std::chrono::milliseconds buffer{50};
        std::chrono::milliseconds refill{20};
        // A cue asked for while connecting is still played once the stream is
        // ready, if it is no older than this.
        std::chrono::milliseconds pendingCueLifetime{150};
    };

    enum class Link { Connecting, Ready, NoServer };

    struct Stats {
        std::uint64_t started = 0;  // clips handed to the server
        std::uint64_t dropped = 0;  // cues not played because no stream was ready
        std::uint64_t rejected = 0; // cues whose clip was malformed (played as silence)
        WaveError lastRejection = WaveError::None;
        std::uint64_t connections = 0; // connection attempts made
        std::uint64_t underruns = 0;   // times the server ran out of clip data while a clip was being fed
        std::uint32_t bufferBytes = 0; // the playback buffer the server granted (tlength)
    };

    explicit PulseCuePlayer(ClipSource clips, Options options);
    explicit PulseCuePlayer(ClipSource clips);
    ~PulseCuePlayer() override;

    PulseCuePlayer(const PulseCuePlayer&) = delete;
    PulseCuePlayer& operator=(const PulseCuePlayer&) = delete;

    void play(Cue cue) override;
    void stop() override;

    Link link() const;
    Stats stats() const;

    struct Engine;

private:
    void post(int code);
    std::unique_ptr<Engine> engine_;
};

} // namespace vorantel
