// A private sound server (PulseAudio at the clips' own 22050 Hz, PipeWire at
// 48000 Hz as desktops run it, at its own quantum or held at 1024), a player
// connected to it and a recorder of its monitor, for the tests that listen to
// what the player really sounds on each of them.
//
// A take is judged twice over: every fault of the player's found in it fails
// the test at once; a take whose only flaw is a period the server lost (a
// Dropout, with no request near it) is taken again, at most twice, and each
// retake is printed with its reason.
#pragma once

#include "sound/CueClips.h"
#include "sound/PulseCuePlayer.h"
#include "support/sound/CueRecording.h"
#include "support/sound/MonitorRecorder.h"
#include "support/sound/PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vorantel::testing {

using namespace std::chrono_literals;

// Polls cond until it holds or the (generous) time runs out.
inline bool eventually(const std::function<bool()>& cond, std::chrono::milliseconds limit = 15s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// "cue N", as the verdicts name a clip.
std::string cueName(Cue cue);

// A play or stop asked of the player, and when (steady clock, ns).
struct Request {
    std::int64_t atNs = 0;
    std::optional<Cue> cue; // none: stop
};

// The player, with every request noted as it is asked.
class AskingPlayer {
public:
    AskingPlayer(SoundPlayer& player, std::vector<Request>& log) : player_(player), log_(log) {}
    void play(Cue cue);
    void stop();

private:
    SoundPlayer& player_;
    std::vector<Request>& log_;
};

// One recorded take, read back into clips.
struct Take {
    Recording recording;
    RecordingReading reading;
    std::vector<Request> requests;

    // The clips heard, in order.
    std::vector<Cue> cues() const;
    // The cues asked for, in order.
    std::vector<Cue> asked() const;
    // Milliseconds from each cue asked to its clip's first sounding sample,
    // where the clips heard are the cues asked.
    std::vector<double> onsetsMs() const;
};

// What the checks of a take found.
struct Verdict {
    std::vector<std::string> faults;   // the player's
    std::vector<std::string> dropouts; // the server's lost periods
    bool serverUnsettled = false;      // dropouts in every take allowed
    std::string reading;               // the last take's, described

    void require(bool ok, const std::string& fault)
    {
        if (!ok) {
            faults.push_back(fault);
        }
    }
    bool clean() const { return faults.empty(); }
    std::string report() const;
};

class SoundServerFixture : public ::testing::TestWithParam<ServerKind> {
public:
    void SetUp() override;

    std::unique_ptr<PulseCuePlayer> connectedPlayer(PulseCuePlayer::ClipSource source = &loadCueClip);

    // Records the monitor while actions run (their requests noted), then for
    // tail longer, and reads the recording.
    Take record(const std::function<void(std::vector<Request>&)>& actions, std::chrono::milliseconds tail = 800ms);
    Take record(PulseCuePlayer& player, const std::function<void(AskingPlayer&)>& actions,
                std::chrono::milliseconds tail = 800ms);

    // The outcome of one take: judged by its checks, or to be set up again
    // because the machine was too slow to keep its timing (no verdict).
    using TakeRun = std::function<std::optional<Verdict>()>;
    // Runs a take until it is judged (at most five set-ups); takes it again
    // when the server lost a period and nothing else was wrong, at most
    // twice. The verdict of the last take.
    Verdict judged(const TakeRun& take);
    // Starts a verdict on a take: the server's lost periods noted, and any
    // silence with a request near it counted as the player's.
    Verdict verdictOn(const Take& take) const;

    // Checks shared by the takes.
    void requireNothingStray(const Take& take, Verdict& v) const;
    void requireOnTime(const Take& take, Verdict& v) const;
    void requireSigned16Stream(Verdict& v) const;
    bool endsInSilence(const Take& take, std::chrono::milliseconds span) const;

    // The server's period in recording samples (PulseAudio's null sink
    // renders in periods of about its latency).
    std::size_t periodSamples() const;
    // The median onset a player on time keeps within.
    double onsetBoundMs() const;

    PrivatePulseServer server{PrivatePulseServer::Setup{GetParam()}};
    ClipSamples clips = builtInClipSamples();

private:
    ReadingSetup readingSetup() const;
    // Where VORANTEL_SOUND_TAKES names a folder, a take found wanting is kept
    // there for study: its samples (signed 16-bit at the sink's rate) and
    // its requests and chunk arrivals as text.
    void keep(const Take& take, const Verdict& v, int number) const;

    Take last_; // the take recorded last
};

// Names the server in test output.
inline void PrintTo(ServerKind kind, std::ostream* out)
{
    *out << serverName(kind);
}

inline std::string serverTestName(const ::testing::TestParamInfo<ServerKind>& info)
{
    return serverName(info.param);
}

#define VORANTEL_ON_EVERY_SERVER(Suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(                                                                                          \
        Servers, Suite, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire, ServerKind::PipeWire1024),     \
        serverTestName)

} // namespace vorantel::testing
