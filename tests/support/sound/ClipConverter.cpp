/*
 * Resamples a clip with a windowed-sinc kernel. The constructor tabulates one half of the
 * symmetric kernel, kernel() interpolates in that table, and the convert() overloads end in the
 * one that calls sampleAt() for each output. At equal rates the table stays empty, head_ stays 0
 * and the phase is ignored.
 */
#include "ClipConverter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorantel::testing {
namespace {

constexpr int kTableSteps = 1024;
// The kernel of a windowed-sinc converter as PipeWire's own at its default
// quality: 48 taps, its cut-off at 0.85 of the lower rate's Nyquist
// frequency, a Blackman window. It differs from PipeWire 0.3.65's output
// only by rounding, also where a clip is cut off sharply (docs/sound.md).
constexpr double kCutoff = 0.85;
constexpr double kBlackmanAlpha = 0.232;

// Falls from 1 at distance 0 (0.384 + 0.5 + 0.116) to 0 at kHalfLength (0.384 - 0.5 + 0.116), so
// the kernel ends without a step.
double window(double distance)
{
    const double taps = 2.0 * ClipConverter::kHalfLength;
    const double x = 2.0 * std::numbers::pi * distance / taps;
    return (1.0 - kBlackmanAlpha) / 2.0 + 0.5 * std::cos(x) + kBlackmanAlpha / 2.0 * std::cos(2.0 * x);
}

} // namespace

ClipConverter::ClipConverter(int fromRate, int toRate) : fromRate_(fromRate), toRate_(toRate)
{
    if (identity()) {
        return;
    }
    // One entry past kHalfLength, so that interpolation at the very end still has a right-hand
    // neighbour.
    table_.resize(static_cast<std::size_t>(kHalfLength * kTableSteps + 2));
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const double d = static_cast<double>(i) / kTableSteps;
        const double x = std::numbers::pi * kCutoff * d;
        const double sinc = d == 0.0 ? 1.0 : std::sin(x) / x;
        table_[i] = d >= kHalfLength ? 0.0F : static_cast<float>(kCutoff * sinc * window(d));
    }
    // Rounded up to cover the kernel's whole reach: from 11025 to 48000, 24 input samples are
    // 104.49 output samples, so 105.
    head_ = static_cast<std::size_t>(std::ceil(static_cast<double>(kHalfLength) * toRate_ / fromRate_));
}

// A distance of -0.0015 lands at 1.536: entry 1 plus 0.536 of the step to entry 2.
double ClipConverter::kernel(double distance) const
{
    const double at = std::abs(distance) * kTableSteps;
    const auto i = static_cast<std::size_t>(at);
    if (i + 1 >= table_.size()) {
        return 0.0;
    }
    const double f = at - static_cast<double>(i);
    return table_[i] + f * (table_[i + 1] - table_[i]);
}

std::size_t ClipConverter::outputLength(std::size_t n) const
{
    if (identity()) {
        return n;
    }
    const auto body = static_cast<std::size_t>(std::ceil(static_cast<double>(n) * toRate_ / fromRate_));
    return body + 2 * head_;
}

std::vector<float> ClipConverter::convert(std::span<const std::int16_t> clip, double phase) const
{
    return convert(clip, phase, 0, outputLength(clip.size()));
}

std::vector<float> ClipConverter::convert(std::span<const std::int16_t> clip, double phase, std::size_t first,
                                          std::size_t count) const
{
    return convert([clip](std::size_t n) { return static_cast<float>(clip[n]); }, clip.size(), phase, first, count);
}

std::vector<float> ClipConverter::convert(const std::function<float(std::size_t)>& input, std::size_t length,
                                          double phase, std::size_t first, std::size_t count) const
{
    // Outputs beyond the kernel's reach of the input come out as 0, so first and count may run
    // past outputLength().
    std::vector<float> out(count, 0.0F);
    for (std::size_t m = 0; m < count; ++m) {
        out[m] = static_cast<float>(sampleAt(input, length, phase, first + m));
    }
    return out;
}

} // namespace vorantel::testing
