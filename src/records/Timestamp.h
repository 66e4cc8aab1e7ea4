// The moment a lesson ended: UTC seconds and the local time's offset.
//
// A record keeps the offset it was made with, so it shows the local date and
// time the player saw, wherever and whenever the file is read later. All the
// arithmetic is on whole numbers, the same on every build.
#pragma once

#include <cstdint>
#include <string>

namespace vorantel {

struct Timestamp {
    std::int64_t utcSeconds = 0;  // since 1970-01-01T00:00:00Z
    std::int16_t offsetMinutes = 0; // local time minus UTC, east positive

    friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

// Offsets a record may carry: ±18 hours, as ISO 8601 and every time zone allow.
inline constexpr int kMaxOffsetMinutes = 18 * 60;

struct CivilDateTime {
    std::int64_t year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
CivilDateTime civilFromDays(std::int64_t days);

// The local date and time of the stamp (utcSeconds + offset).
CivilDateTime localDateTime(const Timestamp& stamp);

// ISO 8601 with the offset: "2024-05-01T14:03:22+09:00" ("+00:00" for UTC).
// Years outside 0000..9999 are written with a sign and at least four digits.
std::string iso8601(const Timestamp& stamp);

// The clock of the machine: now, with the offset local time has now.
Timestamp currentTimestamp();

} // namespace vorantel
