// Reads a recording of the null sink's monitor back into the clips it holds:
// where each clip started, how much of it sounded, whether anything sounded
// that no clip explains from its first sample (a clip resumed midway, a tail
// left after a cut-off, noise), and where the server lost a period of a clip
// that went on after it.
//
// At the clips' own rate the path from player to monitor keeps samples
// unchanged, so a clip is found by its exact samples. At another rate (a
// PipeWire graph at 48000 Hz) the server converts the clips' rate, and each
// clip is held to its own conversion (ClipConverter, at the phase that fits
// that occurrence best) within a tolerance.
#pragma once

#include "lesson/Sound.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorantel::testing {

// The samples of each cue's clip, as the WAVE files hold them (unsigned 8-bit, 22050 Hz).
using ClipSamples = std::map<Cue, std::vector<std::uint8_t>>;

// The embedded clips, read with the program's own WAVE reader.
ClipSamples builtInClipSamples();

inline constexpr int kClipRate = 22050;

// What lies between the clips and the recording.
struct ReadingSetup {
    int rate = kClipRate; // the recording's rate
    // How far a recorded sample may lie from the clip's converted value, in
    // signed 16-bit steps; 0 where nothing converts the clips.
    int tolerance = 0;
    // The server's period in recording samples, where it runs a graph that
    // can lose one (PipeWire); 0 where it cannot, and then no dropout is read.
    std::size_t period = 0;

    // The clips' own rate, unchanged samples.
    static ReadingSetup exact() { return {}; }
    // A server converting the clips to rate, running periods of period samples.
    static ReadingSetup converted(int rate, std::size_t period);
};

struct HeardClip {
    Cue cue{};
    std::size_t start = 0;   // recording index of the clip's sample 0
    std::size_t audible = 0; // recording samples from start to the clip's first sounding one
    std::size_t heard = 0;   // samples that sounded as the clip has them, from the first sounding one on
    std::size_t end = 0;     // recording index just past the last of them
    bool full = false;       // heard through its last sounding sample
    double phase = 0.0;      // the converter's phase that fits it, in recording samples
};

// A stray stretch that is a clip heard from midway: its attack went missing.
struct ResumedClip {
    Cue cue{};
    std::size_t at = 0;      // recording index where it sounds from
    std::size_t from = 0;    // index in the clip (at the clip's rate) of the first sample heard
    std::size_t missing = 0; // sounding samples of the clip's start not heard
};

// A server's lost period: a stretch of digital silence inside a clip, at most
// two periods long, with at least one sharp edge (a loud sample right beside
// it), after which the clip goes on as it would have: on its own timeline
// (the stretch's samples lost) or delayed by the stretch (the clip resumed
// where it stopped). A clip whose first period was lost counts as one too
// where a converter stands between player and monitor. No converter's output
// of anything a player writes changes from a loud sample to exact zeros in
// one step, so where a converter stands in the way such a stretch is made
// after it, by the server.
struct Dropout {
    Cue cue{};
    std::size_t at = 0;     // recording index where the silence begins
    std::size_t length = 0; // samples of silence
    bool delayed = false;   // the clip resumed where it stopped (true), or its samples in the silence are lost
};

struct RecordingReading {
    std::vector<HeardClip> clips;                               // by start
    std::size_t straySamples = 0;                               // sounding samples no clip explains
    std::vector<std::pair<std::size_t, std::size_t>> strayRuns; // (first index, length) of each stray stretch
    std::vector<ResumedClip> resumed;                           // stray stretches that begin as a clip's later part
    // Stray samples louder than every clip's loudest: a click no clip can
    // make, such as the full negative scale of an unsigned 8-bit zero byte.
    std::size_t loudStraySamples = 0;
    std::vector<Dropout> dropouts; // by place
};

// One line per clip, dropout and stray stretch, for test output.
std::string describe(const RecordingReading& reading);

// A recording of unsigned 8-bit samples at the clips' own rate, exact.
RecordingReading readRecording(std::span<const std::uint8_t> recording, const ClipSamples& clips);
// A recording of signed 16-bit samples as setup says.
RecordingReading readRecording(std::span<const std::int16_t> recording, const ClipSamples& clips,
                               const ReadingSetup& setup);

} // namespace vorantel::testing
