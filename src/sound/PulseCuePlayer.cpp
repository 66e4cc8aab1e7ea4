#include "PulseCuePlayer.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <utility>

namespace vorantel {
namespace {

constexpr std::uint32_t kClipRate = 22050;
constexpr int kStopCode = 0;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Lets go of an operation whose answer is not needed; libpulse hands out none
// (a null pointer) when the stream cannot take the request just now.
void forget(pa_operation* operation)
{
    if (operation != nullptr) {
        pa_operation_unref(operation);
    }
}

pa_usec_t toUsec(std::chrono::milliseconds ms)
{
    return static_cast<pa_usec_t>(ms.count()) * 1000U;
}

} // namespace

// Everything below runs on the libpulse thread (with its lock held), except
// the atomics that play() writes and link()/stats() read.
struct PulseCuePlayer::Engine {
    Engine(ClipSource source, Options opts) : clips(std::move(source)), options(std::move(opts)) {}

    ClipSource clips;
    Options options;

    pa_threaded_mainloop* loop = nullptr;
    pa_mainloop_api* api = nullptr;
    int wakeFd = -1;
    pa_io_event* wakeEvent = nullptr;

    // Requests from the caller's thread: (sequence << 8) | cue code, newest wins.
    std::atomic<std::uint64_t> request{0};
    std::atomic<std::int64_t> requestedAtNs{0};
    std::atomic<std::uint64_t> nextSequence{1};
    std::uint64_t handledSequence = 0;
    int pendingCode = kStopCode;
    std::int64_t pendingAtNs = 0;

    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* connectTimer = nullptr;
    std::int64_t lastAttemptNs = 0;
    bool attempted = false;
    bool batchThread = false;
    bool corked = true;
    std::size_t chunkBytes = 0; // what the server asks for at most at a time

    // The image of the clip played last (it is what the stream reads from)
    // and how far into its samples the stream has been fed.
    ClipBytes soundData;
    std::span<const std::uint8_t> samples;
    std::size_t fed = 0;
    // The drain of the clip that was fed in full; the server answers only the
    // latest drain of a stream, so an older one is cancelled, never waited for.
    pa_operation* drain = nullptr;

    std::atomic<Link> link{Link::Connecting};
    std::atomic<std::uint64_t> started{0};
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<std::uint64_t> rejected{0};
    std::atomic<WaveError> lastRejection{WaveError::None};
    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint64_t> underruns{0};
    std::atomic<std::uint32_t> bufferBytes{0};

    // --- waking up --------------------------------------------------------

