// Measures the Windows cue players under Wine against a private PulseAudio
// null sink, recorded from its monitor: the probe of the Windows build
// (vorantel-cueprobe.exe) plays each cue the moment this program asks for it
// on its standard input, and the onset is the time from writing the request
// to the clip's first sample on the sink's clock. For each player
// (waveout, the program's; sndplaysound, winmm's one-call way) it measures
// the first cue after start-up, then a session at typing pace and in bursts
// (CueSession.h).
//   bench-sound-wine WINE_RUN PROBE.exe [runs [first|all [PLAYER]]]
// ("first": the first cues only; PLAYER: that player only). With
// WINE_BENCH_TAIL_MS the waveOut player plays that much silence after each
// clip instead of its own.
#include "CueSession.h"

#include "support/process/ChildProcess.h"
#include "support/sound/CueRecording.h"
#include "support/sound/MonitorRecorder.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;
using namespace vorantel;
using namespace vorantel::bench;

namespace {

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The probe under Wine, asked line by line; each request waits for its answer.
class WineProbe final : public SoundPlayer {
public:
    WineProbe(const std::string& wineRun, const std::string& probe, const std::string& player,
              const testing::PrivatePulseServer& server)
    {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            return;
        }
        testing::ChildSetup setup;
        setup.args = {wineRun, probe, player};
        if (const char* tail = std::getenv("WINE_BENCH_TAIL_MS")) {
            setup.args.push_back(std::string("tail=") + tail);
        }
        setup.args.push_back("serve");
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::strncmp(*e, "PULSE_", 6) != 0) {
                env.emplace_back(*e);
            }
        }
        env.push_back("PULSE_SERVER=" + server.address());
        env.push_back("PULSE_RUNTIME_PATH=" + server.folder());
        setup.environment = env;
        setup.output = out[1];
        setup.extraFds = {{0, in[0]}};
        pid_ = testing::spawnChild(setup);
        ::close(in[0]);
        ::close(out[1]);
        toProbe_ = in[1];
        fromProbe_ = out[0];
        ready_ = pid_ > 0 && readLine() == "ready";
    }
    ~WineProbe() override
    {
        if (toProbe_ >= 0) {
            send("q");
            ::close(toProbe_);
        }
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 200 && !testing::childExited(pid_, status); ++i) {
                std::this_thread::sleep_for(10ms);
            }
            testing::stopChild(pid_, 2s);
        }
        if (fromProbe_ >= 0) {
            ::close(fromProbe_);
        }
    }
    WineProbe(const WineProbe&) = delete;
    WineProbe& operator=(const WineProbe&) = delete;

    bool ready() const { return ready_; }
    void play(Cue cue) override { ask("p " + std::to_string(static_cast<int>(cue))); }
    void stop() override { ask("s"); }
    // The probe's own time for each call, in microseconds.
    const std::vector<double>& callUs() const { return callUs_; }

private:
    void send(const std::string& line)
    {
        const std::string text = line + "\n";
        if (::write(toProbe_, text.data(), text.size()) < 0) {
            ready_ = false;
        }
    }
    void ask(const std::string& line)
    {
        send(line);
        const std::string answer = readLine();
        if (answer.rfind("ok ", 0) == 0) {
            callUs_.push_back(std::stod(answer.substr(3)));
        }
    }
    std::string readLine()
    {
        std::string line;
        char c = 0;
        while (::read(fromProbe_, &c, 1) == 1) {
            if (c == '\n') {
                return line;
            }
            if (c != '\r') {
                line += c;
            }
        }
        return line;
    }

    pid_t pid_ = -1;
    int toProbe_ = -1;
    int fromProbe_ = -1;
    bool ready_ = false;
    std::vector<double> callUs_;
};

std::string listOf(std::vector<double> values)
{
    std::string out;
    for (double v : values) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.0f", out.empty() ? "" : " ", v);
        out += text;
    }
    return out;
}

