#include "CueRecording.h"

#include "ClipConverter.h"

#include "sound/CueClips.h"
#include "sound/WaveReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace vorantel::testing {
namespace {

// Long enough that the attack of a clip is found nowhere else (at the clips' rate).
constexpr std::size_t kSignatureClipSamples = 64;
// The opening of a stray stretch looked for inside the clips (at the clips' rate).
constexpr std::size_t kProbeClipSamples = 32;
// Converter phases: a coarse search in steps of 1/64 of a sample, refined
// to 1/1024 (a clip's sharpest attack then strays from its conversion by
// less than 10 steps for want of the exact phase).
constexpr int kPhaseSteps = 1024;
constexpr int kCoarseStride = 16;
// Phases of the coarse search for a clip heard from midway, and its looser tolerance.
constexpr int kResumedStride = 128;
constexpr int kResumedLooseness = 4;
constexpr std::size_t kMaxResumedSearches = 8;
// A sharp edge of a silent stretch: a sample beside it this many tolerances loud.
constexpr int kSharpEdge = 4;
constexpr std::size_t kMaxDropoutsPerClip = 8;
constexpr int kMaxRephasing = 4;
// Steps of a phase tried to either side of a cut-off clip's own at a splice.
constexpr int kSpliceNudges = 8;

std::int16_t widened(std::uint8_t s)
{
    return static_cast<std::int16_t>((static_cast<int>(s) - 128) * 256);
}

std::size_t scaled(std::size_t clipSamples, int rate)
{
    return static_cast<std::size_t>(
        std::lround(static_cast<double>(clipSamples) * rate / static_cast<double>(kClipRate)));
}

// One cue's clip converted at one phase.
struct Reference {
    std::vector<float> samples;
    std::size_t firstLoud = 0; // first sample beyond the tolerance
    std::size_t lastLoud = 0;  // the last one
    bool sounds = false;
};

struct Fit {
    std::size_t clip = 0;
    int step = 0;
    std::ptrdiff_t offset = 0; // recording index of the reference's sample 0
    double error = 0.0;        // squared error over the signature
};

class Reader {
public:
    Reader(std::span<const std::int16_t> recording, const ClipSamples& clips, const ReadingSetup& setup)
        : rec_(recording), setup_(setup), converter_(kClipRate, setup.rate),
          tolerance_(static_cast<float>(setup.tolerance)), signature_(scaled(kSignatureClipSamples, setup.rate)),
          probe_(scaled(kProbeClipSamples, setup.rate)), strayGap_(static_cast<std::size_t>(setup.rate / 100))
    {
        for (const auto& [cue, samples] : clips) {
            Clip c{cue, {}, 0};
            c.pcm.reserve(samples.size());
            for (std::uint8_t s : samples) {
                c.pcm.push_back(widened(s));
            }
            c.lead = static_cast<std::size_t>(
                std::find_if(c.pcm.begin(), c.pcm.end(), [](std::int16_t v) { return v != 0; }) - c.pcm.begin());
            clips_.push_back(std::move(c));
        }
        wholes_.resize(clips_.size() * static_cast<std::size_t>(kPhaseSteps));
        openings_.resize(wholes_.size());
    }

    RecordingReading read()
    {
        explained_.assign(rec_.size(), false);
        std::size_t i = 0;
        while (i < rec_.size()) {
            if (explained_[i] || !sounding(i)) {
                ++i;
                continue;
            }
            std::optional<Followed> followed = clipStartingAt(i);
            if (!followed && converted()) {
                followed = clipWithLostStartAt(i);
            }
            if (!followed) {
                ++i;
                continue;
            }
            // The clip, and the clips it was cut off by, one after another.
            while (followed) {
                const HeardClip& clip = followed->clip;
                explain(std::min(clip.start + clip.audible, i), clip.end);
                reading_.clips.push_back(clip);
                reading_.dropouts.insert(reading_.dropouts.end(), followed->dropouts.begin(), followed->dropouts.end());
                i = std::max(clip.end, i + 1);
                const std::optional<Splice> splice = clip.full || !converted() ? std::nullopt : spliceAfter(*followed);
                followed.reset();
                if (splice) {
                    explain(splice->from, splice->to);
                    i = std::max(splice->to, i);
                    if (splice->into) {
                        followed = extend(*splice->into, splice->resumeAt);
                    }
                }
            }
        }
        std::sort(reading_.clips.begin(), reading_.clips.end(),
                  [](const HeardClip& a, const HeardClip& b) { return a.start < b.start; });
        std::sort(reading_.dropouts.begin(), reading_.dropouts.end(),
                  [](const Dropout& a, const Dropout& b) { return a.at < b.at; });
        collectStrays();
        return std::move(reading_);
    }

private:
    struct Clip {
        Cue cue{};
        std::vector<std::int16_t> pcm;
        std::size_t lead = 0; // silent samples before its first sounding one
    };

