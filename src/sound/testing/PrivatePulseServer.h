// A PulseAudio server of a test's own: started in a private runtime folder
// under a new temporary directory, with one null sink "cues" (22050 Hz, mono,
// 8-bit, so a recording of its monitor holds the clips' bytes unchanged) and a
// socket no other program knows. Stopped by its PID; it never touches the
// desktop's server or another test's.
#pragma once

#include <string>
#include <sys/types.h>

namespace vorantel::testing {

class PrivatePulseServer {
public:
    PrivatePulseServer();  // makes the folder; the server is not running yet
    ~PrivatePulseServer(); // stops the server and removes the folder

    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    // Starts the server and waits until it answers; false (with the reason in
    // error()) when it does not within the time allowed.
    bool start();
    // Stops the server (SIGTERM, then SIGKILL) and waits for it to exit.
    void stop();
    bool running() const { return pid_ > 0; }

    // The address a client connects to, "unix:<folder>/native"; stays the same
    // across stop() and start().
    std::string address() const;
    static constexpr const char* kSinkName = "cues";
    static constexpr const char* kMonitorName = "cues.monitor";
    const std::string& error() const { return error_; }

    // The playback streams the server holds now, by whether they are corked
    // (paused, fed nothing) or running; -1 each when the server cannot be asked.
    struct PlaybackStreams {
        int corked = -1;
        int running = -1;
    };
    PlaybackStreams playbackStreams() const;
    // The latency the null sink runs at now: how far ahead of its clock it
    // renders (and hands the monitor) what it will play; -1 when unknown.
    long long sinkLatencyUs() const;
    const std::string& folder() const { return folder_; }

private:
    bool answers() const;
    std::string logPath() const;
    std::string logTail() const;
    template <typename Ask>
    bool withContext(Ask ask) const;

    std::string folder_;
    std::string error_;
    pid_t pid_ = -1;
};

// Whether a PulseAudio server is installed (tests that need one skip otherwise).
bool pulseAudioInstalled();

} // namespace vorantel::testing