    static void onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self)
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
        static_cast<Engine*>(self)->handleRequest();
    }

    void handleRequest()
    {
        if (!batchThread) {
            // A batch thread, once woken, waits for a free core instead of
            // preempting the caller that woke it: play() stays a few
            // microseconds even when both share one core.
            batchThread = true;
            sched_param param{};
            pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
        }
        const std::uint64_t value = request.load(std::memory_order_acquire);
        const std::uint64_t sequence = value >> 8;
        if (sequence == handledSequence) {
            ensureConnected(); // the first wake-up after start-up carries no cue
            return;
        }
        handledSequence = sequence;
        const int code = static_cast<int>(value & 0xFF);
        if (stream == nullptr || pa_stream_get_state(stream) != PA_STREAM_READY) {
            if (code != kStopCode) {
                dropped.fetch_add(1, std::memory_order_relaxed);
            }
            pendingCode = code;
            pendingAtNs = requestedAtNs.load(std::memory_order_relaxed);
            ensureConnected();
            return;
        }
        perform(code);
    }

    // --- playing ------------------------------------------------------------

    void cancelDrain()
    {
        if (drain != nullptr) {
            pa_operation_cancel(drain);
            pa_operation_unref(drain);
            drain = nullptr;
        }
    }

    void perform(int code)
    {
        cancelDrain();
        forget(pa_stream_flush(stream, nullptr, nullptr));
        samples = {};
        fed = 0;
        if (code == kStopCode) {
            cork(true);
            return;
        }
        ClipBytes image = clips(static_cast<Cue>(code));
        const WaveReadResult wave = image ? readWave(*image) : WaveReadResult{WaveError::ShortHeader, {}};
        const WaveError error = wave.ok() && wave.clip.sampleRate != kClipRate ? WaveError::BadFormatFields
                                                                              : wave.error;
        if (error != WaveError::None || wave.clip.samples.empty()) {
            // A clip that cannot be played is silence: the one sounding is cut off all the same.
            rejected.fetch_add(1, std::memory_order_relaxed);
            lastRejection.store(error, std::memory_order_relaxed);
            cork(true);
            return;
        }
        samples = wave.clip.samples;
        feed(chunkBytes);
        cork(false);
        forget(pa_stream_trigger(stream, nullptr, nullptr));
        // Only now is the image of the previous clip let go.
        soundData = std::move(image);
        started.fetch_add(1, std::memory_order_relaxed);
        // The pending request has been answered: also when it was this one.
        pendingCode = kStopCode;
    }

    void feed(std::size_t wanted)
    {
        if (fed >= samples.size()) {
            return;
        }
        const std::size_t n = std::min(wanted, samples.size() - fed);
        // A clip's first bytes go where the server reads next: after an
        // underrun or a flush its read position may have moved past ours.
        const pa_seek_mode_t seek = fed == 0 ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE;
        pa_stream_write(stream, samples.data() + fed, n, nullptr, 0, seek);
        fed += n;
        if (fed == samples.size()) {
            cancelDrain();
            drain = pa_stream_drain(stream, &Engine::onDrained, this);
        }
    }

    void cork(bool on)
    {
        if (corked != on) {
            corked = on;
            forget(pa_stream_cork(stream, on ? 1 : 0, nullptr, nullptr));
        }
    }

    static void onWritable(pa_stream*, std::size_t bytes, void* self)
    {
        static_cast<Engine*>(self)->feed(bytes);
    }

    static void onUnderflow(pa_stream*, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        if (!engine->samples.empty() && engine->fed < engine->samples.size()) {
            engine->underruns.fetch_add(1, std::memory_order_relaxed);
        }
    }

    static void onDrained(pa_stream*, int success, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        // Only the drain of the clip fed last gets here: a newer cue cancels it.
        forget(std::exchange(engine->drain, nullptr));
        if (success != 0 && engine->stream != nullptr) {
            engine->cork(true);
        }
    }

    // --- connecting -----------------------------------------------------------

    void ensureConnected()
    {
        if (context == nullptr) {
            const std::int64_t now = nowNs();
            const auto retryNs = std::chrono::duration_cast<std::chrono::nanoseconds>(options.retryInterval).count();
            if (attempted && now - lastAttemptNs < retryNs) {
                return;
            }
            attempted = true;
            lastAttemptNs = now;
            connect();
        } else if (stream == nullptr && pa_context_get_state(context) == PA_CONTEXT_READY) {
            openStream();
        }
    }

    void connect()
    {
        connections.fetch_add(1, std::memory_order_relaxed);
        link.store(Link::Connecting);
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, options.applicationName.c_str());
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
        context = pa_context_new_with_proplist(api, options.applicationName.c_str(), props);
        pa_proplist_free(props);
        if (context == nullptr) {
            link.store(Link::NoServer);
            return;
        }
        pa_context_set_state_callback(context, &Engine::onContextState, this);
        const char* server = options.server.empty() ? nullptr : options.server.c_str();
        // Never start a server of our own: a desktop without one stays silent.
        if (pa_context_connect(context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            dropContext();
            return;
        }
        armTimeout();
    }

    // Until the stream is ready: a server that takes the connection but
    // never sets up a stream counts as none.
    void armTimeout()
    {
        if (connectTimer == nullptr) {
            connectTimer = pa_context_rttime_new(context, pa_rtclock_now() + toUsec(options.connectTimeout),
                                                 &Engine::onConnectTimeout, this);
        }
    }

    static void onConnectTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        engine->dropContext(); // a server that does not answer counts as none
    }

    static void onContextState(pa_context* c, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            engine->openStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            engine->dropContext();
            break;
        default:
            break;
        }
    }

    void openStream()
    {
        const pa_sample_spec format{PA_SAMPLE_U8, kClipRate, 1};
        stream = pa_stream_new(context, "cues", &format, nullptr);
        if (stream == nullptr) {
            dropContext();
            return;
        }
        armTimeout();
        pa_stream_set_state_callback(stream, &Engine::onStreamState, this);
        pa_stream_set_write_callback(stream, &Engine::onWritable, this);
        pa_stream_set_underflow_callback(stream, &Engine::onUnderflow, this);
        const auto bytes = [&format](std::chrono::milliseconds ms) {
            return static_cast<std::uint32_t>(pa_usec_to_bytes(toUsec(ms), &format));
        };
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = bytes(options.buffer);
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = bytes(options.refill);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        corked = true;
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            dropStream();
        }
    }

    static void onStreamState(pa_stream* s, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            engine->streamReady();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            engine->dropStream();
            break;
        default:
            break;
        }
    }

    void streamReady()
    {
        if (connectTimer != nullptr) {
            api->time_free(connectTimer);
            connectTimer = nullptr;
        }
        const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream);
        chunkBytes = attr != nullptr && attr->tlength != static_cast<std::uint32_t>(-1) ? attr->tlength : 256;
        bufferBytes.store(static_cast<std::uint32_t>(chunkBytes));
        link.store(Link::Ready);
        const auto lifetimeNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(options.pendingCueLifetime).count();
        if (pendingCode != kStopCode && nowNs() - pendingAtNs <= lifetimeNs) {
            dropped.fetch_sub(1, std::memory_order_relaxed); // it is played after all
            perform(pendingCode);
        }
        pendingCode = kStopCode;
    }

    // --- letting go ---------------------------------------------------------

    void dropStream()
    {
        if (stream == nullptr) {
            return;
        }
        cancelDrain();
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            pa_stream_disconnect(stream);
        }
        pa_stream_unref(stream);
        stream = nullptr;
        samples = {};
        fed = 0;
        if (context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY) {
            link.store(Link::Connecting); // the next cue opens a new stream
        }
    }

    void dropContext()
    {
        dropStream();
        if (connectTimer != nullptr) {
            api->time_free(connectTimer);
            connectTimer = nullptr;
        }
        if (context != nullptr) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        link.store(Link::NoServer);
    }
};

