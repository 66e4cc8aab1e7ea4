// A line of the report breaks only where one entry ends and the next begins,
// and takes as many whole entries as its width holds, at least one.
#include "lesson/ReportLines.h"
#include "lesson/MissTally.h"
#include "lesson/Report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorantel {
namespace {

struct StartsCase {
    const char* what;
    std::u16string line;
    std::vector<std::size_t> starts;
};

class EntryStarts : public ::testing::TestWithParam<StartsCase> {};

TEST_P(EntryStarts, AfterEachClosingSpace)
{
    EXPECT_EQ(entryStarts(GetParam().line), GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(Report, EntryStarts,
                         ::testing::Values(StartsCase{"empty", u"", {}}, StartsCase{"one_entry", u"a：3回　", {0}},
                                           // Inside an entry neither the colon nor the digits nor 回 start one.
                                           StartsCase{"two_entries", u"l：229回　2：554回　", {0, 7}},
                                           StartsCase{"four_entries_of_five_digits",
                                                      u"W：32767回　m：32767回　{：1回　|：10回　",
                                                      {0, 9, 18, 23}},
                                           StartsCase{"space_entry", u" ：2回　a：1回　", {0, 5}},
                                           // Delete can take the closing space away: the two run together.
                                           StartsCase{"edited_without_a_space", u"a：1回b：2回　c", {0, 9}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.what); });

struct WrapCase {
    const char* what;
    std::vector<EntryWidth> entries;
    double lineWidth;
    std::vector<std::size_t> firsts;
};

class WrapEntries : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapEntries, AsManyWholeEntriesAsFit)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrapEntries(c.entries, c.lineWidth), c.firsts);
}

INSTANTIATE_TEST_SUITE_P(
    Report, WrapEntries,
    ::testing::Values(WrapCase{"no_entries", {}, 240, {}},
                      WrapCase{"four_fit", {{56, 16}, {56, 16}, {56, 16}, {56, 16}}, 240, {0}},
                      WrapCase{"exactly_full", {{60, 16}, {60, 16}, {60, 16}, {60, 16}}, 224, {0}},
                      WrapCase{"a_hair_too_wide", {{60, 16}, {60, 16}, {60, 16}, {60, 16}}, 223.9, {0, 3}},
                      // The last closing space may stand past the edge; the others may not.
                      WrapCase{"last_space_past_the_edge", {{64, 16}, {64, 16}, {64, 16}, {64, 16}}, 240, {0}},
                      WrapCase{"three_of_four_fit", {{64, 16}, {64, 16}, {64, 16}, {64, 16}}, 230, {0, 3}},
                      WrapCase{"two_and_two", {{100, 16}, {100, 16}, {100, 16}, {100, 16}}, 240, {0, 2}},
                      WrapCase{"uneven", {{60, 16}, {130, 16}, {60, 16}, {60, 16}}, 220, {0, 2}},
                      WrapCase{"no_space_to_stand_past_the_edge", {{60, 0}, {60, 0}, {60, 0}, {70, 0}}, 240, {0, 3}},
                      WrapCase{"one_a_line", {{150, 16}, {150, 16}, {150, 16}}, 240, {0, 1, 2}},
                      WrapCase{"wider_than_the_line_alone", {{300, 16}, {50, 16}, {50, 16}}, 240, {0, 1}}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

// Every line of reports of one to 94 entries with counts of one to five
// digits: the entries found are the entries made, each begins after the
// previous one's closing space, and none begins inside an entry.
TEST(ReportEntries, EveryEntryOfEveryReportIsFoundWhole)
{
    for (const int count : {7, 42, 229, 4096, 32767}) {
        for (const int characters : {1, 4, 5, 47, 94}) {
            MissTally tally;
            for (int slot = 0; slot < characters; ++slot) {
                for (int i = 0; i < count; ++i) tally.charge(slot);
            }
            const std::string report = buildReport(tally);
            int found = 0;
            std::size_t from = 0;
            while (from < report.size()) {
                std::size_t end = report.find("\r\n", from);
                if (end == std::string::npos) end = report.size();
                // The line in UTF-16, as both front ends hold it.
                std::u16string line;
                for (std::size_t i = from; i < end;) {
                    const auto byte = static_cast<unsigned char>(report[i]);
                    if (byte < 0x80) {
                        line.push_back(byte);
                        ++i;
                    } else {
                        line.push_back(static_cast<char16_t>(((byte & 0x0f) << 12) | ((report[i + 1] & 0x3f) << 6) |
                                                             (report[i + 2] & 0x3f)));
                        i += 3;
                    }
                }
                const std::vector<std::size_t> starts = entryStarts(line);
                for (std::size_t k = 0; k < starts.size(); ++k) {
                    const std::size_t next = k + 1 < starts.size() ? starts[k + 1] : line.size();
                    const std::u16string entry = line.substr(starts[k], next - starts[k]);
                    const std::string number = std::to_string(count);
                    std::u16string expected;
                    expected.push_back(static_cast<char16_t>(MissTally::kFirstCode + found));
                    expected += u"：";
                    for (const char d : number) expected.push_back(static_cast<char16_t>(d));
                    expected += u"回　";
                    EXPECT_EQ(entry, expected) << count << " misses on " << characters << " characters";
                    ++found;
                }
                from = end == report.size() ? end : end + 2;
            }
            EXPECT_EQ(found, characters) << count << " misses";
        }
    }
}

} // namespace
} // namespace vorantel
