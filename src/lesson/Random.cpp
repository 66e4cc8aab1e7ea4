#include "Random.h"

#include <chrono>

namespace vorantel {
namespace {

std::uint64_t splitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

std::uint64_t clockNanos()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

ClockSeededRandom::ClockSeededRandom(ClockFn clock) : ClockSeededRandom(clock(), clock) {}

ClockSeededRandom::ClockSeededRandom(std::uint64_t seedValue, ClockFn clock) : clock_(std::move(clock))
{
    seed(seedValue);
}

void ClockSeededRandom::seed(std::uint64_t seedValue)
{
    for (std::uint64_t& word : state_) {
        word = splitMix64(seedValue);
    }
}

std::uint64_t ClockSeededRandom::next()
{
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

double ClockSeededRandom::draw()
{
    // The top 53 bits give every double in [0, 1) on a 2^-53 grid.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

void ClockSeededRandom::reseed()
{
    // The clock reading is mixed into the running state instead of replacing
    // it, so the sequence goes on even when the clock has not moved.
    std::uint64_t reading = clock_();
    for (std::uint64_t& word : state_) {
        word ^= splitMix64(reading);
    }
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) {
        seed(reading); // xoshiro must never sit at the all-zero state
    }
    next();
}

} // namespace vorantel
