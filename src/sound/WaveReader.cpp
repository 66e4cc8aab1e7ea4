/*
 * Finds the sample bytes and sample rate in a WAVE image held in memory, accepting just mono 8-bit
 * PCM. readWave checks the RIFF header, then walks the chunks in order: a format chunk goes to
 * checkFormat, and the first data chunk after it ends the walk with success. Lengths are checked
 * against the bytes present before a chunk body is read, and a failure comes back as a WaveError
 * that describe turns into text.
 */
#include "WaveReader.h"

#include <cstring>

namespace vorantel {
namespace {

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kRiffHeader = 12; // "RIFF", length, "WAVE"
constexpr std::uint16_t kPcm = 1;

// Each byte is widened before its shift, since a top byte of 128 or more shifted by 24 would not
// fit a signed int. Bytes 0x22 0x56 0 0 give 0x5622, or 22050.
std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool isTag(const std::uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

WaveError checkFormat(std::span<const std::uint8_t> body, WaveClip& clip)
{
    // The last field read is the two bytes at offset 14, so 16 bytes cover every access below; a
    // longer body is accepted and its extra bytes ignored.
    if (body.size() < 16) {
        return WaveError::FormatTooShort;
    }
    const std::uint8_t* p = body.data();
    if (le16(p) != kPcm) {
        return WaveError::NotPcm;
    }
    if (le16(p + 2) != 1) {
        return WaveError::NotMono;
    }
    if (le16(p + 14) != 8) {
        return WaveError::NotEightBit;
    }
    clip.sampleRate = le32(p + 4);
    // One channel of 8 bits makes a frame of exactly one byte.
    if (clip.sampleRate == 0 || le16(p + 12) != 1) {
        return WaveError::BadFormatFields;
    }
    return WaveError::None;
}

} // namespace

const char* describe(WaveError error)
{
    switch (error) {
    case WaveError::None:
        return "no error";
    case WaveError::ShortHeader:
        return "shorter than a RIFF WAVE header";
    case WaveError::NotRiff:
        return "not a RIFF file";
    case WaveError::NotWave:
        return "RIFF form is not WAVE";
    case WaveError::RiffPastEnd:
        return "RIFF length runs past the end";
    case WaveError::ChunkPastEnd:
        return "a chunk runs past the end of the RIFF chunk";
    case WaveError::FormatMissing:
        return "no fmt chunk before the data";
    case WaveError::FormatTooShort:
        return "fmt chunk too short";
    case WaveError::NotPcm:
        return "not PCM";
    case WaveError::NotMono:
        return "not mono";
    case WaveError::NotEightBit:
        return "not 8-bit";
    case WaveError::BadFormatFields:
        return "bad sample rate or frame size";
    case WaveError::DataMissing:
        return "no data chunk";
    }
    // Reached only by a value outside the enumerators.
    return "unknown error";
}

WaveReadResult readWave(std::span<const std::uint8_t> image)
{
    WaveReadResult result;
    auto fail = [&result](WaveError error) {
        result.error = error;
        // checkFormat stores the rate before it has finished checking, so the clip is cleared to
        // keep half-read data from the caller.
        result.clip = {};
        return result;
    };
    if (image.size() < kRiffHeader) {
        return fail(WaveError::ShortHeader);
    }
    if (!isTag(image.data(), "RIFF")) {
        return fail(WaveError::NotRiff);
    }
    if (!isTag(image.data() + 8, "WAVE")) {
        return fail(WaveError::NotWave);
    }
    // The RIFF length counts from after itself; compare in 64 bits so a huge
    // length cannot wrap.
    const std::uint64_t riffEnd = std::uint64_t{kChunkHeader} + le32(image.data() + 4);
    if (riffEnd > image.size()) {
        return fail(WaveError::RiffPastEnd);
    }
    // A length field of 3 gives an end of 11, inside the 12-byte header; 4 gives 12, which passes
    // and ends as DataMissing.
    if (riffEnd < kRiffHeader) {
        return fail(WaveError::ShortHeader);
    }
    const auto riff = image.first(static_cast<std::size_t>(riffEnd));

    bool haveFormat = false;
    std::size_t at = kRiffHeader;
    while (at < riff.size()) {
        if (riff.size() - at < kChunkHeader) {
            return fail(WaveError::ChunkPastEnd);
        }
        const std::uint8_t* header = riff.data() + at;
        const std::uint32_t length = le32(header + 4);
        const std::size_t bodyAt = at + kChunkHeader;
        // The check above leaves bodyAt within riff, so this subtraction cannot wrap, whereas
        // adding length to bodyAt could where size_t has 32 bits.
        if (length > riff.size() - bodyAt) {
            return fail(WaveError::ChunkPastEnd);
        }
        const auto body = riff.subspan(bodyAt, length);
        if (isTag(header, "fmt ")) {
            if (const WaveError error = checkFormat(body, result.clip); error != WaveError::None) {
                return fail(error);
            }
            haveFormat = true;
        } else if (isTag(header, "data")) {
            if (!haveFormat) {
                return fail(WaveError::FormatMissing);
            }
            result.clip.samples = body;
            // Chunks after the data are never looked at, and an empty data chunk still succeeds.
            return result;
        }
        // Other chunks (LIST, fact...) are skipped; chunks are word-aligned.
        at = bodyAt + length + (length % 2);
    }
    return fail(WaveError::DataMissing);
}

} // namespace vorantel
