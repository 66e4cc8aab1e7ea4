// The five built-in clips keep their format, their exact lengths and the
// character of their sound design: measured from the samples, so a change
// that breaks the sound (a lost break in the buzz, ticks drifting apart, a
// fade that starts early) fails here.
#include "sound/CueClips.h"
#include "sound/WaveReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorantel {
namespace {

// Loads built-in clips and measures their samples against limits on format, length, loudness,
// silence and pitch. The parameterised tests check the image's header bytes directly and then what
// readWave makes of them; the design tests take their samples from levels and hand them to the
// measuring helpers. Samples are indexed by position while the limits are mostly in milliseconds,
// with at and ms converting between the two. Both use the fixed kRate, not the clip's own rate, so
// the millisecond figures hold only while the format test finds 22050 in the header.
constexpr double kRate = 22050.0;

// Rounds to the nearest sample: at(1.0) is 22 (from 22.05) and at(35.0) is 772 (from 771.75).
std::size_t at(double ms)
{
    return static_cast<std::size_t>(std::lround(ms * kRate / 1000.0));
}

double ms(std::size_t samples)
{
    return static_cast<double>(samples) * 1000.0 / kRate;
}

// Little-endian, as RIFF stores its numbers. The index is not checked, so the caller must first
// know that i + 3 lies inside b.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return static_cast<std::uint32_t>(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | b[i + 3] << 24);
}

std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return static_cast<std::uint16_t>(b[i] | b[i + 1] << 8);
}

bool tagAt(const std::vector<std::uint8_t>& b, std::size_t i, const char* tag)
{
    return std::memcmp(b.data() + i, tag, 4) == 0;
}

// The clip as levels in [-1, 1]: 8-bit PCM is unsigned around 128.
std::vector<double> levels(Cue cue)
{
    // Held in a local because the samples readWave returns lie inside this image and are read
    // until the loop ends.
    const ClipBytes image = loadCueClip(cue);
    const WaveReadResult wave = readWave(*image);
    EXPECT_TRUE(wave.ok()) << describe(wave.error);
    std::vector<double> out;
    for (std::uint8_t s : wave.clip.samples) {
        // Byte 128 becomes 0 and 255 becomes 1.0; byte 0 lands just outside the range, at about
        // -1.008.
        out.push_back((static_cast<double>(s) - 128.0) / 127.0);
    }
    return out;
}

// Needs from < to <= x.size(): an empty range divides zero by zero, and unlike peak this does not
// stop at the end of x.
double rms(const std::vector<double>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += x[i] * x[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

double peak(const std::vector<double>& x, std::size_t from, std::size_t to)
{
    double best = 0.0;
    for (std::size_t i = from; i < to && i < x.size(); ++i) {
        best = std::max(best, std::abs(x[i]));
    }
    return best;
}

// RMS of consecutive windows of windowMs between fromMs and toMs.
std::vector<double> rmsWindows(const std::vector<double>& x, double fromMs, double toMs, double windowMs)
{
    std::vector<double> out;
    // The small allowance keeps a last window that ends exactly at toMs from being lost to
    // rounding. From 40 to 290 by 50 gives five windows, the last starting at 240; a remainder
    // shorter than a window is not measured.
    for (double t = fromMs; t + windowMs <= toMs + 1e-9; t += windowMs) {
        out.push_back(rms(x, at(t), at(t + windowMs)));
    }
    return out;
}

// Stretches (start, length) in samples where the peak of every 1 ms window
// stays under threshold, not counting stretches that touch either end.
std::vector<std::pair<std::size_t, std::size_t>> innerSilences(const std::vector<double>& x, double threshold)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const std::size_t w = at(1.0);
    std::size_t runStart = 0;
    bool inRun = false;
    for (std::size_t i = 0; i + w <= x.size(); i += w) {
        const bool quiet = peak(x, i, i + w) < threshold;
        if (quiet && !inRun) {
            runStart = i;
            inRun = true;
        } else if (!quiet && inRun) {
            // A run that began at sample 0 is the lead-in and is dropped here. One still open when
            // the loop ends is never added, which leaves out the tail.
            if (runStart != 0) {
                runs.emplace_back(runStart, i - runStart);
            }
            inRun = false;
        }
    }
    return runs;
}

// Onsets (in samples) of bursts louder than threshold, split by at least gapMs of quiet.
std::vector<std::size_t> burstOnsets(const std::vector<double>& x, double threshold, double gapMs)
{
    std::vector<std::size_t> onsets;
    std::size_t lastLoud = 0;
    bool any = false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::abs(x[i]) >= threshold) {
            // The gap counts from the last loud sample, not from the onset, so zero crossings
            // inside a burst do not split it. Without any, a first burst within gapMs of the start
            // would be missed, since lastLoud begins at 0.
            if (!any || i - lastLoud > at(gapMs)) {
                onsets.push_back(i);
            }
            lastLoud = i;
            any = true;
        }
    }
    return onsets;
}

