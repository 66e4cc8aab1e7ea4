// When the lesson clock's ticks are due, counted from the moment the clock
// was switched on rather than from the last tick that ran.
//
// A platform timer fires late (Windows rounds every timer up to its 15.6 ms
// system clock), so a clock that re-arms itself after each tick drifts: 600
// ticks of a plain 100 ms timer take over a minute. Here tick n is due at
// switch-on + n × interval on a monotonic clock; the front end asks which
// ticks are due whenever its timer fires, runs them, and arms the timer for
// the next deadline. Lateness is then never added up, only delayed.
#pragma once

#include <cstdint>

namespace vorantel {

class TickSchedule {
public:
    // interval in microseconds, above zero.
    explicit TickSchedule(std::int64_t intervalMicros);

    // Switches the clock on at now (microseconds of a monotonic clock): the
    // first tick is due one interval later. Starting a running clock changes
    // nothing, as a running timer keeps its phase.
    void start(std::int64_t nowMicros);
    // Switches the clock off; ticks not yet taken are dropped.
    void stop();
    bool running() const { return running_; }
    // Counts up by one on every start, so a caller that took several ticks can
    // tell whether the clock it took them from is still the one running.
    std::uint64_t run() const { return run_; }

    // How many ticks are due at now that have not been taken yet; takes them.
    // Zero while the clock is off.
    std::int64_t dueTicks(std::int64_t nowMicros);
    // Microseconds from now to the next tick (0 when it is due already);
    // -1 while the clock is off.
    std::int64_t untilNextTick(std::int64_t nowMicros) const;

    std::int64_t intervalMicros() const { return interval_; }

private:
    std::int64_t interval_;
    bool running_ = false;
    std::uint64_t run_ = 0;
    std::int64_t startedAt_ = 0;
    std::int64_t taken_ = 0; // ticks of this run already taken
};

} // namespace vorantel
