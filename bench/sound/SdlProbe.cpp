// The alternative back end, measured with the same rig as the program's
// player: SDL2's audio (its PulseAudio driver, a callback on SDL's own
// thread) playing the five clips, preloaded, into the private null sink.
// Prints what decided the choice: the time SDL's open takes on the calling
// thread, request time and onset, and what an open device costs while quiet,
// paused or not; then the open against a server that never answers.
#include "CueSession.h"

#include "support/sound/CueRecording.h"

#include <SDL.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

using namespace std::chrono_literals;
using namespace vorantel;
using namespace vorantel::bench;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Clips are preloaded, so a request only swaps a pointer under SDL's lock:
// the best case for this back end.
class SdlCuePlayer final : public SoundPlayer {
public:
    SdlCuePlayer() : clips_(testing::builtInClipSamples()) {}

    bool open(double& tookMs)
    {
        SDL_AudioSpec want{};
        want.freq = 22050;
        want.format = AUDIO_U8;
        want.channels = 1;
        want.samples = 256; // 11.6 ms, a small game-style buffer
        want.callback = &SdlCuePlayer::fill;
        // SDL hands this pointer to fill on its own thread, so the player must stay alive and at
        // the same address until the device is closed.
        want.userdata = this;
        const auto t0 = Clock::now();
        SDL_AudioSpec got{};
        // The final 0 allows no change of format: SDL converts for the device if it must, and fill
        // can count on one byte per sample at 22050 Hz.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        tookMs = msSince(t0);
        if (device_ != 0) {
            // SDL opens a device paused, so without this call fill would not run and no cue would
            // sound.
            SDL_PauseAudioDevice(device_, 0);
        }
        return device_ != 0;
    }
    void close()
    {
        // Zero is SDL's value for no device, so a second close(), such as the destructor's, does
        // nothing.
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
    }
    void pause(bool on) { SDL_PauseAudioDevice(device_, on ? 1 : 0); }
    ~SdlCuePlayer() override { close(); }

    void play(Cue cue) override
    {
        // The lock keeps fill from running between the two assignments. Otherwise it could meet
        // the new clip with the old position, and subtracting that position from a shorter clip's
        // size would wrap.
        SDL_LockAudioDevice(device_);
        current_ = &clips_.at(cue);
        at_ = 0;
        SDL_UnlockAudioDevice(device_);
    }
    void stop() override
    {
        SDL_LockAudioDevice(device_);
        current_ = nullptr;
        SDL_UnlockAudioDevice(device_);
    }

private:
    // Runs with the device lock held and must fill all length bytes. A clip of 1720 samples at 256
    // a call takes six full copies, then one of 184 samples followed by 72 bytes of silence.
    static void fill(void* self, Uint8* out, int length)
    {
        auto* p = static_cast<SdlCuePlayer*>(self);
        auto n = static_cast<std::size_t>(length);
        std::size_t copied = 0;
        if (p->current_ != nullptr) {
            copied = std::min(n, p->current_->size() - p->at_);
            std::memcpy(out, p->current_->data() + p->at_, copied);
            p->at_ += copied;
            if (p->at_ == p->current_->size()) {
                p->current_ = nullptr;
            }
        }
        // 128 is the midpoint of unsigned 8-bit sound, hence silence; zeros would be a full
        // negative swing.
        std::memset(out + copied, 128, n - copied);
    }

    testing::ClipSamples clips_;
    SDL_AudioDeviceID device_ = 0;
    // Null when nothing plays. It points into clips_, which does not change after construction, so
    // it stays valid; the device lock guards it together with at_.
    const std::vector<std::uint8_t>* current_ = nullptr;
    std::size_t at_ = 0;
};

} // namespace

