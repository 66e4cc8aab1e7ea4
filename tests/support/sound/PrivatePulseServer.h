// A server of a test's own that speaks the PulseAudio protocol: PulseAudio
// itself, or PipeWire with WirePlumber and pipewire-pulse, as a Debian 12
// desktop runs it. Started in a private runtime folder under a new temporary
// directory, with one null sink "cues" (mono; PulseAudio's at the clips' own
// 22050 Hz and 8 bits, so a recording of its monitor holds the clips' bytes
// unchanged; PipeWire's graph clocked at 48000 Hz as on a desktop) and a
// socket no other program knows. Each
// process runs in a process group of its own and is stopped by it; nothing
// touches the desktop's servers or another test's.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vorantel::testing {

enum class ServerKind {
    PulseAudio,
    PipeWire,     // at 48000 Hz, the graph's quantum chosen by its clients, as by default
    PipeWire1024, // at 48000 Hz, the quantum held at 1024 samples, as another client on a desktop may ask
};

// "PulseAudio", "PipeWire", "PipeWire1024": for test names and output.
const char* serverName(ServerKind kind);
// The rate a kind of server runs its sink at.
int sinkRate(ServerKind kind);

class PrivatePulseServer {
public:
    struct Setup {
        ServerKind kind = ServerKind::PulseAudio;
        // PipeWire only: the graph's rate, when not the kind's own. The clips'
        // own rate keeps the monitor's bytes those of the clips; 48000 is a
        // desktop's usual rate.
        int pipeWireRate = 0;
    };

    PrivatePulseServer(); // makes the folder; the server is not running yet
    explicit PrivatePulseServer(Setup setup);
    ~PrivatePulseServer(); // stops the server and removes the folder

    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    // Starts the server and waits until it answers; false (with the reason in
    // error()) when it does not within the time allowed.
    bool start();
    // Stops the server's processes (SIGTERM to each process group, then
    // SIGKILL) and waits for them to exit.
    void stop();
    bool running() const { return !pids_.empty(); }
    ServerKind kind() const { return setup_.kind; }
    // The sink's rate: what its monitor is recorded at.
    int rate() const;

    // The address a client connects to, "unix:<folder>/native" (PulseAudio) or
    // "unix:<folder>/pulse/native" (pipewire-pulse); stays the same across
    // stop() and start().
    std::string address() const;
    static constexpr const char* kSinkName = "cues";
    static constexpr const char* kMonitorName = "cues.monitor";
    const std::string& error() const { return error_; }

    // The playback streams the server holds now, by whether they are corked
    // (paused, fed nothing) or running; -1 each when the server cannot be asked.
    struct PlaybackStreams {
        int corked = -1;
        int running = -1;
        // Each stream's sample format as the server takes it, e.g. "s16le 1ch 22050Hz".
        std::vector<std::string> formats;
    };
    PlaybackStreams playbackStreams() const;
    // The latency the null sink runs at now: how far ahead of its clock it
    // renders (and hands the monitor) what it will play; -1 when unknown.
    long long sinkLatencyUs() const;
    const std::string& folder() const { return folder_; }

private:
    bool answers() const;
    bool startPulseAudio();
    bool startPipeWire();
    bool pipeWireSinkReady() const;
    // Runs a short command of the stack's (pactl, pw-metadata) to its end.
    bool runTool(std::vector<std::string> args, std::string* output = nullptr) const;
    pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& env) const;
    std::vector<std::string> realtime(std::vector<std::string> args) const;
    std::vector<std::string> pipeWireEnvironment() const;
    bool anyExited(std::string& which);
    std::string logPath() const;
    std::string logTail() const;
    template <typename Ask> bool withContext(Ask ask) const;

    Setup setup_;
    std::string folder_;
    std::string error_;
    std::vector<pid_t> pids_; // each the leader of its own process group; started first, first
};

// Whether a PulseAudio server is installed (tests that need one skip otherwise).
bool pulseAudioInstalled();
// Whether what a kind of server needs is installed.
bool serverInstalled(ServerKind kind);

} // namespace vorantel::testing