    // A clip followed through the recording to where it stopped matching.
    struct Followed {
        HeardClip clip;
        Fit fit;                   // where it began, its phase
        std::ptrdiff_t offset = 0; // where its reference stands at the end (moved on by a pause)
        std::vector<Dropout> dropouts;
    };

    // A clip cut off through the converter: its last samples and the next
    // clip's first (or silence) run through the converter's kernel together.
    struct Splice {
        std::size_t from = 0; // the recording's samples [from, to) the two share
        std::size_t to = 0;
        std::optional<Fit> into;  // the next clip, none for silence
        std::size_t resumeAt = 0; // the next clip's reference sample at `to`
    };

    void explain(std::size_t from, std::size_t to)
    {
        std::fill(explained_.begin() + static_cast<std::ptrdiff_t>(std::min(from, rec_.size())),
                  explained_.begin() + static_cast<std::ptrdiff_t>(std::min(to, rec_.size())), true);
    }

    bool converted() const { return !converter_.identity(); }
    int stride() const { return converted() ? kCoarseStride : kPhaseSteps; }
    double phaseOf(int step) const { return static_cast<double>(step) / kPhaseSteps; }
    bool sounding(std::size_t at) const { return std::abs(static_cast<float>(rec_[at])) > tolerance_; }
    bool close(std::size_t at, float value) const { return std::abs(rec_[at] - value) <= tolerance_; }
    float sharpLevel() const { return std::max(tolerance_, 1.0F) * kSharpEdge; }
    bool loud(float v) const { return std::abs(v) > sharpLevel(); }

    // The clip converted at a phase step: whole, or only its opening (as far
    // as a clip that lost its first two periods is checked), which is all
    // the search for a clip's start needs.
    const Reference& reference(std::size_t clip, int step, bool whole = true)
    {
        std::vector<Reference>& cache = whole ? wholes_ : openings_;
        Reference& r = cache[clip * kPhaseSteps + static_cast<std::size_t>(step)];
        if (r.samples.empty()) {
            const std::vector<std::int16_t>& pcm = clips_[clip].pcm;
            const std::size_t length = converter_.outputLength(pcm.size());
            r.samples = converter_.convert(pcm, phaseOf(step), 0, whole ? length : std::min(length, opening(clip)));
            const auto loud = [this](float v) { return std::abs(v) > tolerance_; };
            const auto first = std::find_if(r.samples.begin(), r.samples.end(), loud);
            r.sounds = first != r.samples.end();
            if (r.sounds) {
                r.firstLoud = static_cast<std::size_t>(first - r.samples.begin());
                r.lastLoud = static_cast<std::size_t>(std::find_if(r.samples.rbegin(), r.samples.rend(), loud).base() -
                                                      r.samples.begin() - 1);
            }
        }
        return r;
    }

    std::size_t opening(std::size_t clip) const
    {
        const std::vector<std::int16_t>& pcm = clips_[clip].pcm;
        const auto first = static_cast<std::size_t>(
            std::find_if(pcm.begin(), pcm.end(), [](std::int16_t v) { return v != 0; }) - pcm.begin());
        return converter_.head() * 2 + scaled(first, setup_.rate) + 2 * setup_.period + 2 * signature_;
    }

