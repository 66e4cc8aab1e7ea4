/*
 * Runs a sound server as child processes inside a temporary folder and queries it through
 * short-lived PulseAudio clients. start() picks one of two launch sequences by the kind of server;
 * each waits for sockets or answers before taking the steps that depend on them, and a sequence
 * that fails is torn down by stop(). pids_ holds the launched processes in start order:
 * anyExited() watches it during the waits and stop() walks it backwards. The folder carries the
 * sockets, the configuration and the log, and lasts as long as the object.
 */
#include "PrivatePulseServer.h"

#include "support/process/ChildProcess.h"

#include <pulse/pulseaudio.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace vorantel::testing {
namespace {

using Clock = std::chrono::steady_clock;

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Waits for ready() while nothing of the stack has exited; false on time-out
// or exit, with the reason in error.
template <typename Ready, typename Exited>
bool waitFor(Ready ready, Exited anyExited, const std::string& what, std::string& error)
{
    // Generous: a loaded CI machine may take seconds to bring a server up.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        std::string which;
        // Asked before ready(), so a process that dies after creating its socket is reported as
        // exited and not taken for a server that is up.
        if (anyExited(which)) {
            error = which + " exited while waiting for " + what;
            return false;
        }
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "no " + what + " within 20 s";
    return false;
}

const std::vector<std::string>& pipeWirePrograms()
{
    // Everything startPipeWire() cannot do without. chrt is not listed, because realtime() falls
    // back to a plain start when it is absent.
    static const std::vector<std::string> programs = {"dbus-daemon",    "pipewire", "wireplumber",
                                                      "pipewire-pulse", "pactl",    "pw-metadata"};
    return programs;
}

} // namespace

const char* serverName(ServerKind kind)
{
    switch (kind) {
    case ServerKind::PulseAudio:
        return "PulseAudio";
    case ServerKind::PipeWire:
        return "PipeWire";
    case ServerKind::PipeWire1024:
        return "PipeWire1024";
    }
    // Reached only by a value outside the enumerators. With no default label, the compiler can
    // warn when a new kind is not handled above.
    return "?";
}

int sinkRate(ServerKind kind)
{
    return kind == ServerKind::PulseAudio ? 22050 : 48000;
}

int PrivatePulseServer::rate() const
{
    // The override counts for the PipeWire kinds only: PipeWire with 22050 gives 22050, with 0
    // gives 48000, and PulseAudio gives 22050 whatever pipeWireRate says.
    return setup_.kind != ServerKind::PulseAudio && setup_.pipeWireRate > 0 ? setup_.pipeWireRate
                                                                            : sinkRate(setup_.kind);
}

bool pulseAudioInstalled()
{
    return !programOnPath("pulseaudio").empty();
}

bool serverInstalled(ServerKind kind)
{
    if (kind == ServerKind::PulseAudio) {
        return pulseAudioInstalled();
    }
    // Both PipeWire kinds need the same programs; they differ only in one pw-metadata setting.
    return std::all_of(pipeWirePrograms().begin(), pipeWirePrograms().end(),
                       [](const std::string& p) { return !programOnPath(p).empty(); });
}

PrivatePulseServer::PrivatePulseServer() : PrivatePulseServer(Setup{}) {}

PrivatePulseServer::PrivatePulseServer(Setup setup) : setup_(setup)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorantel-pulse-XXXXXX").string();
    // mkdtemp() replaces the X's in place, hence the writable string. On failure folder_ stays
    // empty, which start() reports as an error and the destructor takes as nothing to remove.
    if (::mkdtemp(pattern.data()) != nullptr) {
        folder_ = pattern;
    }
}

