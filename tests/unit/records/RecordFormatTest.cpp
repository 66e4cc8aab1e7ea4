// The records file byte for byte: the header and an entry as the format's
// description gives them, every record a lesson can make read back exactly,
// an entry cut short at the end taken for a stopped writer, and every other
// kind of damage named, with every whole entry still read.
#include "records/Crc32.h"
#include "records/RecordFormat.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorantel {
namespace {

using testing::largestRecord;
using testing::plainRecord;
using testing::seededRecord;

// Most tests build bytes with encodeHeader, encodeEntry or encodeRecordsFile, alter them or leave
// them whole, and hand them to readRecordsFile to check its verdict, damage, cleanEnd and records.
// Two tests compare against written-out byte tables instead, so that writer and reader cannot
// change the layout together unnoticed. The damage cases start from small helpers that spoil a
// file in one chosen place. Where a changed field must be judged for itself, the checksum is made
// anew after the change, or the failed check would hide it.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Crc32, IsTheCrcOfZlibAndPng)
{
    // Other tests use crc32 both to make and to expect a check, so a wrong sum would agree with
    // itself. These fixed values, the first being the usual check value of CRC-32, would show it.
    EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(bytesOf("")), 0u);
    EXPECT_EQ(crc32(bytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
}

TEST(RecordFormat, HeaderIsTheDocumentedSixteenBytes)
{
    // Eight signature bytes, then two fields of two bytes, low byte first: version 1 and header
    // size 16. The 0x0D 0x0A in the signature is changed by a copy that converts line ends, which
    // then shows as a signature that does not match.
    const Bytes expected{0x89, 'V', 'R', 'E', 'C', 0x0D, 0x0A, 0x1A, 0x01, 0x00, 0x10, 0x00};
    Bytes header = encodeHeader();
    ASSERT_EQ(header.size(), 16u);
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 12), expected);
    const std::uint32_t crc = crc32(expected);
    // The check is stored low byte first too: a sum of 0xCBF43926 would lie as 26 39 F4 CB.
    EXPECT_EQ(header[12], crc & 0xFF);
    EXPECT_EQ(header[15], crc >> 24);
}

TEST(RecordFormat, EntryIsTheDocumentedLayout)
{
    // The example of docs/records.md, byte for byte.
    const Bytes entry = encodeEntry(plainRecord());
    // The payload length counts neither marker, length nor check: 8 + 2 + 1 + 1 + 6 + 2 is 20
    // fixed bytes, and two pairs of 3 make 26. With the 4 bytes before and the check after, the
    // entry has 34.
    const Bytes expected{
        0xA7, 0x52,                                     // marker
        0x1A, 0x00,                                     // payload length 26
        0x1A, 0xCD, 0x31, 0x66, 0x00, 0x00, 0x00, 0x00, // finished at 1714539802 s (0x6631CD1A)
        0x1C, 0x02,                                     // offset +540 minutes
        0x03,                                           // mode 3
        0x02,                                           // two characters missed
        0x78, 0x00, 0x6E, 0x00, 0x0A, 0x00,             // typed 120, correct 110, missed 10
        0x58, 0x02,                                     // 600 tenths
        0x61, 0x07, 0x00,                               // "a" 7 times
        0x65, 0x03, 0x00,                               // "e" 3 times
    };
    ASSERT_EQ(entry.size(), expected.size() + 4);
    EXPECT_EQ(Bytes(entry.begin(), entry.end() - 4), expected);
    // The sum runs over marker and length as well as the payload, so a change to any of them is
    // caught.
    const std::uint32_t crc = crc32(expected);
    EXPECT_EQ(entry[entry.size() - 4], crc & 0xFF);
    EXPECT_EQ(entry[entry.size() - 1], crc >> 24);
}

TEST(RecordFormat, TheLargestRecordReadsBackExactly)
{
    const LessonRecord largest = largestRecord();
    const Bytes entry = encodeEntry(largest);
    EXPECT_EQ(entry.size(), kMaxEntrySize);
    // The 8 are marker, length and check, the 20 the fixed fields, and each of 94 missed
    // characters takes a byte for its code and two for its count: 310 in all.
    EXPECT_EQ(entry.size(), 8u + 20u + 3u * 94u);
    // A short entry between two of the largest makes the reader step by each entry's own length.
    const std::vector<LessonRecord> records{largest, plainRecord(), largest};
    const RecordsFileContents read = readRecordsFile(encodeRecordsFile(records));
    EXPECT_EQ(read.verdict, FileVerdict::Clean);
    EXPECT_EQ(read.records, records);
}