    // Whether reference samples [from, to) lie within the tolerance of the
    // recording placed at offset; their squared error in error.
    bool fits(const Reference& r, std::ptrdiff_t offset, std::size_t from, std::size_t to, double& error) const
    {
        return fits(r.samples, 0, offset, from, to, error);
    }

    // The same for reference samples given from index base on.
    bool fits(std::span<const float> samples, std::size_t base, std::ptrdiff_t offset, std::size_t from, std::size_t to,
              double& error) const
    {
        error = 0.0;
        for (std::size_t m = from; m < to; ++m) {
            const std::ptrdiff_t j = offset + static_cast<std::ptrdiff_t>(m);
            if (j < 0 || static_cast<std::size_t>(j) >= rec_.size() || m - base >= samples.size()) {
                return false;
            }
            const float d = rec_[static_cast<std::size_t>(j)] - samples[m - base];
            if (std::abs(d) > tolerance_) {
                return false;
            }
            error += static_cast<double>(d) * d;
        }
        return true;
    }

    // fits() for the clip at a phase step, its reference samples [from, to)
    // converted for the purpose, not kept.
    bool fitsWindow(std::size_t clip, int step, std::ptrdiff_t offset, std::size_t from, std::size_t to,
                    double& error) const
    {
        const std::vector<float> part = converter_.convert(clips_[clip].pcm, phaseOf(step), from, to - from);
        return fits(part, from, offset, from, to, error);
    }

    std::size_t signatureEnd(const Reference& r) const { return std::min(r.firstLoud + signature_, r.lastLoud + 1); }

    // A clip whose first sounding sample is the recording's sample i.
    std::optional<Followed> clipStartingAt(std::size_t i)
    {
        std::vector<Fit> found;
        const int lags = converted() ? 2 : 0;
        for (std::size_t c = 0; c < clips_.size(); ++c) {
            for (int step = 0; step < kPhaseSteps; step += stride()) {
                const Reference& r = reference(c, step, false);
                if (!r.sounds) {
                    continue;
                }
                for (int lag = -lags; lag <= lags; ++lag) {
                    const std::ptrdiff_t offset =
                        static_cast<std::ptrdiff_t>(i) + lag - static_cast<std::ptrdiff_t>(r.firstLoud);
                    double error = 0.0;
                    if (fits(r, offset, r.firstLoud, signatureEnd(r), error)) {
                        found.push_back({c, step, offset, error});
                    }
                }
            }
        }
        return bestOf(refined(std::move(found)));
    }

    // A clip whose first period the server lost: the recording is silent up
    // to sample i, loud there, and from there on the clip goes on along its
    // own timeline, having begun at most two periods earlier.
    std::optional<Followed> clipWithLostStartAt(std::size_t i)
    {
        if (setup_.period == 0 || i == 0 || rec_[i - 1] != 0 || std::abs(static_cast<float>(rec_[i])) <= sharpLevel()) {
            return std::nullopt;
        }
        std::vector<Fit> found;
        const auto reach = static_cast<std::ptrdiff_t>(2 * setup_.period);
        for (std::size_t c = 0; c < clips_.size(); ++c) {
            for (int step = 0; step < kPhaseSteps; step += stride()) {
                const Reference& r = reference(c, step, false);
                if (!r.sounds) {
                    continue;
                }
                const auto loudAt = static_cast<std::ptrdiff_t>(r.firstLoud);
                for (std::ptrdiff_t lost = 1; lost <= reach; ++lost) {
                    // The clip's first sounding sample lies lost samples before i.
                    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(i) - lost - loudAt;
                    const std::size_t from = r.firstLoud + static_cast<std::size_t>(lost);
                    if (offset < 0 || from > r.lastLoud) {
                        continue;
                    }
                    if (!silentBetween(static_cast<std::size_t>(offset) + r.firstLoud, i)) {
                        continue;
                    }
                    double error = 0.0;
                    if (fits(r, offset, from, std::min(from + signature_, r.lastLoud + 1), error)) {
                        found.push_back({c, step, offset, error});
                    }
                }
            }
        }
        found = refined(std::move(found), i);
        if (found.empty()) {
            return std::nullopt;
        }
        const Fit& best =
            *std::min_element(found.begin(), found.end(), [](const Fit& a, const Fit& b) { return a.error < b.error; });
        const Reference& r = reference(best.clip, best.step);
        const std::size_t firstLoudAt = static_cast<std::size_t>(best.offset) + r.firstLoud;
        Followed followed = extend(best, i - static_cast<std::size_t>(best.offset));
        followed.dropouts.insert(followed.dropouts.begin(),
                                 {clips_[best.clip].cue, firstLoudAt, i - firstLoudAt, false});
        return followed;
    }

