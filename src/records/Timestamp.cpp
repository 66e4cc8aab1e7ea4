/*
 * Turns a UTC instant and its offset into local calendar fields and ISO 8601 text, and converts
 * between dates and day counts. iso8601 formats what localDateTime returns; that shifts the
 * instant, splits it into whole days and seconds, and passes the days to civilFromDays.
 * daysFromCivil is the inverse and checks neither month nor day. Nothing here keeps state.
 */
#include "Timestamp.h"

#include <cstdio>

namespace vorantel {

namespace {

// Floor division and its remainder, for instants before 1970.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::string twoDigits(int value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

// The civil-calendar algorithms count in 400-year eras of 146097 days, with
// March as the first month so that the leap day falls at the end of a year.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    // Months from March run 31, 30, 31, 30, 31 days, 153 for every five; April (1) gives 155 / 5 =
    // 31.
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 moves day 0 to 1970-01-01: era 4 and dayOfEra 135080 give 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDateTime civilFromDays(std::int64_t days)
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t dayOfEra = z - era * 146097;
    // Takes out leap days before dividing; the era's last day, 146096, gives 145999 / 365 = 399,
    // where a plain division would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDateTime civil;
    civil.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    civil.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    civil.year = yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0);
    return civil;
}

CivilDateTime localDateTime(const Timestamp& stamp)
{
    const std::int64_t local = stamp.utcSeconds + std::int64_t{stamp.offsetMinutes} * 60;
    // Rounding down keeps secondOfDay in 0..86399: local -1 is day -1, second 86399, so 23:59:59
    // on 1969-12-31.
    const std::int64_t days = floorDiv(local, 86400);
    const std::int64_t secondOfDay = local - days * 86400;
    CivilDateTime civil = civilFromDays(days);
    civil.hour = static_cast<int>(secondOfDay / 3600);
    civil.minute = static_cast<int>(secondOfDay / 60 % 60);
    civil.second = static_cast<int>(secondOfDay % 60);
    return civil;
}

std::string iso8601(const Timestamp& stamp)
{
    const CivilDateTime t = localDateTime(stamp);
    char year[32];
    if (t.year >= 0 && t.year <= 9999) {
        std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(t.year));
    } else {
        // The width of five counts the sign: -5 becomes "-0005".
        std::snprintf(year, sizeof year, "%+05lld", static_cast<long long>(t.year));
    }
    // The sign is written separately, since -30 / 60 is 0 and would lose it; -30 gives "-00:30".
    const int offset = stamp.offsetMinutes < 0 ? -stamp.offsetMinutes : stamp.offsetMinutes;
    return std::string(year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + "T" + twoDigits(t.hour) + ":" +
           twoDigits(t.minute) + ":" + twoDigits(t.second) + (stamp.offsetMinutes < 0 ? "-" : "+") +
           twoDigits(offset / 60) + ":" + twoDigits(offset % 60);
}

} // namespace vorantel