TEST(RecordFormat, SeededRecordsReadBackExactly)
{
    std::vector<LessonRecord> records;
    for (std::uint64_t seed = 1; seed <= 500; ++seed) records.push_back(seededRecord(seed));
    const Bytes file = encodeRecordsFile(records);
    const RecordsFileContents read = readRecordsFile(file);
    EXPECT_EQ(read.verdict, FileVerdict::Clean);
    // cleanEnd at the file's size shows that no byte was left over after the last entry.
    EXPECT_EQ(read.cleanEnd, file.size());
    EXPECT_EQ(read.records, records);
}

TEST(RecordFormat, RefusesToWriteWhatNoLessonMakes)
{
    // r is set back to plainRecord() before each change, so each throw comes from one field alone.
    // Mode 7 is one above the last mode and correct becomes 121 of 120 typed.
    LessonRecord r = plainRecord();
    r.mode = 7;
    EXPECT_THROW(encodeEntry(r), std::invalid_argument);
    r = plainRecord();
    r.correct = r.typed + 1;
    EXPECT_THROW(encodeEntry(r), std::invalid_argument);
    r = plainRecord();
    r.tenths = 0;
    EXPECT_THROW(encodeEntry(r), std::invalid_argument);
    r = plainRecord();
    // A count is stored in two bytes without a sign, where -1 would turn into 65535 misses.
    r.misses[5] = -1;
    EXPECT_THROW(encodeEntry(r), std::invalid_argument);
    r = plainRecord();
    r.finishedAt.offsetMinutes = 1081;
    EXPECT_THROW(encodeEntry(r), std::invalid_argument);
}

TEST(RecordFormat, AnEmptyFileOfHeaderAloneIsClean)
{
    // A header without entries is a proper file, unlike a file of no bytes, which counts as
    // truncated.
    const RecordsFileContents read = readRecordsFile(encodeHeader());
    EXPECT_EQ(read.verdict, FileVerdict::Clean);
    EXPECT_EQ(read.version, 1);
    EXPECT_TRUE(read.records.empty());
}

TEST(RecordFormat, AnEntryCutShortAtAnyByteIsATornEnd)
{
    const std::vector<LessonRecord> before{plainRecord(), seededRecord(7)};
    const Bytes whole = encodeRecordsFile(before);
    const Bytes last = encodeEntry(largestRecord());
    // Cut 0 adds nothing and so stays Clean; from one byte, half a marker, to one short of the
    // whole the end is torn. cleanEnd must stay where the whole entries stop, as that is where a
    // writer cuts before it adds.
    for (std::size_t cut = 0; cut < last.size(); ++cut) {
        Bytes file = whole;
        file.insert(file.end(), last.begin(), last.begin() + static_cast<std::ptrdiff_t>(cut));
        const RecordsFileContents read = readRecordsFile(file);
        ASSERT_EQ(read.verdict, cut == 0 ? FileVerdict::Clean : FileVerdict::Torn) << "cut at " << cut;
        ASSERT_EQ(read.cleanEnd, whole.size());
        ASSERT_EQ(read.records, before);
    }
}

TEST(RecordFormat, ZerosAtTheEndAreATornEnd)
{
    // What a file system may show after losing a write with the power.
    Bytes file = encodeRecordsFile(std::vector{plainRecord()});
    // The clean part is 16 + 34 = 50 bytes. Zeros do not begin with an entry's marker, yet they
    // count as torn, whereas other bytes after the last entry, such as text, count as damage.
    const std::size_t clean = file.size();
    file.resize(clean + 4096, 0);
    const RecordsFileContents read = readRecordsFile(file);
    EXPECT_EQ(read.verdict, FileVerdict::Torn);
    EXPECT_EQ(read.cleanEnd, clean);
    EXPECT_EQ(read.records.size(), 1u);
}

struct DamageCase {
    const char* what;
    Bytes file;
    Damage damage;
    std::size_t recordsKept;
};

Bytes threeRecords() { return encodeRecordsFile(std::vector{plainRecord(), seededRecord(1), seededRecord(2)}); }

// The file is taken by value, so the caller's bytes stay as they are. A mask other than 0 is sure
// to change the byte, whatever it held, and at() throws on an offset outside the file.
Bytes changed(Bytes file, std::size_t at, std::uint8_t mask)
{
    file.at(at) ^= mask;
    return file;
}

