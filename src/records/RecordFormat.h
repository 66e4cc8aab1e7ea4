// The records file, byte for byte (docs/records.md): a 16-byte header, then
// one self-delimiting entry per lesson, appended and never rewritten. Every
// number is little-endian, so a file made on one build reads on any other.
//
// Reading is total: any bytes at all give the records that can be read and a
// verdict on the rest. A file whose end is an entry cut short (a writer
// stopped in the middle of it) is Torn, not damaged: its whole entries are
// all there is to read, and the next writer cuts the rest away.
#pragma once

#include "LessonRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorantel {

using Bytes = std::vector<std::uint8_t>;

// "\x89VREC\r\n\x1a": the high byte and the line ends show a file mangled as
// text at once, as PNG's signature does.
inline constexpr std::array<std::uint8_t, 8> kRecordsMagic{0x89, 'V', 'R', 'E', 'C', 0x0D, 0x0A, 0x1A};
inline constexpr int kRecordsFormatVersion = 1;
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::array<std::uint8_t, 2> kEntryMarker{0xA7, 0x52};
// Marker, payload length, CRC-32.
inline constexpr std::size_t kEntryOverhead = 8;
inline constexpr std::size_t kPayloadFixedSize = 20;
inline constexpr std::size_t kMaxEntrySize = kEntryOverhead + kPayloadFixedSize + 3 * LessonRecord::kCharacters;

Bytes encodeHeader();
// std::invalid_argument for a record no lesson can make (invalidReason).
Bytes encodeEntry(const LessonRecord& record);
// A whole file: the header and one entry per record.
Bytes encodeRecordsFile(std::span<const LessonRecord> records);

enum class FileVerdict {
    Clean,   // the header and whole entries, nothing else
    Torn,    // ... followed by the start of an entry cut short, or by zero bytes
    Damaged, // anything else: see Damage
};

enum class Damage {
    None,
    NotOurs,      // it does not begin with our signature
    Truncated,    // it ends inside the header
    BadHeader,    // the header's check fails or its fields are impossible
    NewerVersion, // a later format version, which this program cannot read
    BadEntry,     // an entry's check or fields fail, or bytes lie between entries
};

struct RecordsFileContents {
    FileVerdict verdict = FileVerdict::Clean;
    Damage damage = Damage::None;
    int version = 0;                  // of the header, where it could be read
    std::vector<LessonRecord> records; // every whole entry that could be read, in file order
    std::size_t cleanEnd = 0;         // Clean and Torn: where the whole entries end
};

RecordsFileContents readRecordsFile(std::span<const std::uint8_t> bytes);

} // namespace vorantel
