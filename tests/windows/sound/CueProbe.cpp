// A Windows program that plays cues under Wine for the sound test and the
// onset benchmark, and judges a recording of them:
//   vorantel-cueprobe PLAYER [tail=MS] takes   plays the test's takes (CueTakes.h)
//   vorantel-cueprobe PLAYER [tail=MS] serve   "ready", then per line of input
//                                           "p N" (play cue N), "s" (stop) or
//                                           "q", answering "ok MICROSECONDS";
//                                           at the end "failed N", the
//                                           waveOut player's failed cues
//   vorantel-cueprobe check RECORDING       judges a recording of the takes
//                                           (unsigned 8-bit, 22050 Hz, mono):
//                                           status 0 as it should be, 1 a fault,
//                                           3 a dropout (the take is judged
//                                           again without one), 4 stray
//                                           samples louder than any clip
// PLAYER is "waveout" (the program's player) or "sndplaysound" (winmm's
// sndPlaySound with the clip's image in memory); tail=MS sets the waveOut
// player's silence after each clip (WaveOutCuePlayer::Options).
#include "CueTakes.h"

#include "sound/CueClips.h"
#include "sound/WaveOutCuePlayer.h"
#include "sound/WaveReader.h"
#include "support/sound/CueRecording.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vorantel::testing {
namespace {

constexpr DWORD kMemoryClip = SND_ASYNC | SND_NODEFAULT | SND_MEMORY;
constexpr std::size_t kWinePeriod = 221; // 10 ms at 22050 Hz
// The exit status of a check that found a dropout: the take is played
// again. A clip Wine stalls in can read wrongly: on a loaded host, after
// five dropouts in one clip, the rest of it was matched piece by piece at
// offsets out of order (6735, 7951, 3736, ...), read as "heard from midway"
// and "stray", and the clip as "cut". Such a take is never passed: it is
// judged again in a recording without a dropout, where every check counts.
constexpr int kDropout = 3;
// The exit status of a check that found stray samples louder than any clip:
// clicks no clip can make, whatever else the recording holds.
constexpr int kLouderThanAnyClip = 4;

// winmm's simplest way to play a clip: sndPlaySound on the image in
// memory; the image is kept until the next cue has been started.
class SndPlaySoundPlayer final : public SoundPlayer {
public:
    SndPlaySoundPlayer() = default;
    ~SndPlaySoundPlayer() override { sndPlaySoundW(nullptr, 0); }
    SndPlaySoundPlayer(const SndPlaySoundPlayer&) = delete;
    SndPlaySoundPlayer& operator=(const SndPlaySoundPlayer&) = delete;

    void play(Cue cue) override
    {
        ClipBytes image = loadCueClip(cue);
        if (!readWave(*image).ok()) {
            stop();
            return;
        }
        sndPlaySoundW(reinterpret_cast<LPCWSTR>(image->data()), kMemoryClip);
        held_ = std::move(image);
    }
    void stop() override { sndPlaySoundW(nullptr, SND_ASYNC); }

private:
    ClipBytes held_;
};

std::unique_ptr<SoundPlayer> makePlayer(const std::string& kind, int trailingSilenceMs)
{
    if (kind == "waveout") {
        WaveOutCuePlayer::Options options;
        if (trailingSilenceMs >= 0) {
            options.trailingSilence = std::chrono::milliseconds(trailingSilenceMs);
        }
        return std::make_unique<WaveOutCuePlayer>(&loadCueClip, options);
    }
    if (kind == "sndplaysound") {
        return std::make_unique<SndPlaySoundPlayer>();
    }
    return nullptr;
}

double nowUs()
{
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

int playTakes(SoundPlayer& player)
{
    for (const Take& take : windowsCueTakes()) {
        for (const TakeStep& step : take.steps) {
            if (step.kind == TakeStep::Kind::Play) {
                player.play(step.cue);
            } else {
                player.stop();
            }
            Sleep(static_cast<DWORD>(step.thenWaitMs));
        }
        Sleep(300);
    }
    return 0;
}

int serve(SoundPlayer& player)
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line) && line != "q") {
        const double before = nowUs();
        if (line.rfind("p ", 0) == 0) {
            player.play(static_cast<Cue>(std::stoi(line.substr(2))));
        } else if (line == "s") {
            player.stop();
        }
        std::printf("ok %.1f\n", nowUs() - before);
        std::fflush(stdout);
    }
    if (auto* waveOut = dynamic_cast<WaveOutCuePlayer*>(&player)) {
        std::printf("failed %llu\n", static_cast<unsigned long long>(waveOut->failedCues()));
    }
    return 0;
}

const char* cueName(Cue cue)
{
    static const char* names[] = {"?", "cue 1", "?", "cue 3", "cue 4", "cue 5", "cue 6"};
    const int n = static_cast<int>(cue);
    return n >= 0 && n <= 6 ? names[n] : "?";
}

