// Measures the cue player against a real PulseAudio server with a null sink
// (no rewinds, as with PipeWire), recording the sink's monitor: how long a
// request takes on the calling thread, how long from request to the clip's
// first sample reaching the monitor, whether every clip was heard in full
// unless cut off, whether every cut-off started the new clip from its first
// sample, what a quiet player costs, and how fast sound returns after the
// server was gone. Prints the figures against their targets.
#include "sound/CueClips.h"
#include "sound/PulseCuePlayer.h"
#include "sound/testing/CueRecording.h"
#include "sound/testing/MonitorRecorder.h"
#include "sound/testing/PrivatePulseServer.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vorantel::Cue;
using vorantel::PulseCuePlayer;
using namespace vorantel::testing;
using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Request {
    Cue cue;
    std::int64_t atNs;
    std::int64_t tookNs;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// A small fixed generator: the same run every time.
struct Lcg {
    std::uint32_t state = 12345;
    std::uint32_t next(std::uint32_t n)
    {
        state = state * 1664525U + 1013904223U;
        return (state >> 8) % n;
    }
};

Request ask(PulseCuePlayer& player, Cue cue)
{
    const std::int64_t t0 = nowNs();
    player.play(cue);
    return {cue, t0, nowNs() - t0};
}

// Typing pace: about five keys a second, one in seven a miss, now and then a
// miss hard on a correct key (the cut-off case); then bursts of ten cues 25 ms apart.
std::vector<Request> playSession(PulseCuePlayer& player)
{
    std::vector<Request> requests;
    Lcg random;
    for (int i = 0; i < 240; ++i) {
        const bool miss = random.next(7) == 0;
        requests.push_back(ask(player, miss ? Cue::Miss : Cue::Correct));
        if (!miss && random.next(10) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10 + random.next(20)));
            requests.push_back(ask(player, Cue::Miss));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random.next(100)));
    }
    for (int burst = 0; burst < 10; ++burst) {
        for (int i = 0; i < 10; ++i) {
            requests.push_back(ask(player, vorantel::kAllCues[random.next(5)]));
            std::this_thread::sleep_for(25ms);
        }
        std::this_thread::sleep_for(700ms);
    }
    return requests;
}

struct ThreadCounts {
    long long switches = 0; // voluntary and involuntary context switches of all threads but the caller
};

ThreadCounts countOtherThreads()
{
    ThreadCounts counts;
    const auto self = static_cast<long>(::syscall(SYS_gettid));
    DIR* dir = ::opendir("/proc/self/task");
    if (dir == nullptr) {
        return counts;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || std::stol(name) == self) {
            continue;
        }
        std::ifstream status("/proc/self/task/" + name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                counts.switches += std::stoll(line.substr(line.find(':') + 1));
            }
        }
    }
    ::closedir(dir);
    return counts;
}

double processCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool report(const char* what, double value, const char* unit, double target, bool atMost = true)
{
    const bool met = atMost ? value <= target : value >= target;
    std::printf("  %-44s %10.3f %-3s (target %s %g) %s\n", what, value, unit, atMost ? "<=" : ">=", target,
                met ? "met" : "MISSED");
    return met;
}

} // namespace

