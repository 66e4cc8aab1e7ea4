#include "CueRecording.h"

#include "sound/CueClips.h"
#include "sound/WaveReader.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace vorantel::testing {
namespace {

constexpr int kSilence = 128;
// Long enough that the fade-in at a clip's start is found nowhere else.
constexpr std::size_t kSignature = 64;

int loudness(std::uint8_t s)
{
    return std::abs(static_cast<int>(s) - kSilence);
}

// Looks for each stray stretch's opening samples inside a clip, and counts
// the stray samples no clip is loud enough to make.
void findResumed(std::span<const std::uint8_t> recording, const ClipSamples& clips, RecordingReading& reading)
{
    constexpr std::size_t kProbe = 32;
    int peak = 0;
    for (const auto& [cue, samples] : clips) {
        for (std::uint8_t s : samples) {
            peak = std::max(peak, loudness(s));
        }
    }
    for (const auto& [at, length] : reading.strayRuns) {
        for (std::size_t i = at; i < at + length; ++i) {
            reading.loudStrayBytes += loudness(recording[i]) > peak ? 1U : 0U;
        }
        if (length < kProbe) {
            continue;
        }
        const auto probe = recording.subspan(at, kProbe);
        for (const auto& [cue, samples] : clips) {
            const auto found = std::search(samples.begin(), samples.end(), probe.begin(), probe.end());
            if (found == samples.end()) {
                continue;
            }
            ResumedClip c;
            c.cue = cue;
            c.at = at;
            c.from = static_cast<std::size_t>(found - samples.begin());
            c.missing = static_cast<std::size_t>(
                std::count_if(samples.begin(), found, [](std::uint8_t s) { return s != kSilence; }));
            reading.resumed.push_back(c);
            break;
        }
    }
}

} // namespace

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
    std::string out;
    for (const HeardClip& c : reading.clips) {
        out += "cue " + std::to_string(static_cast<int>(c.cue)) + " at " + std::to_string(c.start) + ", heard " +
               std::to_string(c.heard) + (c.full ? " (full)" : " (cut)") + "\n";
    }
    for (const auto& [at, length] : reading.strayRuns) {
        out += "stray at " + std::to_string(at) + " for " + std::to_string(length) + "\n";
    }
    for (const ResumedClip& c : reading.resumed) {
        out += "cue " + std::to_string(static_cast<int>(c.cue)) + " heard only from its sample " +
               std::to_string(c.from) + " at " + std::to_string(c.at) + ", " + std::to_string(c.missing) +
               " sounding samples missing\n";
    }
    if (reading.loudStrayBytes > 0) {
        out += std::to_string(reading.loudStrayBytes) + " stray samples louder than any clip\n";
    }
    return out;
}

RecordingReading readRecording(std::span<const std::uint8_t> recording, const ClipSamples& clips)
{
    RecordingReading reading;
    std::vector<bool> explained(recording.size(), false);
    for (const auto& [cue, samples] : clips) {
        const auto sounding = [](std::uint8_t s) { return s != kSilence; };
        const auto first = std::find_if(samples.begin(), samples.end(), sounding);
        if (first == samples.end()) {
            continue;
        }
        const auto last = std::find_if(samples.rbegin(), samples.rend(), sounding).base();
        const auto audible = static_cast<std::size_t>(first - samples.begin());
        const auto signatureEnd = first + std::min<std::ptrdiff_t>(kSignature, last - first);
        const std::boyer_moore_horspool_searcher searcher(first, signatureEnd);
        auto at = recording.begin();
        while (true) {
            const auto found = std::search(at, recording.end(), searcher);
            if (found == recording.end()) {
                break;
            }
            const auto mismatch = std::mismatch(found, recording.end(), first, last);
            const auto from = static_cast<std::size_t>(found - recording.begin());
            HeardClip clip;
            clip.cue = cue;
            clip.audible = audible;
            clip.start = from - std::min(audible, from);
            clip.heard = static_cast<std::size_t>(mismatch.first - found);
            clip.full = mismatch.second == last;
            std::fill(explained.begin() + static_cast<std::ptrdiff_t>(from),
                      explained.begin() + static_cast<std::ptrdiff_t>(from + clip.heard), true);
            reading.clips.push_back(clip);
            at = mismatch.first;
        }
    }
    std::sort(reading.clips.begin(), reading.clips.end(),
              [](const HeardClip& a, const HeardClip& b) { return a.start < b.start; });
    for (std::size_t i = 0; i < recording.size(); ++i) {
        if (recording[i] != kSilence && !explained[i]) {
            ++reading.strayBytes;
            // Stray samples less than 10 ms apart belong to one stretch.
            if (!reading.strayRuns.empty() &&
                i - (reading.strayRuns.back().first + reading.strayRuns.back().second) < 220) {
                reading.strayRuns.back().second = i + 1 - reading.strayRuns.back().first;
            } else {
                reading.strayRuns.emplace_back(i, 1);
            }
        }
    }
    findResumed(recording, clips, reading);
    return reading;
}

} // namespace vorantel::testing
