// Key to ear: XTest keys into the real program under a private Xvfb, each
// timed until the first audible sample on the null sink's monitor, on
// PulseAudio and on PipeWire at its own quantum and held at 1024 (graph at
// 48000 Hz, as on a desktop). Two bounds per key: the arrival of the
// recorder's fragment that holds the onset (late by up to one fragment),
// and that arrival compensated for the samples after the onset in it.
// A control run sends no key: every one of its keys must come out missed.
//
//   bench-keyear path/to/vorantel [keys per run]
// KEYEAR_SERVERS picks servers by name (PulseAudio, PipeWire, PipeWire1024);
// KEYEAR_PULSE_LATENCY_MSEC hands the program libpulse's PULSE_LATENCY_MSEC.
// Prints a Markdown table; exit status 1 when a key sounded nothing or the
// control run heard something.
#include "support/process/ChildProcess.h"
#include "support/sound/MonitorRecorder.h"
#include "support/sound/PrivatePulseServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vorantel::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// A child in a process group of its own that dies with this program.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out,
            std::vector<std::pair<int, int>> extraFds = {})
{
    vorantel::testing::ChildSetup setup;
    setup.args = args;
    setup.environment = env;
    setup.output = out;
    setup.errors = out;
    setup.extraFds = std::move(extraFds);
    return vorantel::testing::spawnChild(setup);
}

void stopGroup(pid_t pid)
{
    vorantel::testing::stopChild(pid, 3s);
}

struct Xvfb {
    pid_t pid = -1;
    std::string display;
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const int null = ::open("/dev/null", O_WRONLY);
        pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                    {"PATH=/usr/bin:/bin"}, null, {{fds[1], fds[1]}});
        ::close(fds[1]);
        ::close(null);
        char buf[32] = {};
        const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
        ::close(fds[0]);
        if (n <= 0) return false;
        display = ":" + std::string(buf, static_cast<std::size_t>(n - (buf[n - 1] == '\n' ? 1 : 0)));
        return true;
    }
    ~Xvfb() { stopGroup(pid); }
};