// Offsets are added up from the encoded sizes: entry 0 starts at 16, entry 1 at 16 + 34 = 50. The
// list must match threeRecords(), or the damage would land in the wrong place; index 3 gives the
// end of the file.
std::size_t entryStart(int index)
{
    std::size_t at = kHeaderSize;
    const std::vector<LessonRecord> records{plainRecord(), seededRecord(1), seededRecord(2)};
    for (int i = 0; i < index; ++i) at += encodeEntry(records[static_cast<std::size_t>(i)]).size();
    return at;
}

// Sets a two-byte header field, low byte first, at 8 for the version or 10 for the header size: 24
// becomes 0x18 0x00. The check is then made to fit, so the reader has to refuse the value itself.
Bytes withHeaderField(std::size_t at, unsigned value)
{
    Bytes file = threeRecords();
    file[at] = static_cast<std::uint8_t>(value & 0xFF);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    const std::uint32_t crc = crc32(std::span(file).first(12));
    for (int i = 0; i < 4; ++i) file[12 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    return file;
}

Bytes withGarbageBetween()
{
    Bytes file = threeRecords();
    const Bytes junk = bytesOf("junk");
    // The junk goes in at offset 50, between two entries and into neither, so all three can still
    // be found after it.
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(entryStart(1)), junk.begin(), junk.end());
    return file;
}

Bytes withCutEntryInTheMiddle()
{
    // A torn entry followed by whole ones: never left by our writers, who cut
    // a torn end before they add, so it is damage.
    Bytes file = threeRecords();
    const Bytes entry = encodeEntry(seededRecord(9));
    // Ten bytes are marker, length and six of the payload. The length promises more than is there,
    // so a reader that jumped by it would land inside the whole entry that follows and lose it.
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(entryStart(2)), entry.begin(), entry.begin() + 10);
    return file;
}

class Damaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damaged, IsNamedAndEveryWholeEntryIsStillRead)
{
    const DamageCase& c = GetParam();
    const RecordsFileContents read = readRecordsFile(c.file);
    EXPECT_EQ(read.verdict, FileVerdict::Damaged);
    EXPECT_EQ(read.damage, c.damage);
    EXPECT_EQ(read.records.size(), c.recordsKept);
}

