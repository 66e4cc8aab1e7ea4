// The WAVE reader accepts exactly the 8-bit mono PCM images it can play,
// reads no further than the RIFF length, and turns every malformed image
// (wrong tags, a length past the end, a foreign format, truncation at any
// byte) into its own clear error instead of reading out of bounds.
#include "sound/WaveReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vorantel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds small WAVE images in memory, whole or damaged in one chosen way, and checks the outcome
// readWave gives for them. The append and formatBody helpers produce chunks, image wraps them in a
// RIFF header, and wellFormed is the sound image that many cases copy and then patch at fixed
// offsets. The resulting table feeds one parameterised test; two further tests cut the sound image
// at successive lengths, once by shortening the buffer and once by lowering only the RIFF length.
void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, so 0x12345678 is stored as 78 56 34 12. The four bytes must already
        // exist, since this overwrites and does not grow the vector.
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Writes the length as given without comparing it with the body, and adds no pad byte: after an
// odd body the caller must push one if another chunk follows.
void append(Bytes& b, const char* tag, std::uint32_t length, const Bytes& body)
{
    b.insert(b.end(), tag, tag + 4);
    b.resize(b.size() + 4);
    put32(b, b.size() - 4, length);
    b.insert(b.end(), body.begin(), body.end());
}

// The defaults are the format the reader accepts, so a case changes only the fields it is about.
// Bytes per second follow from rate and frame size: stereo at frame size 2 gets 44100, which
// leaves the channel count as its only flaw.
Bytes formatBody(std::uint16_t tag = 1, std::uint16_t channels = 1, std::uint32_t rate = 22050, std::uint16_t frame = 1,
                 std::uint16_t bits = 8)
{
    Bytes body(16, 0);
    put16(body, 0, tag);
    put16(body, 2, channels);
    put32(body, 4, rate);
    put32(body, 8, rate * frame);
    put16(body, 12, frame);
    put16(body, 14, bits);
    return body;
}

// Nine samples, an odd number on purpose: the data chunk then needs a pad byte, and the tests can
// tell the two ends apart.
const Bytes kSamples = {128, 140, 160, 140, 128, 116, 96, 116, 128};

// A RIFF WAVE image built from chunks; the RIFF length is set to fit them.
Bytes image(const std::function<void(Bytes&)>& chunks)
{
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    chunks(b);
    // The length leaves out the tag and the length field itself: the well-formed image has 54
    // bytes and stores 46.
    put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
    return b;
}

// The cases below rely on this layout: format length at byte 16, format body at 20, data tag at
// 36, data length at 40, samples from 44 to 52 and the pad byte at 53. Adding or reordering chunks
// here would make their patches hit other fields.
Bytes wellFormed()
{
    return image([](Bytes& b) {
        append(b, "fmt ", 16, formatBody());
        append(b, "data", static_cast<std::uint32_t>(kSamples.size()), kSamples);
        b.push_back(0); // pad to a word
    });
}

// The name becomes part of the test's name, so it must be unique and hold only letters and digits,
// or underscores.
struct Case {
    std::string name;
    Bytes bytes;
    WaveError expected;
};