// The strongest period in [minLag, maxLag] by normalised autocorrelation, as a frequency.
double fundamentalHz(const std::vector<double>& x, std::size_t from, std::size_t to)
{
    // The lags run from 73 to 367 samples. The range must be longer than the shortest lag, or none
    // is tried and bestLag stays 0.
    const std::size_t minLag = static_cast<std::size_t>(kRate / 300.0);
    const std::size_t maxLag = static_cast<std::size_t>(kRate / 60.0);
    double bestScore = -1.0;
    std::size_t bestLag = 0;
    for (std::size_t lag = minLag; lag <= maxLag && from + lag < to; ++lag) {
        double num = 0.0;
        double den = 0.0;
        for (std::size_t i = from; i + lag < to; ++i) {
            num += x[i] * x[i + lag];
            den += x[i] * x[i] + x[i + lag] * x[i + lag];
        }
        // Dividing by the energy of both stretches keeps the score between -1 and 1 at any
        // loudness, with 1 for an exact repeat, so lags that compare fewer samples are not at a
        // disadvantage.
        const double score = den > 0.0 ? 2.0 * num / den : 0.0;
        // Strictly greater, so on a tie the shorter period wins.
        if (score > bestScore) {
            bestScore = score;
            bestLag = lag;
        }
    }
    return kRate / static_cast<double>(bestLag);
}

struct ClipFormat {
    Cue cue;
    std::uint32_t dataBytes;
};

class ClipFormatTest : public ::testing::TestWithParam<ClipFormat> {};

TEST_P(ClipFormatTest, IsEightBitMonoPcmWaveOfTheExactLength)
{
    const auto [cue, dataBytes] = GetParam();
    const ClipBytes image = loadCueClip(cue);
    ASSERT_TRUE(image);
    const std::vector<std::uint8_t>& b = *image;
    // Fatal on failure, because the checks below read up to byte 43 without a bounds check.
    ASSERT_GE(b.size(), 44U);
    EXPECT_TRUE(tagAt(b, 0, "RIFF"));
    EXPECT_EQ(le32(b, 4), b.size() - 8) << "the RIFF length covers the whole file";
    EXPECT_TRUE(tagAt(b, 8, "WAVE"));
    EXPECT_TRUE(tagAt(b, 12, "fmt "));
    EXPECT_EQ(le32(b, 16), 16U);
    EXPECT_EQ(le16(b, 20), 1) << "PCM";
    EXPECT_EQ(le16(b, 22), 1) << "mono";
    EXPECT_EQ(le32(b, 24), 22050U);
    EXPECT_EQ(le32(b, 28), 22050U) << "bytes per second";
    EXPECT_EQ(le16(b, 32), 1) << "bytes per frame";
    EXPECT_EQ(le16(b, 34), 8) << "bits per sample";
    EXPECT_TRUE(tagAt(b, 36, "data"));
    EXPECT_EQ(le32(b, 40), dataBytes);
    // An odd length gets one pad byte that the data length does not count: 8927 bytes of samples
    // make a file of 44 + 8927 + 1 = 8972.
    EXPECT_EQ(b.size(), 44 + dataBytes + dataBytes % 2) << "data padded to a word and nothing after";

    const WaveReadResult wave = readWave(b);
    ASSERT_TRUE(wave.ok()) << describe(wave.error);
    EXPECT_EQ(wave.clip.samples.size(), dataBytes);
}

TEST_P(ClipFormatTest, StartsAndEndsInSilenceWithoutAClick)
{
    const std::vector<double> x = levels(GetParam().cue);
    ASSERT_FALSE(x.empty());
    // One 8-bit step is 1/127, so this admits 127, 128 and 129 and nothing further from silence.
    EXPECT_NEAR(x.front(), 0.0, 1.5 / 127);
    EXPECT_NEAR(x.back(), 0.0, 1.5 / 127);
    // Within the first and last millisecond no step is a jump.
    for (std::size_t i = 1; i < at(1.0); ++i) {
        EXPECT_LT(std::abs(x[i] - x[i - 1]), 0.2) << "at the start, sample " << i;
        // Walks back from the last sample, so both ends are checked over the same number of steps.
        const std::size_t j = x.size() - i;
        EXPECT_LT(std::abs(x[j] - x[j - 1]), 0.2) << "at the end, sample " << j;
    }
}

// At one byte per sample the lengths are also sample counts: 1712 is about 77.6 ms. LessonStart's
// is the only odd one, and so the only case that exercises the pad byte.
INSTANTIATE_TEST_SUITE_P(AllCues, ClipFormatTest,
                         ::testing::Values(ClipFormat{Cue::ModeSelect, 6670}, ClipFormat{Cue::LessonEnd, 11776},
                                           ClipFormat{Cue::Miss, 2852}, ClipFormat{Cue::LessonStart, 8927},
                                           ClipFormat{Cue::Correct, 1712}),
                         [](const auto& p) { return "Cue" + std::to_string(static_cast<int>(p.param.cue)); });

