// The machine's clock on Linux: UTC from time(), the offset from the C
// library's time zone (TZ, /etc/localtime), daylight saving included.
#include "Timestamp.h"

#include <ctime>

namespace vorantel {

Timestamp currentTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    Timestamp stamp;
    stamp.utcSeconds = static_cast<std::int64_t>(now);
    if (localtime_r(&now, &local) != nullptr) {
        const long offset = local.tm_gmtoff / 60;
        if (offset >= -kMaxOffsetMinutes && offset <= kMaxOffsetMinutes) {
            stamp.offsetMinutes = static_cast<std::int16_t>(offset);
        }
    }
    return stamp;
}

} // namespace vorantel