    bool silentBetween(std::size_t from, std::size_t to) const
    {
        return std::all_of(rec_.begin() + static_cast<std::ptrdiff_t>(from),
                           rec_.begin() + static_cast<std::ptrdiff_t>(to), [](std::int16_t s) { return s == 0; });
    }

    // The coarse fits tried at the neighbouring fine phases; the best fit of
    // each clip and place kept. from: where the fit is checked (the
    // signature, or the first sample after a lost start).
    std::vector<Fit> refined(std::vector<Fit> coarse, std::optional<std::size_t> from = std::nullopt)
    {
        if (!converted() || coarse.empty()) {
            return coarse;
        }
        std::sort(coarse.begin(), coarse.end(), [](const Fit& a, const Fit& b) { return a.error < b.error; });
        coarse.resize(std::min<std::size_t>(coarse.size(), 4));
        std::vector<Fit> out;
        for (const Fit& f : coarse) {
            Fit best = f;
            for (int d = -kCoarseStride + 1; d < kCoarseStride; ++d) {
                const int step = f.step + d;
                if (step < 0 || step >= kPhaseSteps || d == 0) {
                    continue;
                }
                const Reference& r = reference(f.clip, step, false);
                const std::size_t begin = from ? *from - static_cast<std::size_t>(f.offset) : r.firstLoud;
                if (!r.sounds || begin > r.lastLoud) {
                    continue;
                }
                double error = 0.0;
                if (fits(r, f.offset, begin, std::min(begin + signature_, r.lastLoud + 1), error) &&
                    error < best.error) {
                    best = {f.clip, step, f.offset, error};
                }
            }
            out.push_back(best);
        }
        return out;
    }

    // Of the fits, the one heard longest (the closest on a tie), extended.
    std::optional<Followed> bestOf(const std::vector<Fit>& fitsFound)
    {
        std::optional<Followed> best;
        for (const Fit& f : fitsFound) {
            Followed followed = extend(f, reference(f.clip, f.step).firstLoud);
            if (!best || followed.clip.heard > best->clip.heard ||
                (followed.clip.heard == best->clip.heard && f.error < best->fit.error)) {
                best = std::move(followed);
            }
        }
        return best;
    }

    // Follows the clip from its reference sample m on for as long as the
    // recording holds it, across lost periods.
    Followed extend(const Fit& f, std::size_t m)
    {
        const Reference& r = reference(f.clip, f.step);
        Followed followed;
        followed.fit = f;
        HeardClip& clip = followed.clip;
        clip.cue = clips_[f.clip].cue;
        const std::ptrdiff_t zero = f.offset + static_cast<std::ptrdiff_t>(converter_.head());
        clip.start = static_cast<std::size_t>(std::max<std::ptrdiff_t>(zero, 0));
        clip.audible = static_cast<std::size_t>(f.offset + static_cast<std::ptrdiff_t>(r.firstLoud)) - clip.start;
        clip.phase = phaseOf(f.step);
        std::ptrdiff_t& offset = followed.offset;
        offset = f.offset;
        const Reference* ref = &r;
        int rephased = 0;
        while (m <= ref->lastLoud) {
            const auto j = static_cast<std::size_t>(offset + static_cast<std::ptrdiff_t>(m));
            if (j >= rec_.size()) {
                break;
            }
            if (close(j, ref->samples[m])) {
                ++clip.heard;
                ++m;
                continue;
            }
            // A faint opening (cue 1's click) pins the phase down loosely: the
            // first loud attack tells it better.
            if (rephased < kMaxRephasing && converted()) {
                ++rephased;
                if (const std::optional<int> step = rephase(followed.fit, offset, m)) {
                    followed.fit.step = *step;
                    clip.phase = phaseOf(*step);
                    ref = &reference(f.clip, *step);
                    continue;
                }
            }
            if (followed.dropouts.size() >= kMaxDropoutsPerClip ||
                !resumeAfterDropout(*ref, f.clip, offset, m, followed.dropouts)) {
                break;
            }
        }
        const Reference& r2 = *ref;
        clip.full = m > r2.lastLoud;
        clip.end = static_cast<std::size_t>(offset + static_cast<std::ptrdiff_t>(m));
        return followed;
    }