TEST(ClipDesignTest, ModeSelectIsAClickThenALouderStrikeThatDiesAway)
{
    const std::vector<double> x = levels(Cue::ModeSelect);
    const double click = peak(x, 0, at(6.0));
    EXPECT_GT(click, 0.1) << "a click opens the clip";
    EXPECT_LT(peak(x, at(12.0), at(28.0)), 0.03) << "silence between click and strike";
    const double strike = peak(x, at(28.0), at(50.0));
    EXPECT_GT(strike, 1.8 * click) << "the strike is louder than the click";
    // Starts after the strike's own window has opened and stops at 290 ms, inside the clip's 302.5
    // ms.
    const std::vector<double> decay = rmsWindows(x, 40.0, 290.0, 50.0);
    for (std::size_t i = 1; i < decay.size(); ++i) {
        EXPECT_LT(decay[i], decay[i - 1]) << "window " << i;
    }
    EXPECT_LT(decay.back(), 0.1 * decay.front()) << "it has died away by the end";
}

TEST(ClipDesignTest, LessonEndKeepsOneLoudnessForItsWholeLength)
{
    const std::vector<double> x = levels(Cue::LessonEnd);
    const double length = ms(x.size());
    const std::vector<double> level = rmsWindows(x, 20.0, length - 20.0, 20.0);
    // Must come before the iterators below are dereferenced. The clip lasts about 534 ms, which
    // gives 24 whole windows.
    ASSERT_GE(level.size(), 20U);
    const auto [low, high] = std::minmax_element(level.begin(), level.end());
    EXPECT_GT(*low, 0.2) << "it is clearly audible";
    EXPECT_LT(*high / *low, 1.1) << "within 10 % from 20 ms to the last 20 ms";
}

TEST(ClipDesignTest, MissIsA107HzBuzzBrokenOnceInTheMiddle)
{
    const std::vector<double> x = levels(Cue::Miss);
    const std::size_t middle = x.size() / 2;
    // The margins keep the break and the clip's edges out of the measurement. A 107 Hz tone
    // repeats every 206 samples; lags from 201 to 212 pass.
    EXPECT_NEAR(fundamentalHz(x, at(5.0), middle - at(10.0)), 107.0, 3.0) << "first part";
    EXPECT_NEAR(fundamentalHz(x, middle + at(10.0), x.size() - at(5.0)), 107.0, 3.0) << "second part";

    const auto silences = innerSilences(x, 0.02);
    ASSERT_EQ(silences.size(), 1U) << "exactly one break";
    const auto [start, length] = silences.front();
    // Silences are counted in whole windows of 22 samples: eight come to 7.98 ms and fail, so the
    // break needs at least nine.
    EXPECT_GE(ms(length), 8.0);
    EXPECT_NEAR(ms(start + length / 2), ms(middle), 6.0) << "the break sits in the middle";
    EXPECT_GT(rms(x, at(5.0), start), 0.2) << "a buzz, not a murmur";
}

TEST(ClipDesignTest, LessonStartFadesOutOverItsSecondHalf)
{
    const std::vector<double> x = levels(Cue::LessonStart);
    const double half = ms(x.size()) / 2.0;
    const std::vector<double> first = rmsWindows(x, 10.0, half, 20.0);
    const auto [low, high] = std::minmax_element(first.begin(), first.end());
    EXPECT_LT(*high / *low, 1.1) << "steady over the first half";
    // Skips the first 20 ms of the fade, where the level has hardly moved and neighbouring windows
    // could be too close to order.
    const std::vector<double> second = rmsWindows(x, half + 20.0, 2.0 * half, 20.0);
    for (std::size_t i = 1; i < second.size(); ++i) {
        EXPECT_LT(second[i], second[i - 1]) << "fading, window " << i;
    }
    EXPECT_GT(second.front(), 0.85 * *low) << "the fade starts at the half, not before";
    EXPECT_LT(second.back(), 0.1 * *low) << "faded out by the end";
}

TEST(ClipDesignTest, CorrectIsTwoShortTicks35MsApart)
{
    const std::vector<double> x = levels(Cue::Correct);
    // The 8 ms gap is longer than the pauses within a tick but far shorter than the 35 ms between
    // the two.
    const std::vector<std::size_t> ticks = burstOnsets(x, 0.1, 8.0);
    ASSERT_EQ(ticks.size(), 2U);
    EXPECT_NEAR(ms(ticks[1] - ticks[0]), 35.0, 1.5);
    for (std::size_t t : ticks) {
        // Looks from 8 to 30 ms after the onset, which ends before the next tick can begin, at
        // 33.5 ms or later.
        EXPECT_LT(peak(x, t + at(8.0), t + at(30.0)), 0.03) << "a tick is short";
    }
    EXPECT_LT(ms(ticks[0]), 5.0) << "the first tick comes at once";
}

} // namespace
} // namespace vorantel