Window findWindow(Display* d, Window w, const char* name)
{
    char* title = nullptr;
    if (XFetchName(d, w, &title) && title != nullptr) {
        const bool match = std::strstr(title, name) != nullptr;
        XFree(title);
        XWindowAttributes a;
        if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && found == 0; ++i) found = findWindow(d, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

void tap(Display* d, KeySym sym)
{
    const KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    XFlush(d);
}

struct KeyOnset {
    bool wrongKey = false;
    bool heard = false;
    double arrivalMs = 0, compensatedMs = 0;
    double soundMs = 0; // how long it sounded: the miss buzz is longer than the ticks
};

// The first sounding sample at or after the key (less a little: the
// compensated bound may come out before it), within the key's window.
KeyOnset onsetAfter(const Recording& r, std::int64_t keyNs, std::int64_t windowNs)
{
    KeyOnset k;
    std::size_t from = 0;
    for (const auto& chunk : r.chunks) {
        const std::size_t begin = from;
        from = chunk.end;
        const double perSampleNs = 1e9 / r.rate;
        for (std::size_t i = begin; i < chunk.end; ++i) {
            const std::int64_t t =
                chunk.arrivedNs - static_cast<std::int64_t>(static_cast<double>(chunk.end - i) * perSampleNs);
            if (t < keyNs - 5'000'000) continue;
            if (t > keyNs + windowNs) return k;
            if (std::abs(static_cast<int>(r.samples[i]) - 128) > 6) {
                k.heard = true;
                k.arrivalMs = static_cast<double>(chunk.arrivedNs - keyNs) / 1e6;
                k.compensatedMs = static_cast<double>(t - keyNs) / 1e6;
                // Sounding stretch: up to the last sounding sample before 30 ms of quiet.
                std::size_t last = i, quiet = 0;
                const auto quietLimit = static_cast<std::size_t>(r.rate * 30 / 1000);
                for (std::size_t j = i; j < r.samples.size() && quiet < quietLimit; ++j) {
                    if (std::abs(static_cast<int>(r.samples[j]) - 128) > 6) {
                        last = j;
                        quiet = 0;
                    } else {
                        ++quiet;
                    }
                }
                k.soundMs = static_cast<double>(last - i) * 1000.0 / r.rate;
                return k;
            }
        }
    }
    return k;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

struct RunResult {
    std::vector<KeyOnset> keys;
    std::string error;
};

RunResult runOnce(const std::string& program, PrivatePulseServer& server, int rate, int keys, bool control)
{
    RunResult result;
    Xvfb x;
    if (!x.start()) {
        result.error = "Xvfb did not start";
        return result;
    }
    const std::string home = server.folder() + "/home";
    std::filesystem::create_directories(home);
    const int log = ::open((server.folder() + "/program.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<std::string> gameEnv = {"PATH=/usr/bin:/bin",
                                        "DISPLAY=" + x.display,
                                        "PULSE_SERVER=" + server.address(),
                                        "HOME=" + home,
                                        "XDG_RUNTIME_DIR=" + server.folder(),
                                        "DBUS_SESSION_BUS_ADDRESS=disabled:",
                                        "QT_QPA_PLATFORM=xcb",
                                        "LANG=ja_JP.UTF-8"};
    // What a stream can ask for without a change to the program: libpulse's
    // own latency override, passed through for comparison runs.
    if (const char* latency = std::getenv("KEYEAR_PULSE_LATENCY_MSEC")) {
        gameEnv.push_back(std::string("PULSE_LATENCY_MSEC=") + latency);
    }
    const pid_t game = spawn({program}, gameEnv, log);
    ::close(log);
    Display* d = XOpenDisplay(x.display.c_str());
    Window w = 0;
    for (int i = 0; i < 200 && d != nullptr && w == 0; ++i) {
        std::this_thread::sleep_for(50ms);
        w = findWindow(d, DefaultRootWindow(d), "Vorantel");
    }
    if (w == 0) {
        result.error = "the program's window did not appear";
        stopGroup(game);
        if (d) XCloseDisplay(d);
        return result;
    }
    std::this_thread::sleep_for(800ms);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    // As a player would: Tab Tab to the checked option, Down Down to the
    // digits, Tab round to Start and Space; the first key starts the clock.
    for (const KeySym s : std::initializer_list<KeySym>{XK_Tab, XK_Tab, XK_Down, XK_Down}) {
        tap(d, s);
        std::this_thread::sleep_for(60ms);
    }
    std::this_thread::sleep_for(400ms);
    tap(d, XK_Tab);
    std::this_thread::sleep_for(60ms);
    tap(d, XK_space);
    std::this_thread::sleep_for(700ms);
    tap(d, XK_x);
    std::this_thread::sleep_for(400ms);

    MonitorRecorder recorder(server.address(), PrivatePulseServer::kMonitorName, rate,
                             static_cast<std::size_t>(rate / 188)); // fragments of about 5.3 ms
    if (!recorder.start()) {
        result.error = recorder.error();
        stopGroup(game);
        XCloseDisplay(d);
        return result;
    }
    std::this_thread::sleep_for(300ms);
    std::vector<std::pair<std::int64_t, bool>> sent;
    for (int i = 0; i < keys; ++i) {
        // Digits cycle: one in ten on average matches (the ticks), the rest
        // miss (the buzz); every fourth key is a letter, always a miss.
        const bool letter = i % 4 == 3;
        const KeySym sym = letter ? XK_q : static_cast<KeySym>(XK_0 + (i * 7) % 10);
        const std::int64_t t = nowNs();
        if (!control) tap(d, sym);
        sent.emplace_back(t, letter);
        std::this_thread::sleep_for(std::chrono::milliseconds(280 + (i * 37) % 60));
    }
    std::this_thread::sleep_for(400ms);
    const Recording r = recorder.stop();
    for (const auto& [t, letter] : sent) {
        KeyOnset k = onsetAfter(r, t, 250'000'000);
        k.wrongKey = letter;
        result.keys.push_back(k);
    }
    XCloseDisplay(d);
    stopGroup(game);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s path/to/vorantel [keys per run]\n", argv[0]);
        return 2;
    }
    const std::string program = std::filesystem::absolute(argv[1]).string();
    const int keys = argc > 2 ? std::atoi(argv[2]) : 60;
    struct Setup {
        const char* name;
        ServerKind kind;
        int rate;
    };
    const Setup setups[] = {
        {"PulseAudio 16 null sink (22050 Hz)", ServerKind::PulseAudio, 22050},
        {"PipeWire 0.3.65, own quantum (48000 Hz)", ServerKind::PipeWire, 48000},
        {"PipeWire 0.3.65, quantum held at 1024 (48000 Hz)", ServerKind::PipeWire1024, 48000},
    };
    bool ok = true;
    std::printf("Key to ear: XTest key to the first audible sample on the null sink's monitor, real program under "
                "Xvfb, %d keys a run, 280-340 ms apart\n\n",
                keys);
    std::printf("| server | keys | cue | heard | arrival median / p90 (ms) | compensated median / p90 (ms) "
                "|\n|---|---|---|---|---|---|\n");
    // KEYEAR_SERVERS=PulseAudio,PipeWire1024 measures only those.
    const char* only = std::getenv("KEYEAR_SERVERS");
    for (const Setup& s : setups) {
        if (only != nullptr && !std::strstr(only, serverName(s.kind))) {
            continue;
        }
        for (bool control : {false, true}) {
            PrivatePulseServer server(PrivatePulseServer::Setup{s.kind, s.rate});
            if (!server.start()) {
                std::printf("| %s | - | - | server did not start: %s | | |\n", s.name, server.error().c_str());
                ok = false;
                break;
            }
            const RunResult run = runOnce(program, server, s.rate, control ? keys / 3 : keys, control);
            if (!run.error.empty()) {
                std::printf("| %s | - | - | %s | | |\n", s.name, run.error.c_str());
                ok = false;
                continue;
            }
            if (control) {
                const auto heard =
                    std::count_if(run.keys.begin(), run.keys.end(), [](const KeyOnset& k) { return k.heard; });
                std::printf("| %s | control, no key sent | - | %ld of %zu (all must be missed) | | |\n", s.name,
                            static_cast<long>(heard), run.keys.size());
                ok &= heard == 0;
                continue;
            }
            for (int kind = 0; kind < 2; ++kind) {
                std::vector<double> arrival, compensated;
                std::size_t n = 0, heard = 0;
                for (const KeyOnset& k : run.keys) {
                    // The correct-key ticks last 78 ms, the miss buzz 129; a
                    // key that sounded nothing counts among the wrong keys.
                    const bool ticks = k.heard && k.soundMs < 100;
                    if ((kind == 0) != ticks) continue;
                    ++n;
                    if (k.heard) {
                        ++heard;
                        arrival.push_back(k.arrivalMs);
                        compensated.push_back(k.compensatedMs);
                    }
                }
                const std::size_t unheard = n - heard;
                ok &= unheard == 0;
                std::printf("| %s | %zu | %s | %zu of %zu | %.1f / %.1f | %.1f / %.1f |\n", s.name, n,
                            kind == 0 ? "6, correct key" : "4, wrong key", heard, n, percentile(arrival, 0.5),
                            percentile(arrival, 0.9), percentile(compensated, 0.5), percentile(compensated, 0.9));
            }
        }
    }
    return ok ? 0 : 1;
}