std::vector<Case> cases()
{
    std::vector<Case> c;
    c.push_back({"WellFormed", wellFormed(), WaveError::None});
    {
        Bytes b = wellFormed();
        b.insert(b.end(), {0xDE, 0xAD, 0xBE, 0xEF, 'R', 'I'}); // spare bytes after the RIFF chunk
        c.push_back({"SpareBytesAfterRiffAreIgnored", b, WaveError::None});
    }
    c.push_back({"OtherChunksBeforeDataAreSkipped", image([](Bytes& b) {
                     append(b, "LIST", 5, {'I', 'N', 'F', 'O', 'x'});
                     b.push_back(0); // odd chunk padded
                     append(b, "fmt ", 16, formatBody());
                     append(b, "fact", 4, {9, 0, 0, 0});
                     // Nine samples with no pad byte after them: at the very end of the image the
                     // padding may be absent.
                     append(b, "data", static_cast<std::uint32_t>(kSamples.size()), kSamples);
                 }),
                 WaveError::None});
    c.push_back({"LongerFormatChunkIsAccepted", image([](Bytes& b) {
                     Bytes body = formatBody();
                     body.insert(body.end(), {0, 0});
                     append(b, "fmt ", 18, body);
                     append(b, "data", static_cast<std::uint32_t>(kSamples.size()), kSamples);
                 }),
                 WaveError::None});
    {
        Bytes b = wellFormed();
        std::memcpy(b.data(), "RIFX", 4);
        c.push_back({"WrongRiffTag", b, WaveError::NotRiff});
    }
    {
        Bytes b = wellFormed();
        std::memcpy(b.data() + 8, "AVI ", 4);
        c.push_back({"WrongFormType", b, WaveError::NotWave});
    }
    {
        Bytes b = wellFormed();
        // Claims 47 bytes after the first 8, so the chunk would end at 55 in an image of 54.
        put32(b, 4, static_cast<std::uint32_t>(b.size() - 7));
        c.push_back({"RiffLengthOneBytePastTheEnd", b, WaveError::RiffPastEnd});
    }
    {
        Bytes b = wellFormed();
        // Adding 8 to this in 32 bits wraps round to 7, which would look as if it fitted.
        put32(b, 4, 0xFFFFFFFF);
        c.push_back({"RiffLengthHuge", b, WaveError::RiffPastEnd});
    }
    {
        Bytes b = wellFormed();
        put32(b, 4, 2);
        c.push_back({"RiffLengthShorterThanItsFormType", b, WaveError::ShortHeader});
    }
    {
        Bytes b = wellFormed();
        // The RIFF chunk now ends at byte 48 while the data chunk runs to 53. The bytes are still
        // in the buffer, so this shows that the RIFF length is the limit, not the buffer's size.
        put32(b, 4, static_cast<std::uint32_t>(b.size() - 8 - 6)); // cuts into the samples
        c.push_back({"RiffLengthCutsTheDataChunk", b, WaveError::ChunkPastEnd});
    }
    {
        Bytes b = wellFormed();
        // The samples start at 44, and 44 plus this length wraps to 43 in 32 bits.
        put32(b, 40, 0xFFFFFFFF);
        c.push_back({"DataLengthHuge", b, WaveError::ChunkPastEnd});
    }
    {
        Bytes b = wellFormed();
        // Wraps in the same way: 20 plus this length gives 4 in 32 bits, a position before the
        // chunk itself.
        put32(b, 16, 0xFFFFFFF0);
        c.push_back({"FormatLengthHuge", b, WaveError::ChunkPastEnd});
    }
    c.push_back({"FloatFormat", image([](Bytes& b) {
                     append(b, "fmt ", 16, formatBody(3));
                     append(b, "data", 4, {0, 0, 0, 0});
                 }),
                 WaveError::NotPcm});
    c.push_back({"Stereo", image([](Bytes& b) {
                     append(b, "fmt ", 16, formatBody(1, 2, 22050, 2));
                     append(b, "data", 4, {128, 128, 128, 128});
                 }),
                 WaveError::NotMono});
    // The frame size is 2 here as well, yet the expected error is the sample depth, so a wrong
    // depth has to be reported ahead of a wrong frame size.
    c.push_back({"SixteenBit", image([](Bytes& b) {
                     append(b, "fmt ", 16, formatBody(1, 1, 22050, 2, 16));
                     append(b, "data", 4, {0, 0, 0, 0});
                 }),
                 WaveError::NotEightBit});
    c.push_back({"ZeroRate", image([](Bytes& b) {
                     append(b, "fmt ", 16, formatBody(1, 1, 0));
                     append(b, "data", 2, {128, 128});
                 }),
                 WaveError::BadFormatFields});
    c.push_back({"FrameSizeNotOne", image([](Bytes& b) {
                     append(b, "fmt ", 16, formatBody(1, 1, 22050, 2));
                     append(b, "data", 2, {128, 128});
                 }),
                 WaveError::BadFormatFields});
    c.push_back({"FormatChunkTooShort", image([](Bytes& b) {
                     Bytes body = formatBody();
                     // Cuts off the last field, bits per sample, which sits at bytes 14 and 15 of
                     // the body.
                     body.resize(14);
                     append(b, "fmt ", 14, body);
                     append(b, "data", 2, {128, 128});
                 }),
                 WaveError::FormatTooShort});
    // The format chunk does follow, but the samples cannot be judged before it is known, so the
    // order alone is an error.
    c.push_back({"DataBeforeFormat", image([](Bytes& b) {
                     append(b, "data", 2, {128, 128});
                     append(b, "fmt ", 16, formatBody());
                 }),
                 WaveError::FormatMissing});
    c.push_back({"NoDataChunk", image([](Bytes& b) { append(b, "fmt ", 16, formatBody()); }), WaveError::DataMissing});
    // Three bytes cannot hold the eight of a chunk header. The leftover is reported as such and
    // not as a missing data chunk.
    c.push_back({"StubOfAChunkHeaderAtTheEnd", image([](Bytes& b) {
                     append(b, "fmt ", 16, formatBody());
                     b.insert(b.end(), {'d', 'a', 't'});
                 }),
                 WaveError::ChunkPastEnd});
    c.push_back({"Empty", {}, WaveError::ShortHeader});
    return c;
}

