/*
 * Plays a scripted run of cues through a SoundPlayer while a recorder captures the null sink's
 * monitor, then works out from the recording what became of the requests. playSession depends on
 * its order: the recorder starts before the first request and stops a second after the last, and
 * only then are clips matched to requests by time. The idle measurement stands apart and takes
 * differences of process counters around a sleep. The remaining functions reduce or print figures
 * for the benchmark programs.
 */
#include "CueSession.h"

#include "support/sound/CueRecording.h"
#include "support/sound/MonitorRecorder.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace vorantel::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::HeardClip;
using testing::Recording;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Request {
    Cue cue;
    std::int64_t atNs;
    std::int64_t tookNs;
};

// A small fixed generator: the same session every run.
struct Lcg {
    std::uint32_t state = 12345;
    std::uint32_t next(std::uint32_t n)
    {
        // Unsigned arithmetic wraps modulo 2^32, and the shift drops the low bits, which repeat
        // soonest in such a generator. n must not be 0. The first step from 12345 gives 87628868,
        // shifted 342300, and 342300 % 7 is 0, so the first typing cue is a miss.
        state = state * 1664525U + 1013904223U;
        return (state >> 8) % n;
    }
};

Request ask(SoundPlayer& player, Cue cue)
{
    // Taken before play(), so an onset computed from it includes the time play() itself takes.
    const std::int64_t t0 = nowNs();
    player.play(cue);
    return {cue, t0, nowNs() - t0};
}

std::vector<Request> askSession(SoundPlayer& player, int typingCues, int bursts)
{
    std::vector<Request> requests;
    Lcg random;
    for (int i = 0; i < typingCues; ++i) {
        const bool miss = random.next(7) == 0;
        requests.push_back(ask(player, miss ? Cue::Miss : Cue::Correct));
        // The second number is drawn only after a correct cue, so reordering these tests would
        // change the rest of the session.
        if (!miss && random.next(10) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10 + random.next(20)));
            requests.push_back(ask(player, Cue::Miss));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random.next(100)));
    }
    for (int burst = 0; burst < bursts; ++burst) {
        for (int i = 0; i < 10; ++i) {
            requests.push_back(ask(player, kAllCues[random.next(5)]));
            std::this_thread::sleep_for(25ms);
        }
        std::this_thread::sleep_for(700ms);
    }
    return requests;
}

// Sums counters that run from each thread's start, so only the difference between two calls means
// anything.
long long otherThreadSwitches()
{
    long long switches = 0;
    const auto self = static_cast<long>(::syscall(SYS_gettid));
    DIR* dir = ::opendir("/proc/self/task");
    if (dir == nullptr) {
        return switches;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The dot entries must be ruled out first, because std::stol throws on a name that is not
        // a number.
        if (name == "." || name == ".." || std::stol(name) == self) {
            continue;
        }
        std::ifstream status("/proc/self/task/" + name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                switches += std::stoll(line.substr(line.find(':') + 1));
            }
        }
    }
    ::closedir(dir);
    return switches;
}

double processCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

// Takes a copy because it sorts, and picks the nearest rank without interpolating. With 120 values
// and p at 0.99 the index is 118.31 cut to 118, the second largest.
double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

bool report(const char* what, double value, const char* unit, double target, bool atMost)
{
    const bool met = atMost ? value <= target : value >= target;
    std::printf("  %-46s %10.3f %-3s (target %s %g) %s\n", what, value, unit, atMost ? "<=" : ">=", target,
                met ? "met" : "MISSED");
    return met;
}

std::string figure(double value, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f %s", value, unit);
    return text;
}

void note(const char* what, const std::string& text)
{
    std::printf("  %-46s %s\n", what, text.c_str());
}