    // A phase of the clip near its present one that holds the recording
    // both over what was heard just before sample m and from there on.
    std::optional<int> rephase(const Fit& f, std::ptrdiff_t offset, std::size_t m)
    {
        const std::size_t back = std::min(m, signature_);
        const Reference& bounds = reference(f.clip, f.step);
        std::optional<int> best;
        double bestError = std::numeric_limits<double>::max();
        for (int d = -kCoarseStride; d <= kCoarseStride; ++d) {
            const int step = f.step + d;
            if (d == 0 || step < 0 || step >= kPhaseSteps) {
                continue;
            }
            double error = 0.0;
            if (m <= bounds.lastLoud &&
                fitsWindow(f.clip, step, offset, m - back, std::min(m + signature_, bounds.lastLoud + 1), error) &&
                error < bestError) {
                best = step;
                bestError = error;
            }
        }
        return best;
    }

    // Where a clip stopped matching without a lost period: the cut-off
    // through the converter. A server that writes the next clip (or silence)
    // where it reads next converts the end of the one and the start of the
    // other together; the splice that explains the recording there, within
    // the tolerance, names the next clip and where it stands.
    std::optional<Splice> spliceAfter(const Followed& a)
    {
        const std::vector<std::int16_t>& pcmA = clips_[a.fit.clip].pcm;
        const double phaseA = phaseOf(a.fit.step);
        const double step = static_cast<double>(kClipRate) / setup_.rate;
        const std::size_t j = a.clip.end;
        const auto mj = static_cast<double>(static_cast<std::ptrdiff_t>(j) - a.offset);
        const double tj = (mj - static_cast<double>(converter_.head()) + phaseA) * step; // A's time at j
        const std::size_t reach = scaled(2 * ClipConverter::kHalfLength + 4, setup_.rate);
        const std::size_t from = std::max(a.clip.start + a.clip.audible, j > reach ? j - reach : 0);
        const std::size_t to = std::min(rec_.size(), j + signature_ + reach);
        struct Candidate {
            std::size_t target = 0; // a clip, or clips_.size() for silence
            std::size_t cut = 0;    // A's samples before the splice
            double phase = 0.0;     // A's phase, fitted again at the splice
            double error = 0.0;
            std::size_t until = 0; // the recording's sample the splice explains up to
        };
        std::optional<Candidate> best;
        // A's phase is known as closely as its own samples pin it down; the
        // next clip's sharp attack, right after the splice, may want it
        // closer: the nearest phase that explains the splice.
        for (int tried = 0; tried <= 2 * kSpliceNudges && !best; ++tried) {
            const int nudge = tried % 2 == 0 ? tried / 2 : -(tried + 1) / 2;
            const double phase = phaseA + static_cast<double>(nudge) / kPhaseSteps;
            for (std::size_t b = 0; b <= clips_.size(); ++b) {
                const bool silent = b == clips_.size();
                const std::vector<std::int16_t>* pcmB = silent ? nullptr : &clips_[b].pcm;
                const auto lead = static_cast<std::ptrdiff_t>(silent ? 0 : clips_[b].lead);
                const auto lo = std::max<std::ptrdiff_t>(
                    static_cast<std::ptrdiff_t>(std::floor(tj)) - lead - ClipConverter::kHalfLength - 2, 1);
                // The kernel reaches ahead: the recording leaves A up to a
                // kernel before the splice.
                const auto hi = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::ceil(tj)) +
                                                             ClipConverter::kHalfLength + 2,
                                                         static_cast<std::ptrdiff_t>(pcmA.size()));
                for (std::ptrdiff_t cut = lo; cut <= hi; ++cut) {
                    const auto k = static_cast<std::size_t>(cut);
                    const auto input = [&](std::size_t n) -> float {
                        if (n < k) {
                            return pcmA[n];
                        }
                        return pcmB != nullptr && n - k < pcmB->size() ? (*pcmB)[n - k] : 0.0F;
                    };
                    const std::size_t length = k + (pcmB != nullptr ? pcmB->size() : 2 * ClipConverter::kHalfLength);
                    // Into silence, as far as it holds: A's ring-down, and
                    // what follows judged on its own (a clip may follow
                    // closely, from a start of its own).
                    double error = 0.0;
                    std::size_t until = from;
                    for (; until < to; ++until) {
                        const auto m = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(until) - a.offset);
                        const double d = rec_[until] - converter_.sampleAt(input, length, phase, m);
                        if (std::abs(d) > tolerance_) {
                            break;
                        }
                        error += d * d;
                    }
                    // A clip must hold through the window; silence as far
                    // as A rings down at least. The one that explains most,
                    // then the closest.
                    const bool ok = until == to || (silent && until >= j + signature_ / 4);
                    if (ok && (!best || until > best->until || (until == best->until && error < best->error))) {
                        best = Candidate{b, k, phase, error, until};
                    }
                }
            }
        }
        if (!best) {
            return std::nullopt;
        }
        Splice splice{from, best->until, std::nullopt, 0};
        if (best->target < clips_.size()) {
            // The next clip's sample 0 stands at A's time `cut`: its offset and phase follow.
            const double x = best->phase - static_cast<double>(best->cut) / step;
            auto offset = a.offset - static_cast<std::ptrdiff_t>(std::floor(x));
            auto phaseStep = static_cast<int>(std::lround((x - std::floor(x)) * kPhaseSteps));
            if (phaseStep == kPhaseSteps) {
                phaseStep = 0;
                --offset;
            }
            // The phase carried over from A is a rounding away from the
            // truth; fitted again on the next clip's own samples past the
            // splice, it stays so along a whole run of cut-offs.
            Fit into{best->target, phaseStep, offset, std::numeric_limits<double>::max()};
            const Reference& bounds = reference(best->target, phaseStep);
            for (int d = -kCoarseStride; d <= kCoarseStride; ++d) {
                int candidate = phaseStep + d;
                std::ptrdiff_t shifted = offset;
                if (candidate < 0) {
                    candidate += kPhaseSteps;
                    ++shifted;
                } else if (candidate >= kPhaseSteps) {
                    candidate -= kPhaseSteps;
                    --shifted;
                }
                const std::size_t begin =
                    std::max(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to) - shifted), bounds.firstLoud);
                double error = 0.0;
                if (begin <= bounds.lastLoud &&
                    fitsWindow(best->target, candidate, shifted, begin,
                               std::min(begin + signature_, bounds.lastLoud + 1), error) &&
                    error < into.error) {
                    into = Fit{best->target, candidate, shifted, error};
                }
            }
            const Reference& r = reference(into.clip, into.step);
            splice.into = into;
            splice.resumeAt =
                std::max(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(to) - into.offset), r.firstLoud);
        }
        return splice;
    }

    // Where the clip stops matching at its sample m (the recording silent
    // where the clip sounds): a silent stretch after which the clip goes on
    // on its own timeline, or resumes where it stopped, at most two periods
    // later, with a sharp edge. offset and m then point past it.
    bool resumeAfterDropout(const Reference& r, std::size_t clip, std::ptrdiff_t& offset, std::size_t& m,
                            std::vector<Dropout>& dropouts) const
    {
        const auto j = static_cast<std::size_t>(offset + static_cast<std::ptrdiff_t>(m));
        if (setup_.period == 0 || rec_[j] != 0) {
            return false;
        }
        // The silent stretch [z, e) holds j; before j the recording held the
        // clip, silent where the clip is.
        const auto clipBegins = static_cast<std::size_t>(offset) + r.firstLoud;
        std::size_t z = j;
        while (z > clipBegins && rec_[z - 1] == 0) {
            --z;
        }
        std::size_t e = j;
        while (e < rec_.size() && rec_[e] == 0) {
            ++e;
        }
        const std::size_t reach = 2 * setup_.period;
        if (z == clipBegins || e >= rec_.size() || e - j > reach) {
            return false;
        }
        const bool sharpEnd = loud(rec_[e]);
        const bool sharpStart = e - z <= reach && loud(rec_[z - 1]);
        if (!sharpEnd && !sharpStart) {
            return false;
        }
        const auto goesOn = [&](std::ptrdiff_t newOffset, std::size_t from, double& error) {
            if (from > r.lastLoud) {
                return false;
            }
            const std::size_t to = std::min(from + signature_, r.lastLoud + 1);
            const bool sounds =
                std::any_of(r.samples.begin() + static_cast<std::ptrdiff_t>(from),
                            r.samples.begin() + static_cast<std::ptrdiff_t>(to), [this](float v) { return loud(v); });
            return sounds && fits(r, newOffset, from, to, error);
        };
        const std::size_t at = e - z <= reach ? z : j;
        double error = 0.0;
        // Lost: the clip goes on along its own timeline after the silence.
        if (goesOn(offset, e - static_cast<std::size_t>(offset), error)) {
            dropouts.push_back({clips_[clip].cue, at, e - at, false});
            m = e - static_cast<std::size_t>(offset);
            return true;
        }
        // Delayed: the clip stopped at some sample stop of the stretch (where
        // it was silent up to j) and resumed from there at e.
        std::optional<std::size_t> bestStop;
        double bestError = std::numeric_limits<double>::max();
        for (std::size_t stop = std::max(z, e - std::min(e, reach)); stop <= j; ++stop) {
            if ((sharpEnd || (sharpStart && stop == z)) &&
                goesOn(offset + static_cast<std::ptrdiff_t>(e - stop), stop - static_cast<std::size_t>(offset),
                       error) &&
                error < bestError) {
                bestStop = stop;
                bestError = error;
            }
        }
        if (!bestStop) {
            return false;
        }
        dropouts.push_back({clips_[clip].cue, *bestStop, e - *bestStop, true});
        m = *bestStop - static_cast<std::size_t>(offset);
        offset += static_cast<std::ptrdiff_t>(e - *bestStop);
        return true;
    }

    void collectStrays()
    {
        float peak = 0.0F;
        for (std::size_t c = 0; c < clips_.size(); ++c) {
            for (float v : reference(c, 0).samples) {
                peak = std::max(peak, std::abs(v));
            }
        }
        peak += tolerance_;
        for (std::size_t i = 0; i < rec_.size(); ++i) {
            if (!sounding(i) || explained_[i]) {
                continue;
            }
            ++reading_.straySamples;
            reading_.loudStraySamples += std::abs(static_cast<float>(rec_[i])) > peak ? 1U : 0U;
            auto& runs = reading_.strayRuns;
            // Stray samples less than 10 ms apart belong to one stretch.
            if (!runs.empty() && i - (runs.back().first + runs.back().second) < strayGap_) {
                runs.back().second = i + 1 - runs.back().first;
            } else {
                runs.emplace_back(i, 1);
            }
        }
        std::size_t searches = 0;
        for (const auto& [at, length] : reading_.strayRuns) {
            if (length >= probe_ && searches++ < kMaxResumedSearches) {
                findResumed(at);
            }
        }
    }

    // The stray stretch at `at` as the later part of some clip: looked for
    // at a few phases with a looser tolerance, then placed exactly.
    void findResumed(std::size_t at)
    {
        const int stride = converted() ? kResumedStride : kPhaseSteps;
        const float loose = converted() ? tolerance_ * kResumedLooseness : 0.0F;
        for (std::size_t c = 0; c < clips_.size(); ++c) {
            for (int step = 0; step < kPhaseSteps; step += stride) {
                const Reference& r = reference(c, step);
                for (std::size_t m = 0; m + probe_ <= r.samples.size(); ++m) {
                    bool match = true;
                    for (std::size_t k = 0; k < probe_ && match; ++k) {
                        match = at + k < rec_.size() && std::abs(rec_[at + k] - r.samples[m + k]) <= loose;
                    }
                    if (match) {
                        reportResumed(c, at, m, phaseOf(step));
                        return;
                    }
                }
            }
        }
    }

    void reportResumed(std::size_t clip, std::size_t at, std::size_t m, double phase)
    {
        const std::vector<std::int16_t>& pcm = clips_[clip].pcm;
        const double clipTime = (static_cast<double>(m) - static_cast<double>(converter_.head()) + phase) * kClipRate /
                                static_cast<double>(setup_.rate);
        ResumedClip resumed;
        resumed.cue = clips_[clip].cue;
        resumed.at = at;
        resumed.from = static_cast<std::size_t>(std::clamp(std::round(clipTime), 0.0, static_cast<double>(pcm.size())));
        resumed.missing =
            static_cast<std::size_t>(std::count_if(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(resumed.from),
                                                   [](std::int16_t s) { return s != 0; }));
        reading_.resumed.push_back(resumed);
    }

    std::span<const std::int16_t> rec_;
    ReadingSetup setup_;
    ClipConverter converter_;
    float tolerance_;
    std::size_t signature_;
    std::size_t probe_;
    std::size_t strayGap_;
    std::vector<Clip> clips_;
    // By clip and phase step, converted when first needed.
    std::vector<Reference> wholes_;
    std::vector<Reference> openings_;
    std::vector<bool> explained_;
    RecordingReading reading_;
};

} // namespace

