// Reads a recording of the null sink's monitor back into the clips it holds.
// The path from player to monitor keeps bytes unchanged (same rate, format
// and unity volume), so a clip is found by its exact samples: where it
// started, how much of it sounded, and whether anything sounded that no clip
// explains from its first sample (a clip resumed midway, a tail left after a
// cut-off, noise).
#pragma once

#include "lesson/Sound.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorantel::testing {

// The samples of each cue's clip, as the player sends them.
using ClipSamples = std::map<Cue, std::vector<std::uint8_t>>;

// The embedded clips, read with the program's own WAVE reader.
ClipSamples builtInClipSamples();

struct HeardClip {
    Cue cue{};
    std::size_t start = 0;   // recording index of the clip's sample 0
    std::size_t audible = 0; // index in the clip of its first sample that is not silence
    std::size_t heard = 0;   // samples that sounded unchanged from the first audible one on
    bool full = false;       // heard through its last sample that is not silence
};

// A stray stretch that is a clip heard from midway: its attack went missing.
struct ResumedClip {
    Cue cue{};
    std::size_t at = 0;      // recording index where it sounds from
    std::size_t from = 0;    // index in the clip of the first sample heard
    std::size_t missing = 0; // sounding samples of the clip's start not heard
};

struct RecordingReading {
    std::vector<HeardClip> clips;                               // by start
    std::size_t strayBytes = 0;                                 // sounding samples no clip explains
    std::vector<std::pair<std::size_t, std::size_t>> strayRuns; // (first index, length) of each stray stretch
    std::vector<ResumedClip> resumed;                           // stray stretches that begin as a clip's later part
    // Stray samples louder than every clip's loudest: a click no clip can
    // make, such as the full negative scale of an unsigned 8-bit zero byte.
    std::size_t loudStrayBytes = 0;
};

// One line per clip and stray stretch, for test output.
std::string describe(const RecordingReading& reading);

RecordingReading readRecording(std::span<const std::uint8_t> recording, const ClipSamples& clips);

} // namespace vorantel::testing