SessionFigures playSession(SoundPlayer& player, testing::PrivatePulseServer& server, int typingCues, int bursts)
{
    SessionFigures f;
    testing::MonitorRecorder recorder(server.address(), testing::PrivatePulseServer::kMonitorName);
    // Without a recorder no cue is played, and the caller gets figures that are all zero or empty.
    if (!recorder.start()) {
        std::fprintf(stderr, "%s\n", recorder.error().c_str());
        return f;
    }
    const std::vector<Request> requests = askSession(player, typingCues, bursts);
    std::this_thread::sleep_for(1s);
    const Recording recording = recorder.stop();
    const testing::ClipSamples clips = testing::builtInClipSamples();
    const testing::RecordingReading reading = testing::readRecording(recording.samples, clips);
    f.requests = requests.size();
    f.heard = reading.clips.size();
    f.straySamples = reading.straySamples;
    // The monitor gets what the null sink renders, one sink latency before
    // the sink's clock plays it; the sample times estimated from the
    // recorder's arrivals are therefore that much early.
    f.sinkLatencyMs = static_cast<double>(server.sinkLatencyUs()) / 1000.0;
    for (const Request& r : requests) {
        f.requestUs.push_back(static_cast<double>(r.tookNs) / 1e3);
    }

    // Each heard clip belongs to the latest request for its cue made before
    // it reached the monitor (give or take the recorder's 3 ms chunks).
    std::size_t next = 0;
    for (const HeardClip& clip : reading.clips) {
        const std::int64_t reachedNs = recording.timeOfSampleNs(clip.start);
        std::size_t match = requests.size();
        // Requests are in time order, so the scan can stop at the first one too late, and the last
        // match wins. With the same cue asked at 0 and 25 ms and heard at 40 ms, the second
        // request is taken, and next then passes both.
        for (std::size_t j = next; j < requests.size() && requests[j].atNs <= reachedNs + 5'000'000; ++j) {
            if (requests[j].cue == clip.cue) {
                match = j;
            }
        }
        if (match < requests.size()) {
            f.onsetMs.push_back(static_cast<double>(reachedNs - requests[match].atNs) / 1e6 + f.sinkLatencyMs);
            next = match + 1;
        }
    }
    for (std::size_t i = 0; i < reading.clips.size(); ++i) {
        const HeardClip& c = reading.clips[i];
        if (c.full) {
            ++f.fullClips;
            continue;
        }
        ++f.cuts;
        // Clean: the next clip starts from its first sample (every clip found
        // does) where this one stopped, not over it, after at most a short
        // silence (a server block rendered between the flush of the old clip
        // and the arrival of the new one).
        if (i + 1 < reading.clips.size()) {
            const std::size_t stopped = c.start + c.audible + c.heard;
            const HeardClip& n = reading.clips[i + 1];
            const std::size_t newFirst = n.start + n.audible;
            // Converted before subtracting, since an unsigned difference would wrap when the new
            // clip starts early. A gap of 264 samples is 11.97 ms and passes the limit below; 265
            // samples are 12.02 ms and do not.
            const double gapMs = (static_cast<double>(newFirst) - static_cast<double>(stopped)) * 1000.0 / 22050.0;
            f.widestCutGapMs = std::max(f.widestCutGapMs, gapMs);
            if (newFirst + 16 >= stopped && gapMs <= 12.0) {
                ++f.cleanCuts;
            }
        }
    }
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const double clipMs = static_cast<double>(clips.at(requests[i].cue).size()) * 1000.0 / 22050.0;
        // The last request has nothing after it to cut it off. Otherwise a clip of 1720 samples,
        // 78 ms long, needs the next request more than 108 ms later, so neighbours 25 ms apart
        // leave it no time.
        if (i + 1 == requests.size() ||
            static_cast<double>(requests[i + 1].atNs - requests[i].atNs) / 1e6 > clipMs + 30.0) {
            ++f.couldBeFull;
        }
    }
    return f;
}

IdleFigures measureIdle(int seconds)
{
    const long long before = otherThreadSwitches();
    const double cpuBefore = processCpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return {otherThreadSwitches() - before, processCpuMs() - cpuBefore};
}

} // namespace vorantel::bench
