// Signed 16-bit counters whose arithmetic never wraps.
//
// Every counter of a lesson is a signed 16-bit value. Adding past the range
// is an error (CounterOverflow) unless the caller asks for a held add, which
// stops at the bound instead: the keystroke counters and the miss tally use
// that, because a key injector can type faster than any player.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace vorantel {

// Base of every fault the lesson logic raises; the program reports it and ends.
class LessonFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CounterOverflow : public LessonFault {
public:
    using LessonFault::LessonFault;
};

class Int16 {
public:
    static constexpr int kMin = std::numeric_limits<std::int16_t>::min();
    static constexpr int kMax = std::numeric_limits<std::int16_t>::max();

    constexpr Int16() = default;
    // Raises CounterOverflow for a value outside -32768..32767.
    explicit Int16(int value, const char* name = "value") : value_(checked(value, name)) {}

    constexpr std::int16_t value() const { return value_; }
    constexpr operator int() const { return value_; }

    // value + delta, or CounterOverflow naming the counter when it leaves the range.
    void add(int delta, const char* name) { value_ = checked(int{value_} + delta, name); }
    // value + delta, held at the nearest bound instead of leaving the range.
    void addHeld(int delta)
    {
        const long long sum = static_cast<long long>(value_) + delta;
        value_ = static_cast<std::int16_t>(sum > kMax ? kMax : sum < kMin ? kMin : sum);
    }

private:
    static std::int16_t checked(long long value, const char* name)
    {
        if (value < kMin || value > kMax) {
            throw CounterOverflow(std::string("counter overflow: ") + name + " would become " + std::to_string(value) +
                                  ", outside -32768..32767");
        }
        return static_cast<std::int16_t>(value);
    }

    std::int16_t value_ = 0;
};

} // namespace vorantel
