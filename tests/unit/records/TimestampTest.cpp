// Local dates and ISO 8601 texts come from whole-number arithmetic, the same
// on every build: days from the civil calendar and back across eras and leap
// days, every offset a zone can have, instants before 1970.
#include "records/Timestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace vorantel {
namespace {

// Fixed instants are written out as ISO 8601 text, the two calendar conversions are checked
// against each other day by day, and the machine's clock is read once. A Timestamp holds UTC
// seconds and an offset in minutes, and the offset moves the date and time shown but not the
// instant. Days are counted from 1 January 1970, so earlier dates have negative numbers.
struct IsoCase {
    const char* what;
    Timestamp stamp;
    std::string text;
};

class Iso8601 : public ::testing::TestWithParam<IsoCase> {};

TEST_P(Iso8601, WritesTheLocalTimeWithItsOffset) { EXPECT_EQ(iso8601(GetParam().stamp), GetParam().text); }

// An offset's sign covers its hours and minutes together: -150 minutes turns 05:03 into 02:33 and
// is written -02:30. Second -1 must fall on day -1 at 23:59:59, so the division into days has to
// round down and not towards zero. Years past 9999 or below 0 carry a sign.
INSTANTIATE_TEST_SUITE_P(
    Records, Iso8601,
    ::testing::Values(IsoCase{"epoch_utc", {0, 0}, "1970-01-01T00:00:00+00:00"},
                      IsoCase{"tokyo", {1714539802, 540}, "2024-05-01T14:03:22+09:00"},
                      IsoCase{"nepal_quarter_hour", {1714539802, 345}, "2024-05-01T10:48:22+05:45"},
                      IsoCase{"newfoundland_negative_half_hour", {1714539802, -150}, "2024-05-01T02:33:22-02:30"},
                      IsoCase{"offset_moves_to_previous_day", {1714521600, -600}, "2024-04-30T14:00:00-10:00"},
                      IsoCase{"offset_moves_to_next_year", {1704067199, 840}, "2024-01-01T13:59:59+14:00"},
                      IsoCase{"leap_day", {951782400, 0}, "2000-02-29T00:00:00+00:00"},
                      IsoCase{"before_1970", {-1, 0}, "1969-12-31T23:59:59+00:00"},
                      IsoCase{"before_1970_far", {-2208988800, 0}, "1900-01-01T00:00:00+00:00"},
                      IsoCase{"past_2038", {2147483648, 0}, "2038-01-19T03:14:08+00:00"},
                      IsoCase{"year_10000", {253402300800, 0}, "+10000-01-01T00:00:00+00:00"},
                      IsoCase{"year_before_0", {-62198755200, 0}, "-0001-01-01T00:00:00+00:00"},
                      IsoCase{"largest_offsets", {0, -1080}, "1969-12-31T06:00:00-18:00"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(CivilCalendar, DaysRoundTripOverFourHundredYearsEachSide)
{
    // Every day of two whole eras around 1970, leap centuries included.
    const std::int64_t first = daysFromCivil(1770, 1, 1);
    const std::int64_t last = daysFromCivil(2170, 12, 31);
    // Starts one day early, so that the first day of the loop also has one to follow.
    CivilDateTime previous = civilFromDays(first - 1);
    for (std::int64_t day = first; day <= last; ++day) {
        const CivilDateTime date = civilFromDays(day);
        ASSERT_EQ(daysFromCivil(date.year, date.month, date.day), day);
        const bool nextDay = date.day == previous.day + 1 && date.month == previous.month;
        const bool nextMonth = date.day == 1 && (date.month == previous.month + 1 ||
                                                 (date.month == 1 && previous.month == 12 && date.year == previous.year + 1));
        // The round trip alone could hide an error made the same way in both directions; this also
        // requires the dates to follow one another. It accepts 1 March after 28 February in any
        // year, which the next test settles.
        ASSERT_TRUE(nextDay || nextMonth) << date.year << "-" << date.month << "-" << date.day;
        previous = date;
    }
}

TEST(CivilCalendar, KnowsWhichCenturiesLeap)
{
    // A century leaps only when 400 divides it, so 1900 and 2100 have no 29 February between these
    // dates, while 2000 does.
    EXPECT_EQ(daysFromCivil(1900, 3, 1) - daysFromCivil(1900, 2, 28), 1);
    EXPECT_EQ(daysFromCivil(2000, 3, 1) - daysFromCivil(2000, 2, 28), 2);
    EXPECT_EQ(daysFromCivil(2100, 3, 1) - daysFromCivil(2100, 2, 28), 1);
    EXPECT_EQ(daysFromCivil(2024, 3, 1) - daysFromCivil(2024, 2, 28), 2);
    EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
}

TEST(CurrentTimestamp, HasAnOffsetAZoneCanHave)
{
    const Timestamp now = currentTimestamp();
    EXPECT_GT(now.utcSeconds, 1'600'000'000); // after September 2020
    // Zones west of Greenwich have negative offsets, hence the absolute value.
    EXPECT_LE(std::abs(int{now.offsetMinutes}), kMaxOffsetMinutes);
}

} // namespace
} // namespace vorantel