int main()
{
    PrivatePulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no private PulseAudio server: %s\n", server.error().c_str());
        return 2;
    }
    PulseCuePlayer::Options options;
    options.server = server.address();
    PulseCuePlayer player(&vorantel::loadCueClip, options);
    const auto ready = Clock::now() + 20s;
    while (player.link() != PulseCuePlayer::Link::Ready && Clock::now() < ready) {
        std::this_thread::sleep_for(5ms);
    }
    if (player.link() != PulseCuePlayer::Link::Ready) {
        std::fprintf(stderr, "the player did not connect\n");
        return 2;
    }

    MonitorRecorder recorder(server.address(), PrivatePulseServer::kMonitorName);
    if (!recorder.start()) {
        std::fprintf(stderr, "%s\n", recorder.error().c_str());
        return 2;
    }
    const std::vector<Request> requests = playSession(player);
    std::this_thread::sleep_for(1s);
    const Recording recording = recorder.stop();
    const ClipSamples clips = builtInClipSamples();
    const RecordingReading reading = readRecording(recording.samples, clips);

    // Each heard clip belongs to the latest request for its cue made before it
    // reached the monitor (give or take the recorder's 3 ms chunks).
    std::vector<double> onsetMs;
    std::size_t next = 0;
    for (const HeardClip& clip : reading.clips) {
        const std::int64_t soundedNs = recording.timeOfSampleNs(clip.start);
        std::size_t match = requests.size();
        for (std::size_t j = next; j < requests.size() && requests[j].atNs <= soundedNs + 5'000'000; ++j) {
            if (requests[j].cue == clip.cue) {
                match = j;
            }
        }
        if (match < requests.size()) {
            onsetMs.push_back(static_cast<double>(soundedNs - requests[match].atNs) / 1e6);
            next = match + 1;
        }
    }
    std::vector<double> requestUs;
    for (const Request& r : requests) {
        requestUs.push_back(static_cast<double>(r.tookNs) / 1e3);
    }
    std::size_t cut = 0;
    std::size_t cleanCuts = 0;
    std::size_t fullClips = 0;
    double widestGapMs = 0.0;
    for (std::size_t i = 0; i < reading.clips.size(); ++i) {
        const HeardClip& c = reading.clips[i];
        if (c.full) {
            ++fullClips;
            continue;
        }
        ++cut;
        // Clean: the next clip starts from its first sample (every clip found
        // does) where this one stopped, not over it, after at most a short
        // silence: the server block that was rendered between the flush of
        // the old clip and the arrival of the new one.
        const std::size_t stopped = c.start + c.audible + c.heard;
        if (i + 1 < reading.clips.size()) {
            const HeardClip& n = reading.clips[i + 1];
            const std::size_t newFirst = n.start + n.audible;
            const double gapMs = (static_cast<double>(newFirst) - static_cast<double>(stopped)) * 1000.0 / 22050.0;
            widestGapMs = std::max(widestGapMs, gapMs);
            if (newFirst + 16 >= stopped && gapMs <= 12.0) {
                ++cleanCuts;
            }
        }
    }
    // A request whose clip could sound to its end before the next request.
    std::size_t shouldBeFull = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const double clipMs = static_cast<double>(clips.at(requests[i].cue).size()) * 1000.0 / 22050.0;
        if (i + 1 == requests.size() ||
            static_cast<double>(requests[i + 1].atNs - requests[i].atNs) / 1e6 > clipMs + 30.0) {
            ++shouldBeFull;
        }
    }

    // A quiet player: the stream corked, the sound thread asleep.
    std::this_thread::sleep_for(1s);
    const PrivatePulseServer::PlaybackStreams streams = server.playbackStreams();
    const double sinkMs = static_cast<double>(server.sinkLatencyUs()) / 1000.0;
    std::vector<double> heardMs;
    for (double o : onsetMs) {
        heardMs.push_back(o + sinkMs);
    }
    const ThreadCounts before = countOtherThreads();
    const double cpuBefore = processCpuMs();
    std::this_thread::sleep_for(10s);
    const double idleCpuMs = processCpuMs() - cpuBefore;
    const long long idleWakeups = countOtherThreads().switches - before.switches;

    // The server goes away: requests stay immediate; then it comes back.
    server.stop();
    while (player.link() != PulseCuePlayer::Link::NoServer) {
        std::this_thread::sleep_for(5ms);
    }
    std::vector<double> noServerUs;
    for (int i = 0; i < 500; ++i) {
        noServerUs.push_back(static_cast<double>(ask(player, Cue::Correct).tookNs) / 1e3);
        std::this_thread::sleep_for(2ms);
    }
    server.start();
    const std::uint64_t startedBefore = player.stats().started;
    int cuesUntilBack = 0;
    while (player.stats().started == startedBefore && cuesUntilBack < 50) {
        ask(player, Cue::Correct);
        ++cuesUntilBack;
        std::this_thread::sleep_for(200ms); // typing pace
    }

    const PulseCuePlayer::Stats stats = player.stats();
    std::printf("Cue player on PulseAudio %s, null sink 22050 Hz u8 mono without rewinds\n", "(private server)");
    std::printf("  requests %zu, heard %zu, coalesced %zu, stream buffer %u bytes, underruns %llu\n",
                requests.size(), reading.clips.size(), requests.size() - reading.clips.size(), stats.bufferBytes,
                static_cast<unsigned long long>(stats.underruns));
    bool met = true;
    met &= report("request on the calling thread, median", percentile(requestUs, 0.5), "us", 50);
    met &= report("request on the calling thread, p99", percentile(requestUs, 0.99), "us", 200);
    std::printf("  %-44s %10.3f us\n", "request on the calling thread, max", percentile(requestUs, 1.0));
    std::printf("  %-44s %10.3f ms, p99 %.3f, max %.3f\n", "request to monitor, median", percentile(onsetMs, 0.5),
                percentile(onsetMs, 0.99), percentile(onsetMs, 1.0));
    std::printf("  %-44s %10.3f ms\n", "sink latency (monitor ahead of the sink clock)", sinkMs);
    met &= report("onset (request to sounding), median", percentile(heardMs, 0.5), "ms", 12);
    met &= report("onset (request to sounding), p99", percentile(heardMs, 0.99), "ms", 25);
    std::printf("  %-44s %10.3f ms\n", "onset (request to sounding), max", percentile(heardMs, 1.0));
    met &= report("clips heard in full / could be", static_cast<double>(fullClips), "", static_cast<double>(shouldBeFull), false);
    met &= report("clean cut-offs / cut-offs", static_cast<double>(cleanCuts), "", static_cast<double>(cut), false);
    std::printf("  %-44s %10.3f ms\n", "widest silence between a cut and its successor", widestGapMs);
    met &= report("stray sounding samples", static_cast<double>(reading.strayBytes), "", 0);
    met &= report("idle wake-ups of other threads in 10 s", static_cast<double>(idleWakeups), "", 5);
    met &= report("idle CPU in 10 s", idleCpuMs, "ms", 1);
    std::printf("  %-44s corked %d, running %d\n", "playback streams while idle", streams.corked, streams.running);
    met &= report("request without a server, median", percentile(noServerUs, 0.5), "us", 50);
    met &= report("request without a server, p99", percentile(noServerUs, 0.99), "us", 200);
    met &= report("cues until sound is back", cuesUntilBack, "", 3);
    return met ? 0 : 1;
}