int main()
{
    testing::PrivatePulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no private PulseAudio server: %s\n", server.error().c_str());
        return 2;
    }
    ::setenv("PULSE_SERVER", server.address().c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    // The clock starts after the environment is set, which has to precede SDL_Init because that
    // call chooses the audio driver.
    auto t0 = Clock::now();
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    const double initMs = msSince(t0);
    SdlCuePlayer player;
    double openMs = 0.0;
    if (!player.open(openMs)) {
        std::fprintf(stderr, "SDL_OpenAudioDevice: %s\n", SDL_GetError());
        return 2;
    }
    std::this_thread::sleep_for(300ms);
    const SessionFigures f = playSession(player, server, 120, 5);
    // The device is still open and unpaused here, so the cost of calling fill for silence is
    // included.
    const IdleFigures running = measureIdle(10);
    player.pause(true);
    const IdleFigures paused = measureIdle(10);
    player.close();
    double reopenMs = 0.0;
    player.open(reopenMs);
    player.close();

    std::printf("SDL %d.%d.%d audio (pulseaudio driver, 256-sample buffer) on the same null sink\n", SDL_MAJOR_VERSION,
                SDL_MINOR_VERSION, SDL_PATCHLEVEL);
    note("SDL_Init(SDL_INIT_AUDIO) on the calling thread", figure(initMs, "ms"));
    note("SDL_OpenAudioDevice on the calling thread", figure(openMs, "ms"));
    note("close, then open again (a device closed when quiet)", figure(reopenMs, "ms"));
    note("requests, clips heard", std::to_string(f.requests) + ", " + std::to_string(f.heard));
    // The results of report() are dropped from here on: a missed target shows in the printed text,
    // while the exit status stays 0.
    report("request on the calling thread, median", percentile(f.requestUs, 0.5), "us", 50);
    report("request on the calling thread, p99", percentile(f.requestUs, 0.99), "us", 200);
    report("onset (request to first sample sounding), median", percentile(f.onsetMs, 0.5), "ms", 12);
    report("onset, p99", percentile(f.onsetMs, 0.99), "ms", 25);
    report("clips heard in full (of those with time to end)", static_cast<double>(f.fullClips), "",
           static_cast<double>(f.couldBeFull), false);
    report("clean cut-offs (of all cut-offs)", static_cast<double>(f.cleanCuts), "", static_cast<double>(f.cuts),
           false);
    report("stray sounding samples", static_cast<double>(f.straySamples), "", 0);
    report("idle, device open: wake-ups in 10 s", static_cast<double>(running.wakeups), "", 5);
    report("idle, device open: CPU in 10 s", running.cpuMs, "ms", 1);
    report("idle, device paused: wake-ups in 10 s", static_cast<double>(paused.wakeups), "", 5);
    report("idle, device paused: CPU in 10 s", paused.cpuMs, "ms", 1);
    // Shuts audio down fully, so that the SDL_Init below starts anew instead of joining a
    // subsystem already running. The player is closed by now, so its destructor makes no SDL call
    // afterwards.
    SDL_Quit();

    // A server that takes the connection and never answers.
    server.stop();
    const std::string hungPath = server.folder() + "/hung";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, hungPath.c_str(), sizeof address.sun_path - 1);
    // Nothing accepts on this socket: the kernel completes connections into the backlog, so a
    // client connects and then waits for a reply. If bind or listen fails, this measurement is
    // left out.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0) {
        ::setenv("PULSE_SERVER", ("unix:" + hungPath).c_str(), 1);
        // One clock spans both SDL_Init and open, since either may be the call that waits on the
        // server.
        t0 = Clock::now();
        const int rc = SDL_Init(SDL_INIT_AUDIO);
        double hungOpenMs = 0.0;
        SdlCuePlayer hung;
        const bool opened = rc == 0 && hung.open(hungOpenMs);
        note("server never answers: SDL_Init + open block for",
             std::to_string(msSince(t0)) + " ms (" + (opened ? "opened" : "failed") + ")");
        hung.close();
        SDL_Quit();
    }
    ::close(fd);
    return 0;
}