// Onset of the first cue a freshly started probe plays, `after` its player
// was made, in ms; negative when not heard.
double firstCueOnsetMs(const std::string& wineRun, const std::string& probe, const std::string& player,
                       std::chrono::milliseconds after, testing::PrivatePulseServer& server)
{
    testing::MonitorRecorder recorder(server.address(), testing::PrivatePulseServer::kMonitorName);
    if (!recorder.start()) {
        return -1.0;
    }
    std::int64_t askedNs = 0;
    {
        WineProbe wine(wineRun, probe, player, server);
        if (!wine.ready()) {
            recorder.stop();
            return -1.0;
        }
        std::this_thread::sleep_for(after);
        askedNs = nowNs();
        wine.play(Cue::Miss);
        std::this_thread::sleep_for(1000ms);
    }
    const testing::Recording recording = recorder.stop();
    const testing::RecordingReading reading = testing::readRecording(recording.samples, testing::builtInClipSamples());
    for (const testing::HeardClip& clip : reading.clips) {
        if (clip.cue == Cue::Miss) {
            return static_cast<double>(recording.timeOfSampleNs(clip.start) - askedNs) / 1e6 +
                   static_cast<double>(server.sinkLatencyUs()) / 1000.0;
        }
    }
    return -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WINE_RUN PROBE.exe [runs]\n", argv[0]);
        return 2;
    }
    // The probe's own programs: spawnChild looks a bare name up on PATH.
    const std::string wineRun = std::filesystem::absolute(argv[1]).string();
    const std::string probe = std::filesystem::absolute(argv[2]).string();
    ::signal(SIGPIPE, SIG_IGN); // a probe that died is a read of nothing, not the end of the bench
    const int runs = argc > 3 ? std::stoi(argv[3]) : 6;
    testing::PrivatePulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no private PulseAudio server: %s\n", server.error().c_str());
        return 2;
    }
    const bool firstOnly = argc > 4 && std::string(argv[4]) == "first";
    const std::string only = argc > 5 ? argv[5] : "";
    for (const char* player : {"waveout", "sndplaysound"}) {
        if (!only.empty() && only != player) {
            continue;
        }
        std::printf("%s\n", player);
        for (const auto after : {0ms, 1000ms}) {
            std::vector<double> onsets;
            int unheard = 0;
            for (int i = 0; i < runs; ++i) {
                const double ms = firstCueOnsetMs(wineRun, probe, player, after, server);
                if (ms < 0) {
                    ++unheard;
                } else {
                    onsets.push_back(ms);
                }
            }
            const std::string what = "first cue, " + std::to_string(after.count()) + " ms after start-up (ms)";
            note(what.c_str(), listOf(onsets) + (unheard > 0 ? " (" + std::to_string(unheard) + " unheard)" : ""));
        }
        if (firstOnly) {
            continue;
        }
        WineProbe wine(wineRun, probe, player, server);
        if (!wine.ready()) {
            std::fprintf(stderr, "the probe did not start\n");
            return 2;
        }
        std::this_thread::sleep_for(1s);
        const SessionFigures f = playSession(wine, server, 120, 5);
        note("requests / clips heard", std::to_string(f.requests) + " / " + std::to_string(f.heard));
        note("call in the probe, median / p99", figure(percentile(wine.callUs(), 0.5), "us") + " / " +
                                                    figure(percentile(wine.callUs(), 0.99), "us"));
        note("request to ack, median / p99",
             figure(percentile(f.requestUs, 0.5), "us") + " / " + figure(percentile(f.requestUs, 0.99), "us"));
        note("onset, median / p90 / p99", figure(percentile(f.onsetMs, 0.5), "ms") + " / " +
                                              figure(percentile(f.onsetMs, 0.9), "ms") + " / " +
                                              figure(percentile(f.onsetMs, 0.99), "ms"));
        note("clips heard in full / could be", std::to_string(f.fullClips) + " / " + std::to_string(f.couldBeFull));
        note("cut-offs clean / all", std::to_string(f.cleanCuts) + " / " + std::to_string(f.cuts));
        note("stray samples", std::to_string(f.straySamples));
    }
    return 0;
}
