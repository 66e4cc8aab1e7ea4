// The machine's clock on Windows: UTC from time(), the offset as the local
// broken-down time read back as if it were UTC (the C runtime applies the
// time zone's rule for that instant, daylight saving included).
#include "Timestamp.h"

#include <ctime>

namespace vorantel {

Timestamp currentTimestamp()
{
    const __time64_t now = _time64(nullptr);
    std::tm local{};
    Timestamp stamp;
    stamp.utcSeconds = static_cast<std::int64_t>(now);
    if (_localtime64_s(&local, &now) == 0) {
        const __time64_t asIfUtc = _mkgmtime64(&local);
        if (asIfUtc != -1) {
            const long long offset = (asIfUtc - now) / 60;
            if (offset >= -kMaxOffsetMinutes && offset <= kMaxOffsetMinutes) {
                stamp.offsetMinutes = static_cast<std::int16_t>(offset);
            }
        }
    }
    return stamp;
}

} // namespace vorantel
