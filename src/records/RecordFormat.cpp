/*
 * Converts lesson records to the bytes of the records file and back. A file is a 16-byte header
 * followed by entries, each a marker, a payload length, the payload and a CRC over all three.
 * Reading checks the header, then readEntries walks the entries with entryAt and uses findEntry to
 * get past damage. Offsets and byte order are spelled out on both the writing and the reading
 * side, so the two must change together.
 */
#include "RecordFormat.h"

#include "Crc32.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace vorantel {

namespace {

// Low byte first, whatever the machine's own order: 600 becomes 58 02 in hexadecimal.
void putU16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void putU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

void putI64(Bytes& out, std::int64_t value)
{
    // Shifting the unsigned form writes a negative time in two's complement, which i64At turns
    // back.
    const auto bits = static_cast<std::uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
}

// Checks no bounds itself: the caller must know that both bytes are there.
unsigned u16At(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8;
}

std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return value;
}

std::int64_t i64At(std::span<const std::uint8_t> b, std::size_t at)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
    return static_cast<std::int64_t>(value);
}

std::optional<LessonRecord> decodePayload(std::span<const std::uint8_t> p)
{
    if (p.size() < kPayloadFixedSize) {
        return std::nullopt;
    }
    LessonRecord record;
    record.finishedAt.utcSeconds = i64At(p, 0);
    // The 16 bits are read back as signed: an offset of -300 minutes is stored as 65236.
    record.finishedAt.offsetMinutes = static_cast<std::int16_t>(static_cast<std::uint16_t>(u16At(p, 8)));
    record.mode = p[10];
    const std::size_t pairs = p[11];
    record.typed = static_cast<int>(u16At(p, 12));
    record.correct = static_cast<int>(u16At(p, 14));
    record.missed = static_cast<int>(u16At(p, 16));
    record.tenths = static_cast<int>(u16At(p, 18));
    // The pair count comes from the file, so the room for 3 bytes a pair is checked before the
    // loop reads them.
    if (kPayloadFixedSize + 3 * pairs > p.size()) {
        return std::nullopt;
    }
    // Starting at 31 lets 32 pass as the first code. Codes must then rise, so a repeated character
    // is refused; a count of 0 is too, since encodeEntry leaves such characters out.
    unsigned previous = LessonRecord::kFirstCode - 1;
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::size_t at = kPayloadFixedSize + 3 * i;
        const unsigned code = p[at];
        const unsigned count = u16At(p, at + 1);
        if (code <= previous || code >= LessonRecord::kFirstCode + LessonRecord::kCharacters || count < 1 ||
            count > static_cast<unsigned>(LessonRecord::kMaxCount)) {
            return std::nullopt;
        }
        record.misses[code - LessonRecord::kFirstCode] = static_cast<std::int16_t>(count);
        previous = code;
    }
    // Bytes past the pairs are fields of later versions: skipped.
    if (invalidReason(record)) {
        return std::nullopt;
    }
    return record;
}

// Short means that the bytes stop before the entry does, or are zeros to the end; Bad means that
// the bytes present contradict the format.
enum class EntryKind { Whole, Short, Bad };

// record and end are filled in only for Whole; end is the offset just past the checksum.
struct EntryAt {
    EntryKind kind = EntryKind::Bad;
    LessonRecord record;
    std::size_t end = 0;
};

bool allZero(std::span<const std::uint8_t> b, std::size_t from)
{
    return std::all_of(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), [](std::uint8_t x) { return x == 0; });
}

// Needs p < b.size(). Each test makes sure of bytes that a later one reads, so their order
// matters.
EntryAt entryAt(std::span<const std::uint8_t> b, std::size_t p)
{
    const std::size_t rest = b.size() - p;
    if (b[p] != kEntryMarker[0] || (rest >= 2 && b[p + 1] != kEntryMarker[1])) {
        // A file system can leave zeros where a write was lost with the power.
        return {allZero(b, p) ? EntryKind::Short : EntryKind::Bad, {}, 0};
    }
    if (rest < 4) {
        return {EntryKind::Short, {}, 0};
    }
    const std::size_t length = u16At(b, p + 2);
    if (length < kPayloadFixedSize) {
        return {EntryKind::Bad, {}, 0};
    }
    // A damaged length can also lead here by pointing past the end; readEntries tells the cases
    // apart by looking for whole entries further on.
    if (rest < kEntryOverhead + length) {
        return {EntryKind::Short, {}, 0};
    }
    const std::size_t crcAt = p + 4 + length;
    if (crc32(b.subspan(p, 4 + length)) != u32At(b, crcAt)) {
        return {EntryKind::Bad, {}, 0};
    }
    const auto record = decodePayload(b.subspan(p + 4, length));
    if (!record) {
        return {EntryKind::Bad, {}, 0};
    }
    return {EntryKind::Whole, *record, crcAt + 4};
}

// The next offset from `from` where a whole entry starts, or npos.
std::size_t findEntry(std::span<const std::uint8_t> b, std::size_t from)
{
    // Marker bytes can also occur inside a payload, so a match counts only if the whole entry
    // checks out. The loop ends where the smallest entry no longer fits.
    for (std::size_t q = from; q + kEntryOverhead + kPayloadFixedSize <= b.size(); ++q) {
        if (b[q] == kEntryMarker[0] && b[q + 1] == kEntryMarker[1] && entryAt(b, q).kind == EntryKind::Whole) {
            return q;
        }
    }
    return std::span<const std::uint8_t>::extent;
}

