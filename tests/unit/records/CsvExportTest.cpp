// The export is RFC 4180 CSV in UTF-8 without a byte-order mark: one header
// line, CR LF line ends, the misses column quoted with its quotes doubled,
// and every one of the 94 characters, quote, comma and space among them,
// read back exactly from it.
#include "records/CsvExport.h"
#include "records/Figures.h"
#include "support/records/RecordSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorantel {
namespace {

using testing::largestRecord;
using testing::parseCsv;
using testing::plainRecord;

// The misses column read back: "c:n" pairs separated by one space.
std::array<int, 94> parseMisses(const std::string& text)
{
    // Starts from zeros, so a character absent from the text reads as no misses. In "a:7 e:3" the
    // a (97) puts 7 at index 65, the scan stops at the space, and e (101) puts 3 at index 69.
    std::array<int, 94> misses{};
    std::size_t i = 0;
    while (i < text.size()) {
        // The character is taken by its position, before looking for any separator, so a counted
        // space, colon or digit is not mistaken for the syntax around it.
        const char c = text.at(i);
        EXPECT_EQ(text.at(i + 1), ':');
        std::size_t end = i + 2;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // Space is index 0 and "}" index 93. A character outside that range makes at() throw, and
        // a count without digits makes stoi throw, so malformed text fails the test.
        misses.at(static_cast<std::size_t>(c - 32)) = std::stoi(text.substr(i + 2, end - i - 2));
        i = end;
        if (i < text.size()) {
            EXPECT_EQ(text[i], ' ');
            ++i;
        }
    }
    return misses;
}

TEST(CsvExport, NoRecordsIsTheHeaderLineAlone)
{
    // Even the header ends in CR LF when no record follows it.
    EXPECT_EQ(recordsCsv({}), "finished_at,mode,typed,correct,missed,seconds,keys_per_minute,accuracy,misses\r\n");
}

TEST(CsvExport, ARecordIsOneLine)
{
    const std::vector<LessonRecord> records{plainRecord()};
    // The expected text is spelled out in full to pin column order and decimals: 110 of 120 is
    // 0.91667, written 0.9167, and the last column is quoted.
    EXPECT_EQ(recordsCsv(records),
              "finished_at,mode,typed,correct,missed,seconds,keys_per_minute,accuracy,misses\r\n"
              "2024-05-01T14:03:22+09:00,3,120,110,10,60.0,120.00,0.9167,\"a:7 e:3\"\r\n");
}

TEST(CsvExport, ALessonWithoutMissesHasAnEmptyLastField)
{
    // The counters are cleared along with the misses to keep the record consistent. Nothing typed
    // also means accuracy has no divisor, and 0.0000 is expected for it.
    LessonRecord r = plainRecord();
    r.misses.fill(0);
    r.missed = 0;
    r.correct = r.typed = 0;
    r.tenths = 5;
    const std::vector<LessonRecord> records{r};
    // Row 0 is the header, so the record is row 1.
    EXPECT_EQ(parseCsv(recordsCsv(records)).at(1),
              (std::vector<std::string>{"2024-05-01T14:03:22+09:00", "3", "0", "0", "0", "0.5", "0.00", "0.0000", ""}));
}

// The flag quote asks for quotes even where the text doesn't need them; field is the exact output,
// outer quotes included.
struct FieldCase {
    const char* what;
    std::string text;
    bool quote;
    std::string field;
};

class CsvFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFields, AreQuotedWhereRfc4180NeedsIt)
{
    EXPECT_EQ(csvField(GetParam().text, GetParam().quote), GetParam().field);
}

// A comma, a quote, a line break or a leading space brings quotes without being asked. A lone
// quote becomes four: the opening one, the doubled one and the closing one.
INSTANTIATE_TEST_SUITE_P(Records, CsvFields,
                         ::testing::Values(FieldCase{"plain", "abc", false, "abc"},
                                           FieldCase{"asked_to_quote", "abc", true, "\"abc\""},
                                           FieldCase{"empty", "", false, ""},
                                           FieldCase{"comma", "a,b", false, "\"a,b\""},
                                           FieldCase{"quote_doubled", "say \"hi\"", false, "\"say \"\"hi\"\"\""},
                                           FieldCase{"line_break", "a\r\nb", false, "\"a\r\nb\""},
                                           FieldCase{"leading_space", " :3", false, "\" :3\""},
                                           FieldCase{"only_a_quote", "\"", false, "\"\"\"\""}),
                         [](const auto& testInfo) { return std::string(testInfo.param.what); });

class EachCharacter : public ::testing::TestWithParam<int> {};

// One character at a time shows which one breaks the round trip, which a record holding them all
// would blur.
TEST_P(EachCharacter, IsWrittenAndReadBackAlone)
{
    const int code = GetParam();
    LessonRecord r = plainRecord();
    r.misses.fill(0);
    r.misses[static_cast<std::size_t>(code - 32)] = 12;
    // This is the text before CSV quoting: for the quote character it is ":12 after a single
    // quote, and doubling is left to the field writer.
    EXPECT_EQ(missesText(r), std::string(1, static_cast<char>(code)) + ":12");
    const auto rows = parseCsv(recordsCsv(std::vector{r}));
    // Both sizes are asserted because the lines below index the row and its ninth field.
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1].size(), 9u);
    const auto misses = parseMisses(rows[1][8]);
    for (int i = 0; i < 94; ++i) EXPECT_EQ(misses[static_cast<std::size_t>(i)], i == code - 32 ? 12 : 0);
}

// The end of Range is exclusive, so the codes run from 32 to 125, 94 in all.
INSTANTIATE_TEST_SUITE_P(Records, EachCharacter, ::testing::Range(32, 126),
                         [](const auto& testInfo) { return "code_" + std::to_string(testInfo.param); });

TEST(CsvExport, AllNinetyFourCharactersAtOnceReadBackExactly)
{
    const LessonRecord largest = largestRecord();
    LessonRecord varied = plainRecord();
    // Each character gets a different count, 1 to 94, so a swap or shift between neighbours shows.
    for (int i = 0; i < 94; ++i) varied.misses[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
    const std::vector<LessonRecord> records{largest, varied};
    const std::string csv = recordsCsv(records);
    // The cast matters where char is signed: 0xEF would read as -17 and the comparison would pass
    // whatever the file began with.
    EXPECT_NE(static_cast<unsigned char>(csv[0]), 0xEF); // no byte-order mark
    const auto rows = parseCsv(csv);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t r = 0; r < records.size(); ++r) {
        // Skips the header row, so record r is compared with line r + 1.
        const auto& row = rows[r + 1];
        ASSERT_EQ(row.size(), 9u);
        EXPECT_EQ(row[0], iso8601(records[r].finishedAt));
        EXPECT_EQ(row[2], std::to_string(records[r].typed));
        EXPECT_EQ(row[6], formatHundredths(keysPerMinuteHundredths(records[r])));
        const auto misses = parseMisses(row[8]);
        for (std::size_t i = 0; i < 94; ++i) EXPECT_EQ(misses[i], records[r].misses[i]) << "code " << i + 32;
    }
    // Row 1 is the largest record: 32767 tenths of a second are written as 3276.7.
    EXPECT_EQ(rows[1][5], "3276.7");
    EXPECT_EQ(rows[1][7], "1.0000");
}

} // namespace
} // namespace vorantel