ReadingSetup ReadingSetup::converted(int rate, std::size_t period)
{
    // PipeWire 0.3.65's converter stays within 7 steps of ClipConverter's
    // on the clips (docs/sound.md); a clip sample wrong by one step of its
    // 8 bits (256) moves the nearest converted one by about 200.
    return {rate, 64, period};
}

ClipSamples builtInClipSamples()
{
    ClipSamples clips;
    for (Cue cue : kAllCues) {
        const ClipBytes image = loadCueClip(cue);
        const WaveReadResult wave = readWave(*image);
        clips[cue] = std::vector<std::uint8_t>(wave.clip.samples.begin(), wave.clip.samples.end());
    }
    return clips;
}

std::string describe(const RecordingReading& reading)
{
    const auto cueName = [](Cue cue) { return "cue " + std::to_string(static_cast<int>(cue)); };
    std::string out;
    for (const HeardClip& c : reading.clips) {
        out += cueName(c.cue) + " at " + std::to_string(c.start) + ", heard " + std::to_string(c.heard) +
               (c.full ? " (full)" : " (cut)") + "\n";
    }
    for (const Dropout& d : reading.dropouts) {
        out += cueName(d.cue) + (d.delayed ? " delayed by " : " lost ") + std::to_string(d.length) +
               " samples of silence at " + std::to_string(d.at) + "\n";
    }
    for (const auto& [at, length] : reading.strayRuns) {
        out += "stray at " + std::to_string(at) + " for " + std::to_string(length) + "\n";
    }
    for (const ResumedClip& c : reading.resumed) {
        out += cueName(c.cue) + " heard only from its sample " + std::to_string(c.from) + " at " +
               std::to_string(c.at) + ", " + std::to_string(c.missing) + " sounding samples missing\n";
    }
    if (reading.loudStraySamples > 0) {
        out += std::to_string(reading.loudStraySamples) + " stray samples louder than any clip\n";
    }
    return out;
}

RecordingReading readRecording(std::span<const std::uint8_t> recording, const ClipSamples& clips)
{
    std::vector<std::int16_t> wide(recording.size());
    std::transform(recording.begin(), recording.end(), wide.begin(), widened);
    return readRecording(wide, clips, ReadingSetup::exact());
}

RecordingReading readRecording(std::span<const std::int16_t> recording, const ClipSamples& clips,
                               const ReadingSetup& setup)
{
    return Reader(recording, clips, setup).read();
}

} // namespace vorantel::testing