// Reads the entries from p on. Once something is damaged, the reading goes on
// from each next whole entry, so that every entry that can be read is kept.
void readEntries(std::span<const std::uint8_t> b, std::size_t p, RecordsFileContents& contents)
{
    constexpr std::size_t none = std::span<const std::uint8_t>::extent;
    while (p < b.size()) {
        EntryAt entry = entryAt(b, p);
        if (entry.kind == EntryKind::Whole) {
            contents.records.push_back(entry.record);
            p = entry.end;
            continue;
        }
        const std::size_t next = findEntry(b, p + 1);
        if (entry.kind == EntryKind::Short && next == none) {
            // A cut entry at the very end: what a writer stopped in the middle
            // leaves. Cut entries followed by whole ones are damage.
            if (contents.damage == Damage::None) {
                // The entries before p are whole, so cleanEnd marks where the torn tail starts.
                contents.verdict = FileVerdict::Torn;
                contents.cleanEnd = p;
            }
            return;
        }
        contents.verdict = FileVerdict::Damaged;
        // Only the first damage is kept, so a BadHeader set by readRecordsFile is not replaced.
        if (contents.damage == Damage::None) {
            contents.damage = Damage::BadEntry;
        }
        if (next == none) {
            return;
        }
        p = next;
    }
    // Also reached after damage was skipped on the way; the verdict then stays Damaged. A file
    // with only a header is Clean, with cleanEnd at 16.
    if (contents.damage == Damage::None) {
        contents.verdict = FileVerdict::Clean;
        contents.cleanEnd = b.size();
    }
}

RecordsFileContents damaged(Damage damage, int version = 0)
{
    RecordsFileContents contents;
    contents.verdict = FileVerdict::Damaged;
    contents.damage = damage;
    contents.version = version;
    return contents;
}

} // namespace

Bytes encodeHeader()
{
    Bytes header(kRecordsMagic.begin(), kRecordsMagic.end());
    putU16(header, kRecordsFormatVersion);
    putU16(header, kHeaderSize);
    // The CRC is worked out over the 12 bytes so far, before its own 4 are added; readRecordsFile
    // checks the same 12.
    putU32(header, crc32(header));
    return header;
}

// A record with misses on two characters has a payload of 20 + 2 × 3 = 26 bytes and makes an entry
// of 34.
Bytes encodeEntry(const LessonRecord& record)
{
    if (const auto reason = invalidReason(record)) {
        throw std::invalid_argument("no lesson makes this record: " + *reason);
    }
    Bytes payload;
    putI64(payload, record.finishedAt.utcSeconds);
    putU16(payload, static_cast<std::uint16_t>(record.finishedAt.offsetMinutes));
    payload.push_back(static_cast<std::uint8_t>(record.mode));
    const auto pairs = std::count_if(record.misses.begin(), record.misses.end(), [](std::int16_t n) { return n > 0; });
    payload.push_back(static_cast<std::uint8_t>(pairs));
    putU16(payload, static_cast<unsigned>(record.typed));
    putU16(payload, static_cast<unsigned>(record.correct));
    putU16(payload, static_cast<unsigned>(record.missed));
    putU16(payload, static_cast<unsigned>(record.tenths));
    // decodePayload insists on rising codes, so this order must stay.
    for (std::size_t i = 0; i < record.misses.size(); ++i) {
        if (record.misses[i] > 0) {
            payload.push_back(static_cast<std::uint8_t>(i + LessonRecord::kFirstCode));
            putU16(payload, static_cast<unsigned>(record.misses[i]));
        }
    }
    Bytes entry(kEntryMarker.begin(), kEntryMarker.end());
    putU16(entry, static_cast<unsigned>(payload.size()));
    entry.insert(entry.end(), payload.begin(), payload.end());
    putU32(entry, crc32(entry));
    return entry;
}

Bytes encodeRecordsFile(std::span<const LessonRecord> records)
{
    Bytes file = encodeHeader();
    for (const LessonRecord& record : records) {
        const Bytes entry = encodeEntry(record);
        file.insert(file.end(), entry.begin(), entry.end());
    }
    return file;
}

RecordsFileContents readRecordsFile(std::span<const std::uint8_t> b)
{
    // A file shorter than the magic is compared as far as it goes, so an empty one passes here and
    // is reported as Truncated, not NotOurs.
    const std::size_t signature = std::min(b.size(), kRecordsMagic.size());
    if (!std::equal(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(signature), kRecordsMagic.begin())) {
        return damaged(Damage::NotOurs);
    }
    if (b.size() < kHeaderSize) {
        return damaged(Damage::Truncated);
    }
    // These 16 bytes keep their meaning in every version: a later version is
    // recognised by its checked version field, whatever follows.
    if (crc32(b.first(12)) != u32At(b, 12)) {
        // The entries carry their own checksums, so they can still be read after a bad header.
        RecordsFileContents contents = damaged(Damage::BadHeader);
        readEntries(b, kHeaderSize, contents);
        contents.verdict = FileVerdict::Damaged;
        return contents;
    }
    const int version = static_cast<int>(u16At(b, 8));
    // Nothing after the header is read in this case, so the contents hold no records.
    if (version > kRecordsFormatVersion) {
        return damaged(Damage::NewerVersion, version);
    }
    if (version < 1 || u16At(b, 10) != kHeaderSize) {
        RecordsFileContents contents = damaged(Damage::BadHeader, version);
        readEntries(b, kHeaderSize, contents);
        contents.verdict = FileVerdict::Damaged;
        return contents;
    }
    RecordsFileContents contents;
    contents.version = version;
    readEntries(b, kHeaderSize, contents);
    return contents;
}

} // namespace vorantel