PrivatePulseServer::~PrivatePulseServer()
{
    // The processes go first: one still running could write into the folder while it is being
    // removed.
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string PrivatePulseServer::logPath() const
{
    return folder_ + "/server.log";
}

std::string PrivatePulseServer::logTail() const
{
    std::ifstream file(logPath());
    // A log that cannot be opened reads as empty text, so the message is still built. Of a longer
    // one, only the last 1500 bytes are quoted.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr std::size_t kTail = 1500;
    return "; its log ends:\n" + (text.size() > kTail ? text.substr(text.size() - kTail) : text);
}

std::string PrivatePulseServer::address() const
{
    // These paths have to agree with the socket argument in startPulseAudio() and with
    // PULSE_RUNTIME_PATH in pipeWireEnvironment().
    return setup_.kind == ServerKind::PulseAudio ? "unix:" + folder_ + "/native" : "unix:" + folder_ + "/pulse/native";
}

// Starts args[0] from PATH in a process group of its own, its output in the
// log. The process goes with the test that started it, even when the test
// crashes: nothing stays behind on the machine.
pid_t PrivatePulseServer::spawn(std::vector<std::string> args, const std::vector<std::string>& env) const
{
    // Several processes share this log, each through a descriptor of its own; O_APPEND makes every
    // write land at the end instead of over another's lines.
    const int log = ::open(logPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ChildSetup setup;
    setup.args = std::move(args);
    setup.environment = env;
    setup.output = log;
    setup.errors = log;
    const pid_t pid = spawnChild(setup);
    if (log >= 0) {
        ::close(log);
    }
    return pid;
}

bool PrivatePulseServer::anyExited(std::string& which)
{
    for (auto it = pids_.begin(); it != pids_.end(); ++it) {
        int status = 0;
        if (childExited(*it, status)) {
            which = "process " + std::to_string(*it) + " (wait status " + std::to_string(status) + ")";
            // An exited process leaves the list, so stop() no longer signals it. The erase
            // invalidates the iterator, hence the immediate return; a second exit is found by the
            // next call.
            pids_.erase(it);
            return true;
        }
    }
    return false;
}

bool PrivatePulseServer::start()
{
    if (running()) {
        return true;
    }
    if (folder_.empty()) {
        error_ = "no temporary folder";
        return false;
    }
    const bool started = setup_.kind == ServerKind::PulseAudio ? startPulseAudio() : startPipeWire();
    if (!started) {
        // A sequence returns at its first failure with the earlier processes still up. Stopping
        // them empties pids_, so a later start() begins afresh, while error_ keeps the reason.
        stop();
    }
    return started;
}

bool PrivatePulseServer::startPulseAudio()
{
    const std::string sink =
        std::string("module-null-sink sink_name=") + kSinkName + " rate=22050 channels=1 format=u8 norewinds=1";
    // auth-anonymous lets clients connect without sharing the server's cookie.
    const std::string socket = "module-native-protocol-unix auth-anonymous=1 socket=" + folder_ + "/native";
    // -n skips the default start-up script, so the server holds just the two modules given with
    // -L. --daemonize=no keeps it the very process that spawn() returned, which pids_ relies on,
    // and the negative idle time keeps it up while no client is connected.
    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--system=no",
                                     "--realtime=no",
                                     "--high-priority=no",
                                     "--disable-shm=yes",
                                     "--log-target=stderr",
                                     "--log-level=error",
                                     "-L",
                                     sink,
                                     "-L",
                                     socket};
    // A bare environment: nothing leads the server to the desktop's session,
    // its D-Bus or its X display.
    const char* path = std::getenv("PATH");
    const std::vector<std::string> env = {
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "HOME=" + folder_,
        "XDG_RUNTIME_DIR=" + folder_,
        "PULSE_RUNTIME_PATH=" + folder_,
        "PULSE_STATE_PATH=" + folder_ + "/state",
        "XDG_CONFIG_HOME=" + folder_ + "/config",
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "LANG=C",
    };
    if (!pulseAudioInstalled()) {
        error_ = "pulseaudio is not installed";
        return false;
    }
    // The server's complaints (run as root, no D-Bus, no cookie) go to its
    // log, not into the test's output; error() quotes the log on failure.
    const pid_t pid = spawn(args, env);
    if (pid < 0) {
        error_ = "cannot start pulseaudio: fork failed";
        return false;
    }
    // Set before the wait, because anyExited() looks here: a server that dies at once then ends
    // the wait early instead of after 20 s.
    pids_ = {pid};
    if (!waitFor([this] { return answers(); }, [this](std::string& w) { return anyExited(w); },
                 "answer from pulseaudio", error_)) {
        error_ += logTail();
        return false;
    }
    return true;
}

// A bare environment as for PulseAudio, but WirePlumber wants a session bus:
// it gets one of its own, which starts no services. The machine's system bus
// is out of reach too.
std::vector<std::string> PrivatePulseServer::pipeWireEnvironment() const
{
    const char* path = std::getenv("PATH");
    // Shared by the daemons and the tools of runTool(): XDG_RUNTIME_DIR leads pw-metadata to the
    // pipewire-0 socket, and PULSE_SERVER leads pactl to pipewire-pulse.
    return {
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "HOME=" + folder_,
        "XDG_RUNTIME_DIR=" + folder_,
        "XDG_CONFIG_HOME=" + folder_ + "/config",
        "XDG_STATE_HOME=" + folder_ + "/state",
        "XDG_DATA_HOME=" + folder_ + "/data",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder_ + "/bus",
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + folder_ + "/no-system-bus",
        "PULSE_SERVER=" + address(),
        "PULSE_RUNTIME_PATH=" + folder_ + "/pulse",
        "PIPEWIRE_LOG_SYSTEMD=false",
        "LANG=C",
    };
}

// The server's own threads, not only its graph's, at a real-time priority
// where the test may give one: a server whose main thread waits behind the
// machine's other work hands a clip to its graph while the graph runs, and
// a stretch of it goes missing. A desktop's audio server is not starved so.
std::vector<std::string> PrivatePulseServer::realtime(std::vector<std::string> args) const
{
    // Found out once per process by switching the calling thread to SCHED_FIFO and, if that works,
    // straight back; SCHED_OTHER requires priority 0.
    static const bool allowed = [] {
        sched_param param{};
        param.sched_priority = 1;
        const bool ok = ::sched_setscheduler(0, SCHED_FIFO, &param) == 0;
        if (ok) {
            param.sched_priority = 0;
            ::sched_setscheduler(0, SCHED_OTHER, &param);
        }
        return ok && !programOnPath("chrt").empty();
    }();
    if (allowed) {
        // {"pipewire"} becomes {"chrt", "--fifo", "40", "pipewire"}. chrt replaces itself with the
        // program, so the pid in pids_ is still the server's.
        args.insert(args.begin(), {"chrt", "--fifo", "40"});
    }
    return args;
}

bool PrivatePulseServer::startPipeWire()
{
    if (!serverInstalled(setup_.kind)) {
        error_ = "PipeWire's programs are not all installed (pipewire, wireplumber, pipewire-pulse, pactl, "
                 "pw-metadata, dbus-daemon)";
        return false;
    }
    const std::string busConfig = folder_ + "/bus.conf";
    {
        // The inner scope closes the stream, so the file is fully written before dbus-daemon is
        // told to read it.
        std::ofstream conf(busConfig);
        conf << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:path="
             << folder_ << "/bus</listen><auth>EXTERNAL</auth>"
             << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }
    const std::vector<std::string> env = pipeWireEnvironment();
    const auto exitedAny = [this](std::string& w) { return anyExited(w); };
    // Records pids in launch order, which stop() depends on. A failed spawn adds nothing to the
    // list.
    const auto launch = [&](std::vector<std::string> args) {
        const pid_t pid = spawn(std::move(args), env);
        if (pid > 0) {
            pids_.push_back(pid);
        }
        return pid > 0;
    };
    // The chain breaks off at the first step that fails. The bus has to listen before a later
    // daemon looks for it, and pipewire's socket has to exist before pw-metadata can connect.
    if (!launch({"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + busConfig}) ||
        !waitFor([&] { return exists(folder_ + "/bus"); }, exitedAny, "session bus", error_) ||
        !launch(realtime({"pipewire"})) ||
        !waitFor([&] { return exists(folder_ + "/pipewire-0"); }, exitedAny, "pipewire socket", error_)) {
        error_ += logTail();
        return false;
    }
    // The graph's clock before any node: the null sink and the streams are
    // made at its rate, and the quantum is never chosen without the hold.
    const std::string rate = std::to_string(this->rate());
    // For PipeWire1024 at 48000 Hz the held quantum makes a cycle of 1024 / 48000 s, about 21.3
    // ms. For plain PipeWire the second command is skipped.
    const bool clocked = runTool({"pw-metadata", "-n", "settings", "0", "clock.force-rate", rate}) &&
                         (setup_.kind != ServerKind::PipeWire1024 ||
                          runTool({"pw-metadata", "-n", "settings", "0", "clock.force-quantum", "1024"}));
    if (!clocked || !launch({"wireplumber"}) || !launch(realtime({"pipewire-pulse"})) ||
        !waitFor([this] { return answers(); }, exitedAny, "answer from pipewire-pulse", error_)) {
        // runTool() leaves error_ alone, so a failed clock setting needs a text of its own,
        // whereas waitFor() has already written its reason there.
        error_ = (clocked ? error_ : "pw-metadata failed") + logTail();
        return false;
    }
    // At the clips' own rate 8 bits hold them exactly; at another, the
    // converted clips need every bit of a float.
    const std::string format = this->rate() == 22050 ? "format=u8" : "format=float32le";
    // pactl talks to pipewire-pulse, so this has to follow the wait for its answer.
    if (!runTool({"pactl", "load-module", "module-null-sink", std::string("sink_name=") + kSinkName, "rate=" + rate,
                  "channels=1", format})) {
        error_ = "pactl could not load the null sink" + logTail();
        return false;
    }
    // WirePlumber links streams to the default sink; once it has made the
    // null sink the default, it is at work.
    if (!waitFor([this] { return pipeWireSinkReady(); }, exitedAny, "null sink as WirePlumber's default", error_)) {
        error_ += logTail();
        return false;
    }
    return true;
}

// Polls the command every 5 ms until it exits or 10 s have passed, and returns true only for wait
// status 0. Its pid is kept out of pids_; otherwise anyExited() would take a finished tool for a
// dead server.
bool PrivatePulseServer::runTool(std::vector<std::string> args, std::string* output) const
{
    int pipeFds[2] = {-1, -1};
    if (output != nullptr && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    const int log = ::open(logPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ChildSetup setup;
    setup.args = std::move(args);
    setup.environment = pipeWireEnvironment();
    // Without an output string, what the tool prints joins its errors in the log.
    setup.output = output != nullptr ? pipeFds[1] : log;
    setup.errors = log;
    const pid_t pid = spawnChild(setup);
    if (log >= 0) {
        ::close(log);
    }
    if (output != nullptr) {
        ::close(pipeFds[1]);
    }
    if (pid < 0) {
        if (output != nullptr) {
            ::close(pipeFds[0]);
        }
        return false;
    }
    // With a blocking read, a silent tool would hold the loop below past its deadline.
    // Non-blocking, an empty pipe just ends the inner loop.
    if (output != nullptr) {
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    bool done = false;
    while (!done) {
        // Checked before reading: whatever the tool wrote before it exited is in the pipe by then,
        // and this last pass collects it. The other way round, output written between the read and
        // the check would be lost. Reading on every pass also keeps a talkative tool from stalling
        // on a full pipe.
        done = childExited(pid, status);
        if (output != nullptr) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
                output->append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (!done && Clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // A tool that ended with 0 just before the kill would otherwise count as a success
            // although its time was up.
            status = -1;
            break;
        }
        if (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (output != nullptr) {
        ::close(pipeFds[0]);
    }
    return status == 0;
}

// Does nothing when pids_ is empty, so the destructor can call it after an explicit stop(). The
// folder and the log stay, and the next start() uses them again.
void PrivatePulseServer::stop()
{
    // Last started, first stopped: the clients before the daemons they use.
    for (auto it = pids_.rbegin(); it != pids_.rend(); ++it) {
        stopChild(*it);
    }
    pids_.clear();
}

// Connects a client of its own, runs ask(context, done) once the context is
// ready and turns the loop until ask sets done (or two seconds pass).
template <typename Ask> bool PrivatePulseServer::withContext(Ask ask) const
{
    // The loop turns on the calling thread and is gone on return, so callbacks can point at locals
    // of this function and of its caller.
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "vorantel-test-probe");
    bool asked = false;
    bool done = false;
    // NOAUTOSPAWN keeps the probe from launching a server itself when nobody listens at the
    // address.
    if (pa_context_connect(context, address().c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline && !done) {
            const pa_context_state_t state = pa_context_get_state(context);
            // The context stays ready over many turns of the loop; asked makes sure the request
            // goes out once.
            if (state == PA_CONTEXT_READY && !asked) {
                asked = true;
                ask(context, done);
            }
            // A failed or terminated context will not recover, so there is no point in using up
            // the two seconds.
            if (!PA_CONTEXT_IS_GOOD(state)) {
                break;
            }
            // Sleeps at most 50 ms (the argument is in microseconds), so the deadline is tested
            // even when no event arrives.
            pa_mainloop_prepare(loop, 50 * 1000);
            pa_mainloop_poll(loop);
            pa_mainloop_dispatch(loop);
        }
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return done;
}

bool PrivatePulseServer::answers() const
{
    // Dropping the five characters of "unix:" leaves the socket's path. While the file is missing,
    // this spares setting up a client on every poll.
    if (!exists(address().substr(5))) {
        return false;
    }
    // A socket file alone does not prove that the server handles clients. The lambda runs only
    // once the context is ready, so the completed handshake is the answer.
    return withContext([](pa_context*, bool& done) { done = true; });
}

bool PrivatePulseServer::pipeWireSinkReady() const
{
    struct Query {
        bool isDefault = false;
        bool* done = nullptr;
    } query;
    // The result of withContext() can be ignored: isDefault turns true only in the reply, so a
    // refusal or a time-out reads as not ready.
    withContext([&query](pa_context* context, bool& done) {
        query.done = &done;
        const auto onInfo = [](pa_context*, const pa_server_info* info, void* self) {
            auto* q = static_cast<Query*>(self);
            q->isDefault = info != nullptr && info->default_sink_name != nullptr &&
                           std::string(info->default_sink_name) == kSinkName;
            *q->done = true;
        };
        // Releasing the operation does not cancel it; the reply still reaches onInfo.
        pa_operation_unref(pa_context_get_server_info(context, onInfo, &query));
    });
    return query.isDefault;
}

PrivatePulseServer::PlaybackStreams PrivatePulseServer::playbackStreams() const
{
    struct Query {
        // Starts from 0, not from the struct's -1, so that a server without streams gives 0 and 0
        // while one that did not answer gives -1 and -1.
        PlaybackStreams streams{0, 0, {}};
        bool* done = nullptr;
    } query;
    const bool answered = withContext([&query](pa_context* context, bool& done) {
        query.done = &done;
        const auto onInput = [](pa_context*, const pa_sink_input_info* info, int eol, void* self) {
            auto* q = static_cast<Query*>(self);
            // The callback comes once per stream and a last time with eol set and no stream; only
            // that call completes the query.
            if (eol != 0) {
                *q->done = true;
            } else if (info != nullptr) {
                ++(info->corked != 0 ? q->streams.corked : q->streams.running);
                char format[PA_SAMPLE_SPEC_SNPRINT_MAX];
                q->streams.formats.emplace_back(pa_sample_spec_snprint(format, sizeof format, &info->sample_spec));
            }
        };
        pa_operation_unref(pa_context_get_sink_input_info_list(context, onInput, &query));
    });
    // A list cut short by the deadline is thrown away, so a caller does not mistake a partial
    // count for the whole.
    return answered ? query.streams : PlaybackStreams{};
}

long long PrivatePulseServer::sinkLatencyUs() const
{
    struct Query {
        long long latency = -1;
        bool* done = nullptr;
    } query;
    withContext([&query](pa_context* context, bool& done) {
        query.done = &done;
        const auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* self) {
            auto* q = static_cast<Query*>(self);
            if (eol != 0) {
                *q->done = true;
            } else if (info != nullptr) {
                // In microseconds: 20000 stands for 20 ms. If no sink of that name is reported,
                // the -1 remains.
                q->latency = static_cast<long long>(info->configured_latency);
            }
        };
        pa_operation_unref(pa_context_get_sink_info_by_name(context, kSinkName, onSink, &query));
    });
    return query.latency;
}

} // namespace vorantel::testing
