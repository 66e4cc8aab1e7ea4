// Reads a RIFF WAVE image in memory: the RIFF header, the "fmt " chunk and the
// "data" chunk. Only 8-bit mono PCM is accepted; anything else, and any image
// whose lengths do not fit, is a clear error (the player answers it with
// silence). Needs nothing but the standard library, so it can be fuzzed.
#pragma once

#include <cstdint>
#include <span>

namespace vorantel {

enum class WaveError {
    None,
    ShortHeader,     // fewer bytes than a RIFF header and its form type
    NotRiff,         // the image does not start with "RIFF"
    NotWave,         // the RIFF form is not "WAVE"
    RiffPastEnd,     // the RIFF length runs past the end of the image
    ChunkPastEnd,    // a chunk (or its header) runs past the end of the RIFF chunk
    FormatMissing,   // "data" came before any "fmt " chunk
    FormatTooShort,  // the "fmt " chunk holds fewer than 16 bytes
    NotPcm,          // a compressed or floating-point format
    NotMono,         // more or fewer than one channel
    NotEightBit,     // a sample size other than 8 bits
    BadFormatFields, // a zero sample rate or a frame size other than one byte
    DataMissing,     // no "data" chunk inside the RIFF chunk
};

// A short English name of the error, for logs and test output.
const char* describe(WaveError error);

struct WaveClip {
    std::uint32_t sampleRate = 0;
    std::span<const std::uint8_t> samples; // unsigned 8-bit, 128 is silence; points into the image
};

struct WaveReadResult {
    WaveError error = WaveError::None;
    WaveClip clip;
    bool ok() const { return error == WaveError::None; }
};

// Reads only as far as the RIFF length says; spare bytes after it are ignored.
WaveReadResult readWave(std::span<const std::uint8_t> image);

} // namespace vorantel
