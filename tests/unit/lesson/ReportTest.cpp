// The report lists every mistyped character in code order as
// character, "：", count, "回", "　", with CR LF after every fourth entry.
#include "lesson/Report.h"
#include "lesson/MissTally.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorantel {
namespace {

// Each row gives the number of mistakes per character and the exact report they must produce. The
// single parameterized test charges a fresh MissTally one mistake at a time, then compares the
// whole string from buildReport, so separators and line breaks count as much as the numbers. Some
// rows list their characters out of code order, so a report that followed the order of charging
// would fail.
struct ReportCase {
    const char* what;
    std::vector<std::pair<char, int>> misses;
    std::string text;
};

class Report : public ::testing::TestWithParam<ReportCase> {};

TEST_P(Report, BuildsEntriesInCodeOrder)
{
    const ReportCase& c = GetParam();
    MissTally tally;
    for (const auto& [ch, count] : c.misses) {
        // The tally is addressed by distance from the space: ' ' becomes 0 and 'a' (97) becomes
        // 65.
        for (int i = 0; i < count; ++i) tally.charge(ch - 32);
    }
    EXPECT_EQ(buildReport(tally), c.text);
}

// The rows with four and eight entries end in a break with nothing after it: the break closes a
// fourth entry rather than separating two lines.
INSTANTIATE_TEST_SUITE_P(
    Lesson, Report,
    ::testing::Values(ReportCase{"no_misses", {}, ""},
                      ReportCase{"two_letters", {{'e', 1}, {'a', 3}}, "a：3回　e：1回　"},
                      ReportCase{"space_entry_starts_with_a_space", {{' ', 2}}, " ：2回　"},
                      ReportCase{"five_entries_break_after_the_fourth",
                                 {{'a', 1}, {'b', 2}, {'c', 3}, {'d', 4}, {'e', 5}},
                                 "a：1回　b：2回　c：3回　d：4回　\r\ne：5回　"},
                      ReportCase{"four_entries_end_with_a_break",
                                 {{'}', 1}, {'0', 12}, {'A', 1}, {'z', 7}},
                                 "0：12回　A：1回　z：7回　}：1回　\r\n"},
                      ReportCase{"eight_entries_two_breaks",
                                 {{'1', 1}, {'2', 1}, {'3', 1}, {'4', 1}, {'5', 1}, {'6', 1}, {'7', 1}, {'8', 1}},
                                 "1：1回　2：1回　3：1回　4：1回　\r\n5：1回　6：1回　7：1回　8：1回　\r\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

} // namespace
} // namespace vorantel
