// The real random source is reproducible from its seed and clock readings,
// stays in [0, 1), and a reseed never restarts its sequence, not even when
// the clock reads the same twice.
#include "lesson/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace vorantel {
namespace {

std::vector<std::uint64_t> firstWords(ClockSeededRandom& random, int count)
{
    std::vector<std::uint64_t> words;
    for (int i = 0; i < count; ++i) {
        words.push_back(random.next());
    }
    return words;
}

TEST(ClockSeededRandom, SameSeedAndClockGiveTheSameSequenceEverywhere)
{
    // Pinned: xoshiro256** seeded through SplitMix64 with seed 0 (the
    // reference algorithms, checked against an independent implementation).
    ClockSeededRandom random(0, [] { return std::uint64_t{0}; });
    EXPECT_EQ(firstWords(random, 3),
              (std::vector<std::uint64_t>{0x99EC5F36CB75F2B4ULL, 0xBF6E1F784956452AULL, 0x1A5F849D4933E6E0ULL}));
}

TEST(ClockSeededRandom, ReseedWithAnUnchangedClockStillMovesOn)
{
    ClockSeededRandom random(42, [] { return std::uint64_t{123456789}; });
    std::set<double> seen;
    for (int i = 0; i < 1000; ++i) {
        random.reseed();
        seen.insert(random.draw());
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(ClockSeededRandom, ReseedMixesTheClockIn)
{
    ClockSeededRandom a(7, [] { return std::uint64_t{1}; });
    ClockSeededRandom b(7, [] { return std::uint64_t{2}; });
    a.reseed();
    b.reseed();
    EXPECT_NE(a.next(), b.next());
}

TEST(ClockSeededRandom, DrawsStayInTheHalfOpenUnitInterval)
{
    ClockSeededRandom random;
    double low = 1.0;
    double high = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double r = random.draw();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
}

} // namespace
} // namespace vorantel
