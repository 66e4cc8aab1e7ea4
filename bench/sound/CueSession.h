// The measuring rig shared by the sound benchmarks: a session of cues at
// typing pace and in bursts played into a private PulseAudio null sink and
// recorded from its monitor, then read back into request times, onsets,
// clips heard in full and cut-offs; and the cost of a quiet player.
#pragma once

#include "lesson/Sound.h"
#include "support/sound/PrivatePulseServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorantel::bench {

struct SessionFigures {
    std::size_t requests = 0;
    std::size_t heard = 0;
    std::vector<double> requestUs; // wall time of each play() on the calling thread
    std::vector<double> onsetMs;   // request to the clip's first sample sounding on the sink's clock
    double sinkLatencyMs = 0.0;
    std::size_t fullClips = 0;
    std::size_t couldBeFull = 0; // requests whose clip had time to end before the next one
    std::size_t cuts = 0;
    std::size_t cleanCuts = 0;
    double widestCutGapMs = 0.0;
    std::size_t straySamples = 0;
};

// Plays typingCues cues at about five a second (one in seven a miss, some
// misses 10-30 ms after a correct key), then `bursts` bursts of ten cues
// 25 ms apart, recording the monitor of server's null sink all along.
SessionFigures playSession(SoundPlayer& player, testing::PrivatePulseServer& server, int typingCues, int bursts);

struct IdleFigures {
    long long wakeups = 0; // context switches of every thread but the caller's
    double cpuMs = 0.0;    // CPU time of the whole process
};

// What the process does while the caller sleeps for `seconds`.
IdleFigures measureIdle(int seconds);

double percentile(std::vector<double> values, double p);

// Prints one figure against its target; returns whether the target is met.
bool report(const char* what, double value, const char* unit, double target, bool atMost = true);
void note(const char* what, const std::string& text);
// A figure as text, three decimals and a unit.
std::string figure(double value, const char* unit);

} // namespace vorantel::bench
