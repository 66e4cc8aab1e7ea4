// A cue player that speaks the PulseAudio protocol (PulseAudio itself, or
// PipeWire's server for it) through libpulse, on libpulse's own thread.
//
// play() and stop() only post the request to that thread and return: they
// never take a lock the sound thread holds, never wait for the server and
// never load or parse a clip. The sound thread keeps one signed 16-bit
// playback stream with a short latency; a new cue flushes whatever is queued
// and writes the whole new clip where the server reads next, so it sounds
// from its first sample, and once a clip has been played out the stream is
// corked, so a quiet program neither feeds silence nor wakes up. Without a
// server every cue is dropped; a cue asked for while connecting is played as
// soon as the stream is ready, unless it has gone stale by then.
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
        std::string server; // a PulseAudio server address; empty: the desktop's own
        std::string applicationName = "Vorantel";
        std::chrono::milliseconds connectTimeout{2000};
        std::chrono::milliseconds retryInterval{200}; // least time between two connection attempts
        // The stream's buffer and the least the server asks to refill at once.
        // The server keeps its own (sink) latency at about half of what the
        // two leave over, (50 - 2 * 20) / 2 = 5 ms, which is what a new cue
        // waits for on PulseAudio; PipeWire rounds it to its graph's period.
        // Each clip is written whole, so the buffer never waits on this thread.
        std::chrono::milliseconds buffer{50};
        std::chrono::milliseconds refill{20};
        // A cue asked for while connecting is still played once the stream is
        // ready, if it is no older than this. A second covers a server that is
        // slow to take the first connection (a desktop's PipeWire still
        // starting, a loaded machine); a cue later than that no longer belongs
        // to the key or click that asked for it, so it is dropped on purpose.
        std::chrono::milliseconds pendingCueLifetime{1000};
    };

    enum class Link { Connecting, Ready, NoServer };

    struct Stats {
        std::uint64_t started = 0;  // clips the server took
        std::uint64_t dropped = 0;  // cues not played: no stream was ready, or it refused the clip
        std::uint64_t rejected = 0; // cues whose clip was malformed (played as silence)
        WaveError lastRejection = WaveError::None;
        std::uint64_t connections = 0;  // connection attempts made
        std::uint32_t bufferBytes = 0;  // the playback buffer the server granted (tlength)
        std::uint64_t failedWrites = 0; // writes the server's connection refused (their clips count as dropped)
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
