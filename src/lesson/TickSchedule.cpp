/*
 * Counts ticks by dividing the time since switch-on by the interval and subtracting those already
 * handed out, so a late call gets several at once.
 */
#include "TickSchedule.h"

#include <stdexcept>

namespace vorantel {

TickSchedule::TickSchedule(std::int64_t intervalMicros) : interval_(intervalMicros)
{
    if (intervalMicros <= 0) {
        throw std::invalid_argument("tick interval must be above zero");
    }
}

void TickSchedule::start(std::int64_t nowMicros)
{
    if (running_) {
        return;
    }
    running_ = true;
    ++run_;
    startedAt_ = nowMicros;
    taken_ = 0;
}

void TickSchedule::stop()
{
    running_ = false;
}

std::int64_t TickSchedule::dueTicks(std::int64_t nowMicros)
{
    if (!running_ || nowMicros < startedAt_) {
        return 0;
    }
    // At a 100 ms interval, a call 350 ms after the start with one tick taken finds 3 due so far
    // and returns 2. A reading that goes back below ticks already taken gives 0, not a negative
    // count.
    const std::int64_t dueSoFar = (nowMicros - startedAt_) / interval_;
    const std::int64_t due = dueSoFar > taken_ ? dueSoFar - taken_ : 0;
    taken_ += due;
    return due;
}

std::int64_t TickSchedule::untilNextTick(std::int64_t nowMicros) const
{
    if (!running_) {
        return -1;
    }
    const std::int64_t next = startedAt_ + (taken_ + 1) * interval_;
    return next > nowMicros ? next - nowMicros : 0;
}

} // namespace vorantel