PulseCuePlayer::PulseCuePlayer(ClipSource clips) : PulseCuePlayer(std::move(clips), Options{}) {}

PulseCuePlayer::PulseCuePlayer(ClipSource clips, Options options)
    : engine_(std::make_unique<Engine>(std::move(clips), std::move(options)))
{
    Engine& e = *engine_;
    e.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    e.loop = pa_threaded_mainloop_new();
    if (e.wakeFd < 0 || e.loop == nullptr) {
        if (e.loop != nullptr) {
            pa_threaded_mainloop_free(e.loop);
            e.loop = nullptr;
        }
        e.link.store(Link::NoServer);
        return; // no sound at all, but the game goes on
    }
    pa_threaded_mainloop_set_name(e.loop, "vorantel-sound");
    e.api = pa_threaded_mainloop_get_api(e.loop);
    // Registered before the thread runs, so no lock is needed here.
    e.wakeEvent = e.api->io_new(e.api, e.wakeFd, PA_IO_EVENT_INPUT, &Engine::onWake, &e);
    if (pa_threaded_mainloop_start(e.loop) < 0) {
        e.api->io_free(e.wakeEvent);
        pa_threaded_mainloop_free(e.loop);
        e.loop = nullptr;
        e.link.store(Link::NoServer);
        return;
    }
    // Connect on the sound thread: reading the client configuration and
    // reaching the server are its business, not the caller's.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(e.wakeFd, &one, sizeof one);
}

PulseCuePlayer::~PulseCuePlayer()
{
    Engine& e = *engine_;
    if (e.loop != nullptr) {
        pa_threaded_mainloop_lock(e.loop);
        e.dropContext();
        e.api->io_free(e.wakeEvent);
        pa_threaded_mainloop_unlock(e.loop);
        pa_threaded_mainloop_stop(e.loop);
        pa_threaded_mainloop_free(e.loop);
    }
    if (e.wakeFd >= 0) {
        ::close(e.wakeFd);
    }
}

void PulseCuePlayer::play(Cue cue)
{
    post(static_cast<int>(cue));
}

void PulseCuePlayer::stop()
{
    post(kStopCode);
}

void PulseCuePlayer::post(int code)
{
    Engine& e = *engine_;
    if (e.loop == nullptr) {
        return;
    }
    const std::uint64_t sequence = e.nextSequence.fetch_add(1, std::memory_order_relaxed);
    e.requestedAtNs.store(nowNs(), std::memory_order_relaxed);
    e.request.store(sequence << 8 | static_cast<std::uint64_t>(code), std::memory_order_release);
    const std::uint64_t one = 1;
    // Non-blocking: an eventfd write only fails when its counter is full,
    // and then the sound thread is already due to wake.
    [[maybe_unused]] const ssize_t n = ::write(e.wakeFd, &one, sizeof one);
}

PulseCuePlayer::Link PulseCuePlayer::link() const
{
    return engine_->link.load();
}

PulseCuePlayer::Stats PulseCuePlayer::stats() const
{
    const Engine& e = *engine_;
    Stats s;
    s.started = e.started.load();
    s.dropped = e.dropped.load();
    s.rejected = e.rejected.load();
    s.lastRejection = e.lastRejection.load();
    s.connections = e.connections.load();
    s.underruns = e.underruns.load();
    s.bufferBytes = e.bufferBytes.load();
    return s;
}

} // namespace vorantel