int check(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::printf("cannot read %s\n", path);
        return 2;
    }
    const std::vector<std::uint8_t> samples{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Wine feeds its sound server a period (10 ms) at a time; one it was late
    // with is silence inside a clip that then goes on: a dropout, not a fault.
    std::vector<std::int16_t> wide;
    for (std::uint8_t b : samples) {
        wide.push_back(static_cast<std::int16_t>((b - 128) * 256));
    }
    const RecordingReading reading =
        readRecording(wide, builtInClipSamples(), ReadingSetup{kClipRate, 0, kWinePeriod});
    std::vector<ExpectedClip> expected;
    for (const Take& take : windowsCueTakes()) {
        expected.insert(expected.end(), take.heard.begin(), take.heard.end());
    }
    std::printf("%zu samples recorded; heard:\n%s", samples.size(), describe(reading).c_str());
    bool ok = reading.straySamples == 0 && reading.resumed.empty();
    if (!ok) {
        std::printf("FAIL: %zu stray samples, %zu clips heard from midway\n", reading.straySamples,
                    reading.resumed.size());
    }
    if (reading.clips.size() != expected.size()) {
        std::printf("FAIL: %zu clips heard, %zu expected\n", reading.clips.size(), expected.size());
        ok = false;
    }
    std::size_t next = 0;
    for (const Take& take : windowsCueTakes()) {
        bool takeOk = true;
        for (const ExpectedClip& want : take.heard) {
            const std::size_t i = next++;
            if (i >= reading.clips.size()) {
                takeOk = false;
                continue;
            }
            const HeardClip& got = reading.clips[i];
            if (got.cue != want.cue || got.full != want.whole) {
                std::printf("FAIL (%s): clip %zu is %s %s, expected %s %s\n", take.name, i, cueName(got.cue),
                            got.full ? "whole" : "cut off", cueName(want.cue), want.whole ? "whole" : "cut off");
                takeOk = false;
            }
            // A clip cut off by the next one: that one follows at once, from its first sample.
            if (!want.whole && i + 1 < reading.clips.size() && &want != &take.heard.back()) {
                const HeardClip& after = reading.clips[i + 1];
                const std::size_t gap = after.start + after.audible - std::min(after.start + after.audible, got.end);
                if (gap > 22050 / 10) {
                    std::printf("FAIL (%s): %zu samples of silence between the cut and the next clip\n", take.name,
                                gap);
                    takeOk = false;
                } else {
                    // How close to its bound each run comes, for a look at a loaded host.
                    std::printf("(%s): %zu samples of silence between the cut and the next clip, at most %d\n",
                                take.name, gap, 22050 / 10);
                }
            }
        }
        std::printf("[%s] %s\n", takeOk ? "  OK  " : " FAIL ", take.name);
        ok = ok && takeOk;
    }
    if (reading.loudStraySamples > 0) {
        // Where they come from: an unsigned 8-bit zero byte is the full
        // negative scale, what Wine pads an 8-bit stream with.
        std::size_t zeros = 0;
        for (const auto& [at, length] : reading.strayRuns) {
            zeros += static_cast<std::size_t>(
                std::count(samples.begin() + static_cast<std::ptrdiff_t>(at),
                           samples.begin() + static_cast<std::ptrdiff_t>(at + length), std::uint8_t{0}));
        }
        std::printf("CLICKS: %zu stray samples louder than any clip, %zu of them zero bytes (full negative scale)\n",
                    reading.loudStraySamples, zeros);
        return kLouderThanAnyClip;
    }
    // A clip that stopped and then went on from the very sample it stopped
    // at, after a silence longer than a dropout: Wine stalled it (seen for
    // 200 ms on a loaded host: "heard only from its sample 3754" after 3752
    // heard). The player hands waveOut each clip whole, so only Wine can.
    std::size_t stalls = 0;
    for (const ResumedClip& resumed : reading.resumed) {
        for (const HeardClip& clip : reading.clips) {
            const std::size_t stoppedAt = clip.end - clip.start;
            if (clip.cue == resumed.cue && !clip.full && clip.end <= resumed.at &&
                resumed.from + kWinePeriod >= stoppedAt && resumed.from <= stoppedAt + kWinePeriod) {
                ++stalls;
                break;
            }
        }
    }
    if (stalls > 0) {
        std::printf("STALL: Wine held %zu clips and went on with them later; the take is judged again\n", stalls);
        return kDropout;
    }
    if (!reading.dropouts.empty()) {
        std::printf("DROPOUT: Wine's stream ran dry %zu times; %s\n", reading.dropouts.size(),
                    ok ? "everything else as it should be" : "the take is judged again without a dropout");
        return kDropout;
    }
    return ok ? 0 : 1;
}

} // namespace
} // namespace vorantel::testing

int main(int argc, char** argv)
{
    using namespace vorantel::testing;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "check") {
        return check(args[1].c_str());
    }
    int trailingSilenceMs = -1;
    if (args.size() == 3 && args[1].rfind("tail=", 0) == 0) {
        trailingSilenceMs = std::stoi(args[1].substr(5));
        args.erase(args.begin() + 1);
    }
    if (args.size() == 2) {
        const std::unique_ptr<vorantel::SoundPlayer> player = makePlayer(args[0], trailingSilenceMs);
        if (player != nullptr && args[1] == "takes") {
            return playTakes(*player);
        }
        if (player != nullptr && args[1] == "serve") {
            return serve(*player);
        }
    }
    std::fprintf(stderr, "usage: vorantel-cueprobe waveout|sndplaysound [tail=MS] takes|serve\n"
                         "       vorantel-cueprobe check RECORDING\n");
    return 2;
}
