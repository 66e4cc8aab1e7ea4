// The random source of the prompt generators.
//
// draw() gives uniform values in [0, 1); reseed() mixes a fresh reading of
// the clock into the generator. A reseed never restarts the sequence, so two
// reseeds within one clock reading still give different draws.
#pragma once

#include <cstdint>
#include <functional>

namespace vorantel {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double draw() = 0;
    virtual void reseed() = 0;
};

// Nanoseconds of the system clock: the seed source of the real generator.
std::uint64_t clockNanos();

// xoshiro256** whose state is seeded by SplitMix64 and to which every reseed
// adds a mixed clock reading. Same seed and same clock readings give the same
// draws everywhere.
class ClockSeededRandom final : public RandomSource {
public:
    using ClockFn = std::function<std::uint64_t()>;

    explicit ClockSeededRandom(ClockFn clock = clockNanos);
    ClockSeededRandom(std::uint64_t seed, ClockFn clock);

    double draw() override;
    void reseed() override;
    std::uint64_t next();

private:
    void seed(std::uint64_t seed);

    ClockFn clock_;
    std::uint64_t state_[4]{};
};

} // namespace vorantel
