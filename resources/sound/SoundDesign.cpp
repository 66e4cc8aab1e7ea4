#include "SoundDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorantel::clips {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::size_t samplesIn(double ms)
{
    return static_cast<std::size_t>(std::lround(ms * kSampleRate / 1000.0));
}

double secondsAt(std::size_t i)
{
    return static_cast<double>(i) / kSampleRate;
}

// A tone made of harmonics of f (weights[k] for harmonic k + 1), peak about 1.
double harmonicTone(double f, std::size_t i, std::initializer_list<double> weights)
{
    double sum = 0.0;
    double total = 0.0;
    int k = 1;
    for (double w : weights) {
        sum += w * std::sin(kTwoPi * f * k * secondsAt(i));
        total += w;
        ++k;
    }
    return sum / total;
}

// A raised-cosine ramp from 0 to 1 over n samples; keeps edges from clicking.
double rampUp(std::size_t i, std::size_t n)
{
    if (i >= n) {
        return 1.0;
    }
    return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
}

// Fades both ends of a clip so its first and last samples are silence.
void fadeEdges(std::vector<double>& clip, double inMs, double outMs)
{
    const std::size_t in = samplesIn(inMs);
    const std::size_t out = samplesIn(outMs);
    for (std::size_t i = 0; i < clip.size(); ++i) {
        const std::size_t fromEnd = clip.size() - 1 - i;
        clip[i] *= rampUp(i, in) * rampUp(fromEnd, out);
    }
}

// A short decaying burst of a high sine: the body of a click or tick.
double tick(double f, double decayMs, std::size_t sinceStart)
{
    const double t = secondsAt(sinceStart);
    const double rise = rampUp(sinceStart, samplesIn(0.3));
    return rise * std::exp(-t * 1000.0 / decayMs) * std::sin(kTwoPi * f * t);
}

} // namespace

std::vector<double> modeSelect()
{
    std::vector<double> clip(kModeSelectSamples, 0.0);
    // A faint 2 kHz click in the first few milliseconds...
    const std::size_t clickEnd = samplesIn(6.0);
    for (std::size_t i = 0; i < clickEnd; ++i) {
        clip[i] += 0.35 * tick(2000.0, 0.9, i);
    }
    // ...then, after a short silence, a struck bell (660 Hz with bright
    // partials) at full strength that decays away over the rest of the clip.
    const std::size_t strike = samplesIn(30.0);
    const std::size_t attack = samplesIn(3.0);
    for (std::size_t i = strike; i < clip.size(); ++i) {
        const std::size_t since = i - strike;
        const double decay = std::exp(-secondsAt(since) * 1000.0 / 55.0);
        clip[i] += 0.9 * rampUp(since, attack) * decay * harmonicTone(660.0, since, {1.0, 0.0, 0.45, 0.0, 0.2});
    }
    fadeEdges(clip, 0.2, 10.0);
    return clip;
}

std::vector<double> lessonEnd()
{
    // An organ tone on C5 with its octave and twelfth: its harmonics repeat
    // every period, so its loudness stays the same in any window.
    std::vector<double> clip(kLessonEndSamples, 0.0);
    for (std::size_t i = 0; i < clip.size(); ++i) {
        clip[i] = 0.7 * harmonicTone(523.25, i, {1.0, 0.6, 0.45, 0.2});
    }
    fadeEdges(clip, 12.0, 12.0);
    return clip;
}

std::vector<double> miss()
{
    // A band-limited sawtooth on 107 Hz: low and rough, heard as a buzz.
    std::vector<double> clip(kMissSamples, 0.0);
    constexpr double kBuzz = 107.0;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        double saw = 0.0;
        for (int k = 1; k <= 18; ++k) {
            saw += std::sin(kTwoPi * kBuzz * k * secondsAt(i)) / k;
        }
        clip[i] = 0.45 * saw;
    }
    // One break in the middle: 16 ms of silence with soft edges, so the buzz
    // is heard as two pulses ("bu-bu").
    const std::size_t gapStart = clip.size() / 2 - samplesIn(8.0);
    const std::size_t gapEnd = clip.size() / 2 + samplesIn(8.0);
    const std::size_t edge = samplesIn(3.0);
    for (std::size_t i = 0; i < clip.size(); ++i) {
        double gain = 1.0;
        if (i < gapStart) {
            gain = rampUp(gapStart - i, edge);
        } else if (i < gapEnd) {
            gain = 0.0;
        } else {
            gain = rampUp(i - gapEnd, edge);
        }
        clip[i] *= gain;
    }
    fadeEdges(clip, 3.0, 5.0);
    return clip;
}

std::vector<double> lessonStart()
{
    // A chime on A5 with a fifth above (harmonics 2 and 3 of 440 Hz), held
    // steady for the first half, then faded out along a cosine curve.
    std::vector<double> clip(kLessonStartSamples, 0.0);
    const std::size_t half = clip.size() / 2;
    for (std::size_t i = 0; i < clip.size(); ++i) {
        double level = 1.0;
        if (i >= half) {
            const double x = static_cast<double>(i - half) / static_cast<double>(clip.size() - half);
            level = 0.5 + 0.5 * std::cos(std::numbers::pi * x);
        }
        clip[i] = 0.75 * level * harmonicTone(440.0, i, {0.0, 1.0, 0.7, 0.3});
    }
    fadeEdges(clip, 5.0, 2.0);
    return clip;
}

std::vector<double> correct()
{
    // Two crisp 3.5 kHz ticks; the second one starts 35 ms after the first.
    std::vector<double> clip(kCorrectSamples, 0.0);
    const std::size_t ticks[] = {samplesIn(2.0), samplesIn(37.0)};
    const std::size_t length = samplesIn(8.0);
    for (std::size_t start : ticks) {
        for (std::size_t i = 0; i < length && start + i < clip.size(); ++i) {
            clip[start + i] += 0.7 * tick(3500.0, 1.2, i);
        }
    }
    fadeEdges(clip, 1.0, 5.0);
    return clip;
}

} // namespace vorantel::clips