class WaveReaderTest : public ::testing::TestWithParam<Case> {};

TEST_P(WaveReaderTest, GivesTheExpectedOutcome)
{
    const Case& c = GetParam();
    const WaveReadResult result = readWave(c.bytes);
    EXPECT_EQ(result.error, c.expected) << "got: " << describe(result.error);
    // Accepted images share one set of expectations, so a new case that should succeed must carry
    // kSamples at 22050 Hz.
    if (c.expected == WaveError::None) {
        EXPECT_EQ(result.clip.sampleRate, 22050U);
        EXPECT_EQ(Bytes(result.clip.samples.begin(), result.clip.samples.end()), kSamples);
        // The samples lie inside the image that was read.
        EXPECT_GE(result.clip.samples.data(), c.bytes.data());
        EXPECT_LE(result.clip.samples.data() + result.clip.samples.size(), c.bytes.data() + c.bytes.size());
    } else {
        EXPECT_TRUE(result.clip.samples.empty()) << "a failed read hands out no samples";
    }
}

INSTANTIATE_TEST_SUITE_P(Images, WaveReaderTest, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return p.param.name; });

TEST(WaveReaderTruncationTest, EveryPrefixOfAnImageIsAnError)
{
    const Bytes whole = wellFormed();
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // A copy of exactly n bytes, so a read past it is caught by sanitizers.
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const WaveReadResult result = readWave(prefix);
        // Below 12 bytes the RIFF header and form type are incomplete. From 12 on the header can
        // be read, but its length of 46 still asks for 54 bytes, so even losing just the pad byte
        // is an error.
        const WaveError expected = n < 12 ? WaveError::ShortHeader : WaveError::RiffPastEnd;
        EXPECT_EQ(result.error, expected) << n << " bytes: " << describe(result.error);
    }
}

TEST(WaveReaderTruncationTest, ARiffLengthCutAnywhereInsideIsAnErrorOrTheShorterData)
{
    const Bytes whole = wellFormed();
    // Starts at 4, the size of the form type alone, and ends one below the true length of 46. Of
    // these only 45 succeeds: it ends the RIFF chunk at byte 53, right after the last sample.
    for (std::uint32_t riff = 4; riff < whole.size() - 8; ++riff) {
        Bytes b = whole;
        put32(b, 4, riff);
        const WaveReadResult result = readWave(b);
        // Nothing fits until the whole data chunk does: the pad byte alone may go.
        const bool fits = riff + 8 >= whole.size() - 1;
        EXPECT_EQ(result.ok(), fits) << "RIFF length " << riff << ": " << describe(result.error);
    }
}

} // namespace
} // namespace vorantel
