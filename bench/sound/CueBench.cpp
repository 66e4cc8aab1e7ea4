// Measures the program's cue player against a real PulseAudio server with a
// null sink (no rewinds, as with PipeWire), recording the sink's monitor:
// how long a request takes on the calling thread, how long from request to
// the clip's first sample sounding, whether every clip was heard in full
// unless cut off, whether every cut-off started the new clip from its first
// sample, what a quiet player costs, and how soon sound returns after the
// server was gone. Prints the figures against their targets; exit status 1
// when one is missed.
#include "CueSession.h"

#include "sound/CueClips.h"
#include "sound/PulseCuePlayer.h"

#include <chrono>
#include <cstdio>
#include <thread>

using namespace std::chrono_literals;
using namespace vorantel;
using namespace vorantel::bench;

int main()
{
    testing::PrivatePulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no private PulseAudio server: %s\n", server.error().c_str());
        return 2;
    }
    PulseCuePlayer::Options options;
    options.server = server.address();
    PulseCuePlayer player(&loadCueClip, options);
    for (int i = 0; i < 4000 && player.link() != PulseCuePlayer::Link::Ready; ++i) {
        std::this_thread::sleep_for(5ms);
    }
    if (player.link() != PulseCuePlayer::Link::Ready) {
        std::fprintf(stderr, "the player did not connect\n");
        return 2;
    }

    const SessionFigures f = playSession(player, server, 240, 10);
    std::this_thread::sleep_for(1s);
    const testing::PrivatePulseServer::PlaybackStreams streams = server.playbackStreams();
    const IdleFigures idle = measureIdle(10);

    // The server goes away: requests stay immediate; then it comes back.
    server.stop();
    while (player.link() != PulseCuePlayer::Link::NoServer) {
        std::this_thread::sleep_for(5ms);
    }
    std::vector<double> noServerUs;
    for (int i = 0; i < 500; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        player.play(Cue::Correct);
        noServerUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        std::this_thread::sleep_for(2ms);
    }
    if (!server.start()) {
        std::fprintf(stderr, "the server did not come back: %s\n", server.error().c_str());
        return 2;
    }
    const std::uint64_t startedBefore = player.stats().started;
    int cuesUntilBack = 0;
    while (player.stats().started == startedBefore && cuesUntilBack < 50) {
        player.play(Cue::Correct);
        ++cuesUntilBack;
        std::this_thread::sleep_for(200ms); // typing pace
    }

    const PulseCuePlayer::Stats stats = player.stats();
    std::printf("Cue player (libpulse) on a private PulseAudio 22050 Hz u8 mono null sink without rewinds\n");
    std::printf("  requests %zu, clips heard %zu, stream buffer %u bytes, writes refused %llu\n", f.requests, f.heard,
                stats.bufferBytes, static_cast<unsigned long long>(stats.failedWrites));
    bool met = true;
    met &= report("request on the calling thread, median", percentile(f.requestUs, 0.5), "us", 50);
    met &= report("request on the calling thread, p99", percentile(f.requestUs, 0.99), "us", 200);
    note("request on the calling thread, max", figure(percentile(f.requestUs, 1.0), "us"));
    note("sink latency", figure(f.sinkLatencyMs, "ms"));
    met &= report("onset (request to first sample sounding), median", percentile(f.onsetMs, 0.5), "ms", 12);
    met &= report("onset, p99", percentile(f.onsetMs, 0.99), "ms", 25);
    note("onset, max", figure(percentile(f.onsetMs, 1.0), "ms"));
    met &= report("clips heard in full (of those with time to end)", static_cast<double>(f.fullClips), "",
                  static_cast<double>(f.couldBeFull), false);
    met &= report("clean cut-offs (of all cut-offs)", static_cast<double>(f.cleanCuts), "", static_cast<double>(f.cuts),
                  false);
    note("widest silence between a cut and the new clip", figure(f.widestCutGapMs, "ms"));
    met &= report("stray sounding samples", static_cast<double>(f.straySamples), "", 0);
    met &= report("idle: wake-ups of the player's threads in 10 s", static_cast<double>(idle.wakeups), "", 5);
    met &= report("idle: CPU of the process in 10 s", idle.cpuMs, "ms", 1);
    note("idle: playback streams",
         "corked " + std::to_string(streams.corked) + ", running " + std::to_string(streams.running));
    met &= report("no server: request, median", percentile(noServerUs, 0.5), "us", 50);
    met &= report("no server: request, p99", percentile(noServerUs, 0.99), "us", 200);
    met &= report("cues until sound is back", cuesUntilBack, "", 3);
    return met ? 0 : 1;
}
