// The five cue clips, designed as code: each function returns the clip's
// samples as floats in [-1, 1] at kSampleRate, exactly as many as the clip
// holds. The generator turns them into 8-bit RIFF WAVE files.
#pragma once

#include <cstddef>
#include <vector>

namespace vorantel::clips {

inline constexpr int kSampleRate = 22050;

// Sample counts of the clips (one byte a sample once written as 8-bit).
inline constexpr std::size_t kModeSelectSamples = 6670;  // cue 1, about 302 ms
inline constexpr std::size_t kLessonEndSamples = 11776;  // cue 3, about 534 ms
inline constexpr std::size_t kMissSamples = 2852;        // cue 4, about 129 ms
inline constexpr std::size_t kLessonStartSamples = 8927; // cue 5, about 405 ms
inline constexpr std::size_t kCorrectSamples = 1712;     // cue 6, about 78 ms

// Cue 1: a soft click, then a louder bell-like strike that dies away.
std::vector<double> modeSelect();
// Cue 3: a bright organ chord that holds one loudness for its whole length.
std::vector<double> lessonEnd();
// Cue 4: a low 107 Hz buzz, broken once by a short gap in the middle.
std::vector<double> miss();
// Cue 5: a steady chime that fades out over its second half.
std::vector<double> lessonStart();
// Cue 6: two short high ticks, 35 ms apart.
std::vector<double> correct();

} // namespace vorantel::clips