// A bad header still lets all three entries be read; a foreign or newer file gives none. The
// version is believed only once the check holds: 1 changed to 3 without a new check is BadHeader,
// not NewerVersion. In an entry, offset 12 is the low byte of the time offset, 2 and 3 are the
// length: 0x40 in the high byte turns 26 into 16410, far past the end. The entries after a wrong
// length must still be found, so the reader cannot rely on it to reach them.
INSTANTIATE_TEST_SUITE_P(
    Records, Damaged,
    ::testing::Values(
        DamageCase{"empty_file", {}, Damage::Truncated, 0},
        DamageCase{"part_of_the_signature", Bytes{0x89, 'V', 'R'}, Damage::Truncated, 0},
        DamageCase{"cut_in_the_header", [] {
                       Bytes header = encodeHeader();
                       // One byte short of a full header is the longest cut that still falls
                       // inside it.
                       header.resize(15);
                       return header;
                   }(),
                   Damage::Truncated, 0},
        DamageCase{"text_file", bytesOf("finished_at,mode\r\n2024-05-01,3\r\n"), Damage::NotOurs, 0},
        DamageCase{"png_file", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, Damage::NotOurs, 0},
        DamageCase{"signature_byte_changed", changed(threeRecords(), 3, 0x20), Damage::NotOurs, 0},
        DamageCase{"newer_version", withHeaderField(8, 2), Damage::NewerVersion, 0},
        DamageCase{"much_newer_version", withHeaderField(8, 0xFFFF), Damage::NewerVersion, 0},
        DamageCase{"version_zero", withHeaderField(8, 0), Damage::BadHeader, 3},
        DamageCase{"header_size_wrong", withHeaderField(10, 24), Damage::BadHeader, 3},
        DamageCase{"header_check_fails", changed(threeRecords(), 13, 0x01), Damage::BadHeader, 3},
        DamageCase{"version_byte_changed_unchecked", changed(threeRecords(), 8, 0x02), Damage::BadHeader, 3},
        DamageCase{"first_entry_payload_bit", changed(threeRecords(), entryStart(0) + 12, 0x10), Damage::BadEntry, 2},
        DamageCase{"middle_entry_check_bit", changed(threeRecords(), entryStart(2) - 1, 0x80), Damage::BadEntry, 2},
        DamageCase{"last_entry_marker", changed(threeRecords(), entryStart(2), 0xFF), Damage::BadEntry, 2},
        DamageCase{"middle_entry_length_shorter", changed(threeRecords(), entryStart(1) + 2, 0x04), Damage::BadEntry,
                   2},
        DamageCase{"first_entry_length_beyond_the_end", changed(threeRecords(), entryStart(0) + 3, 0x40),
                   Damage::BadEntry, 2},
        DamageCase{"middle_entry_length_low_byte_flipped", changed(threeRecords(), entryStart(1) + 2, 0xFF),
                   Damage::BadEntry, 2},
        DamageCase{"garbage_between_entries", withGarbageBetween(), Damage::BadEntry, 3},
        DamageCase{"cut_entry_in_the_middle", withCutEntryInTheMiddle(), Damage::BadEntry, 3},
        DamageCase{"text_after_the_entries", [] {
                       Bytes f = threeRecords();
                       const Bytes text = bytesOf("hello");
                       f.insert(f.end(), text.begin(), text.end());
                       return f;
                   }(),
                   Damage::BadEntry, 3}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(RecordFormat, AnEntryWithImpossibleFieldsIsDamageEvenWithAGoodCheck)
{
    // Written by something else that knows the checksum: mode 9.
    Bytes entry = encodeEntry(plainRecord());
    // The marker and length take 4 bytes, the time 8 and its offset 2, so the mode is payload byte
    // 10.
    entry[4 + 10] = 9;
    const std::uint32_t crc = crc32(std::span(entry).first(entry.size() - 4));
    for (int i = 0; i < 4; ++i) entry[entry.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    Bytes file = encodeHeader();
    file.insert(file.end(), entry.begin(), entry.end());
    const RecordsFileContents read = readRecordsFile(file);
    EXPECT_EQ(read.verdict, FileVerdict::Damaged);
    EXPECT_EQ(read.damage, Damage::BadEntry);
    EXPECT_TRUE(read.records.empty());
}

TEST(RecordFormat, FieldsOfALaterVersionAfterThePairsAreSkipped)
{
    // A later version may add fields to an entry's end; this one reads the
    // fields it knows and passes over the rest.
    Bytes entry = encodeEntry(plainRecord());
    // The old check comes off first so that the extra bytes follow the pairs directly.
    entry.resize(entry.size() - 4);
    const Bytes extra{0xDE, 0xAD, 0xBE, 0xEF, 0x01};
    entry.insert(entry.end(), extra.begin(), extra.end());
    // The 35 bytes now there less marker and length give 31: the old 26 and the 5 added. The
    // length must be set before the sum is taken, which covers it.
    const std::size_t length = entry.size() - 4;
    entry[2] = static_cast<std::uint8_t>(length & 0xFF);
    entry[3] = static_cast<std::uint8_t>(length >> 8);
    const std::uint32_t crc = crc32(entry);
    for (int i = 0; i < 4; ++i) entry.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    Bytes file = encodeHeader();
    file.insert(file.end(), entry.begin(), entry.end());
    const RecordsFileContents read = readRecordsFile(file);
    EXPECT_EQ(read.verdict, FileVerdict::Clean);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0], plainRecord());
}

TEST(RecordFormat, AnyBytesAtAllAreReadWithoutFault)
{
    // Every byte of a file changed in turn to every value: a verdict each
    // time, never a crash or an out-of-range read (the sanitizer build runs this).
    const Bytes file = encodeRecordsFile(std::vector{plainRecord(), largestRecord()});
    // Indexed by the verdict's number, so a verdict above 2 would need a larger array.
    int verdicts[3] = {0, 0, 0};
    for (std::size_t at = 0; at < file.size(); ++at) {
        // Steps of 17 try 16 values at each place, 0x00, 0x11 and so on to 0xFF. Where the value
        // is the one already there, the file stays whole.
        for (int value = 0; value < 256; value += 17) {
            Bytes damaged = file;
            damaged[at] = static_cast<std::uint8_t>(value);
            const RecordsFileContents read = readRecordsFile(damaged);
            ++verdicts[static_cast<int>(read.verdict)];
            // One changed byte may cost records but must not make the reader find more than the
            // two written.
            ASSERT_LE(read.records.size(), 2u);
        }
    }
    EXPECT_GT(verdicts[static_cast<int>(FileVerdict::Damaged)], 0);
}

} // namespace
} // namespace vorantel
