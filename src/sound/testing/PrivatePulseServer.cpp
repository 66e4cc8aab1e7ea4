/*
 * Runs a pulseaudio process as a direct child and asks it questions as an ordinary client. start()
 * prepares arguments and environment, forks, then polls answers() until a client connection
 * becomes ready; stop() signals the child and reaps it. The queries open a connection for one
 * question through withContext() and close it again, so nothing is held between calls. folder_ is
 * made by the constructor and carries the socket and the log; pid_ is above zero from a successful
 * fork until the child has been reaped.
 */
#include "PrivatePulseServer.h"

#include <pulse/pulseaudio.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Waits without blocking: waitpid gives 0 while the child still runs and -1 on an error, and both
// count as not exited. A true result has reaped the child, so its PID must not be signalled or
// waited for again.
bool exited(pid_t pid, int& status)
{
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// The pulseaudio program on PATH, or an empty path.
std::filesystem::path pulseAudioProgram()
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    // The bound is inclusive so that the last entry, which no colon ends, is tried too. For
    // "/a:/b" the entries are cut at 0 to 2 and 3 to 5, then from becomes 6 and the loop ends. An
    // empty entry gives the bare name, looked up in the current directory.
    while (from <= dirs.size()) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(from, to - from)) / "pulseaudio";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        from = to + 1;
    }
    return {};
}

} // namespace

bool pulseAudioInstalled()
{
    return !pulseAudioProgram().empty();
}

PrivatePulseServer::PrivatePulseServer()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorantel-pulse-XXXXXX").string();
    // mkdtemp writes the final name over the X's, hence the writable buffer. On failure folder_
    // stays empty and start() refuses to run.
    if (::mkdtemp(pattern.data()) != nullptr) {
        folder_ = pattern;
    }
}

PrivatePulseServer::~PrivatePulseServer()
{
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
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr std::size_t kTail = 1500;
    return "; its log ends:\n" + (text.size() > kTail ? text.substr(text.size() - kTail) : text);
}

std::string PrivatePulseServer::address() const
{
    return "unix:" + folder_ + "/native";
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
    const std::string sink = std::string("module-null-sink sink_name=") + kSinkName +
                             " rate=22050 channels=1 format=u8 norewinds=1";
    const std::string socket = "module-native-protocol-unix auth-anonymous=1 socket=" + folder_ + "/native";
    // With -n no default script is loaded, so the two -L modules are the whole set-up. Staying in
    // the foreground keeps the server our direct child, which waitpid and pid_ rely on; an idle
    // time of -1 keeps it up while no client is connected.
    std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--use-pid-file=no", "--system=no", "--realtime=no",
                                     "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
                                     "--log-level=error", "-L", sink, "-L", socket};
    // A bare environment: nothing leads the server to the desktop's session,
    // its D-Bus or its X display.
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "HOME=" + folder_,
        "XDG_RUNTIME_DIR=" + folder_,
        "PULSE_RUNTIME_PATH=" + folder_,
        "PULSE_STATE_PATH=" + folder_ + "/state",
        "XDG_CONFIG_HOME=" + folder_ + "/config",
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "LANG=C",
    };
    // The arrays point into the strings of args and env, which must not change before execve. They
    // are built ahead of the fork so that the child has nothing left to allocate.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    const std::filesystem::path program = pulseAudioProgram();
    if (program.empty()) {
        error_ = "pulseaudio is not installed";
        return false;
    }
    // The server's complaints (run as root, no D-Bus, no cookie) go to its
    // log, not into the test's output; error() quotes the log on failure.
    const int log = ::open(logPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(log);
        error_ = "cannot start pulseaudio: fork failed";
        return false;
    }
    if (pid == 0) {
        // The server goes with the test that started it, even when the test
        // crashes: nothing stays behind on the machine.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers a parent that dies after prctl; one that died between fork and
        // prctl shows as a changed parent PID, so the child gives up here.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (log >= 0) {
        ::close(log);
    }
    pid_ = pid;
    // Generous: a loaded CI machine may take seconds to bring a server up.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        int status = 0;
        // Looked at before the probe, so a server that dies fails at once instead of after 20 s.
        // The status is the raw wait value: a child that could not exec leaves with 127, which
        // reads as 32512.
        if (exited(pid_, status)) {
            pid_ = -1;
            error_ = "pulseaudio exited at start-up (wait status " + std::to_string(status) + ")" + logTail();
            return false;
        }
        if (answers()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "pulseaudio did not answer within 20 s" + logTail();
    stop();
    return false;
}

void PrivatePulseServer::stop()
{
    if (!running()) {
        return;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!exited(pid_, status)) {
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Once reaped, the number may be given to another process, so it is forgotten before anything
    // can signal it.
    pid_ = -1;
}

// Connects a client of its own, runs ask(context, done) once the context is
// ready and turns the loop until ask sets done (or two seconds pass).
template <typename Ask>
bool PrivatePulseServer::withContext(Ask ask) const
{
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "vorantel-test-probe");
    bool asked = false;
    bool done = false;
    if (pa_context_connect(context, address().c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline && !done) {
            const pa_context_state_t state = pa_context_get_state(context);
            // The loop can meet the ready state on many turns; asked lets the question go out
            // once. A query's callback then sets done from within pa_mainloop_dispatch below.
            if (state == PA_CONTEXT_READY && !asked) {
                asked = true;
                ask(context, done);
            }
            if (!PA_CONTEXT_IS_GOOD(state)) {
                break;
            }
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
    struct stat info {};
    if (::stat((folder_ + "/native").c_str(), &info) != 0) {
        return false;
    }
    return withContext([](pa_context*, bool& done) { done = true; });
}

PrivatePulseServer::PlaybackStreams PrivatePulseServer::playbackStreams() const
{
    struct Query {
        // Counting starts from 0, not the struct's own -1. The library's callback carries one
        // plain pointer, so Query bundles the counts with the done flag.
        PlaybackStreams streams{0, 0};
        bool* done = nullptr;
    } query;
    const bool answered = withContext([&query](pa_context* context, bool& done) {
        query.done = &done;
        const auto onInput = [](pa_context*, const pa_sink_input_info* info, int eol, void* self) {
            auto* q = static_cast<Query*>(self);
            if (eol != 0) {
                *q->done = true;
            } else if (info != nullptr) {
                ++(info->corked != 0 ? q->streams.corked : q->streams.running);
            }
        };
        pa_operation_unref(pa_context_get_sink_input_info_list(context, onInput, &query));
    });
    // Without the end of the list the counts may be partial, so they are dropped for -1 each.
    return answered ? query.streams : PlaybackStreams{};
}

long long PrivatePulseServer::sinkLatencyUs() const
{
    struct Query {
        long long latency = -1;
        bool* done = nullptr;
    } query;
    // The result needs no check: latency stays -1 unless the sink's entry arrived. For an unknown
    // sink the library reports a negative eol, which ends the query too.
    withContext([&query](pa_context* context, bool& done) {
        query.done = &done;
        const auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* self) {
            auto* q = static_cast<Query*>(self);
            if (eol != 0) {
                *q->done = true;
            } else if (info != nullptr) {
                q->latency = static_cast<long long>(info->configured_latency);
            }
        };
        pa_operation_unref(pa_context_get_sink_info_by_name(context, kSinkName, onSink, &query));
    });
    return query.latency;
}

} // namespace vorantel::testing
