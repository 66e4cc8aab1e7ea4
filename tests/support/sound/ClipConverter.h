// A clip as a sound server hands it on at another rate: band-limited
// interpolation (a windowed sinc, the kernel PipeWire's converter uses by
// default) of the clip's samples at the output rate's instants, shifted by a
// phase. The server's own output differs from it only by rounding, so a
// recording of the server's monitor can be held to it sample by sample
// within a small tolerance. At the clip's own rate and phase 0 it hands back
// the clip's samples unchanged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vorantel::testing {

class ClipConverter {
public:
    // fromRate: the clip's rate; toRate: the recording's, the same or higher.
    ClipConverter(int fromRate, int toRate);

    bool identity() const { return fromRate_ == toRate_; }
    int fromRate() const { return fromRate_; }
    int toRate() const { return toRate_; }

    // Output samples of the clip on the grid (m - head() + phase) / toRate
    // seconds after the clip's first sample, m = 0, 1, ...: head() samples
    // of lead-in (the kernel reaches ahead of the first sample) and as many
    // of ring-out after the last. phase is in output samples, 0 <= phase < 1.
    std::vector<float> convert(std::span<const std::int16_t> clip, double phase) const;
    // The same, only the outputs first to first + count.
    std::vector<float> convert(std::span<const std::int16_t> clip, double phase, std::size_t first,
                               std::size_t count) const;
    // The same for an input of length samples given one by one: two clips
    // spliced, say.
    std::vector<float> convert(const std::function<float(std::size_t)>& input, std::size_t length, double phase,
                               std::size_t first, std::size_t count) const;
    // One output sample of such an input (any callable from index to sample).
    template <typename Input>
    double sampleAt(const Input& input, std::size_t length, double phase, std::size_t index) const
    {
        if (identity()) {
            return index < length ? input(index) : 0.0;
        }
        const double t = instant(phase, index);
        const auto lo = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(t) - kHalfLength + 1, 0);
        const auto hi = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(t) + kHalfLength,
                                                 static_cast<std::ptrdiff_t>(length) - 1);
        double sum = 0.0;
        for (std::ptrdiff_t k = lo; k <= hi; ++k) {
            sum += input(static_cast<std::size_t>(k)) * kernel(t - static_cast<double>(k));
        }
        return sum;
    }
    // Input samples the kernel reaches to each side.
    static constexpr int kHalfLength = 24;
    // Output samples before the clip's first sample (0 for the identity).
    std::size_t head() const { return head_; }
    // Output samples a clip of n input samples converts to, lead-in and ring-out included.
    std::size_t outputLength(std::size_t n) const;

private:
    double kernel(double distance) const;
    // The output sample's instant in input samples from the clip's first one.
    double instant(double phase, std::size_t index) const
    {
        return (static_cast<double>(index) - static_cast<double>(head_) + phase) * fromRate_ / toRate_;
    }

    int fromRate_;
    int toRate_;
    std::size_t head_ = 0;
    std::vector<float> table_; // the kernel at kTableSteps points per input sample, from 0 to kHalfLength
};

} // namespace vorantel::testing
