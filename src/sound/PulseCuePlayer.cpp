#include "PulseCuePlayer.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace vorantel {
namespace {

constexpr std::uint32_t kClipRate = 22050;
constexpr int kStopCode = 0;
// How often the end of a clip is looked for once its length has passed.
constexpr pa_usec_t kEndPollUs = 10'000;
// Kept uncorked this long past the sink's latency once a clip has been read.
constexpr pa_usec_t kCorkMarginUs = 50'000;
// Silence written after every clip: more than a PipeWire graph takes from
// the stream in one period (941 samples at a quantum of 2048 at 48000 Hz),
// so that the clip's last samples are always taken in a whole period.
constexpr std::size_t kTailSilence = 1103; // 50 ms

// One fault of a player's, planted in a test build only (VORANTEL_PLANTED_FAULTS,
// chosen by the environment's VORANTEL_PLANTED_FAULT) so that the sound
// tests can show they catch it. In the program's own build plantedFault()
// is None at compile time, and every branch on it falls away.
enum class PlantedFault {
    None,
    LateWrite,    // "late-write": every clip written 10 ms after its request
    DroppedStart, // "dropped-start": the first 64 samples of every clip left out
    SplitClip,    // "split-clip": every clip written in two halves, 20 ms of silence between them
    NoStop,       // "no-stop": a stop ends nothing
    Unsigned8,    // "unsigned-8": an unsigned 8-bit stream fed the clips' bytes as they are
};

#ifdef VORANTEL_PLANTED_FAULTS
PlantedFault plantedFault()
{
    const char* name = std::getenv("VORANTEL_PLANTED_FAULT");
    const std::pair<const char*, PlantedFault> names[] = {{"late-write", PlantedFault::LateWrite},
                                                          {"dropped-start", PlantedFault::DroppedStart},
                                                          {"split-clip", PlantedFault::SplitClip},
                                                          {"no-stop", PlantedFault::NoStop},
                                                          {"unsigned-8", PlantedFault::Unsigned8}};
    for (const auto& [text, fault] : names) {
        if (name != nullptr && std::strcmp(name, text) == 0) {
            return fault;
        }
    }
    return PlantedFault::None;
}
#else
constexpr PlantedFault plantedFault()
{
    return PlantedFault::None;
}
#endif

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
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
    const PlantedFault planted = plantedFault();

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
    pa_time_event* retryTimer = nullptr;
    bool closing = false;

    // The image of the clip played last and its samples as the stream plays them.
    ClipBytes soundData;
    std::vector<std::int16_t> pcm;
    // What the next write must cover (the last one's clip and silence), and
    // the silence at the end of the last write.
    std::size_t coveredSamples = 0;
    std::int64_t silentBytes = 0;
    // Counts the clips written; a check for the end of one that finds a
    // newer clip (or a stop) in its place does nothing.
    std::uint64_t clipNumber = 0;
    std::uint64_t timingFor = 0;
    std::uint64_t settledFor = 0; // the clip found read in full once already
    pa_time_event* endTimer = nullptr;

    std::atomic<Link> link{Link::Connecting};
    std::atomic<std::uint64_t> started{0};
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<std::uint64_t> rejected{0};
    std::atomic<WaveError> lastRejection{WaveError::None};
    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint32_t> bufferBytes{0};
    std::atomic<std::uint64_t> failedWrites{0};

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

    void perform(int code)
    {
        if (code == kStopCode && planted == PlantedFault::NoStop) {
            return;
        }
        ++clipNumber;
        if (code == kStopCode) {
            // Silence over what is left of the clip; the stream is corked once
            // the server has read it, so the cue that follows a stop at once
            // (as every correct key's does) needs no uncork.
            silence();
            return;
        }
        ClipBytes image = clips(static_cast<Cue>(code));
        const WaveReadResult wave = image ? readWave(*image) : WaveReadResult{WaveError::ShortHeader, {}};
        const WaveError error =
            wave.ok() && wave.clip.sampleRate != kClipRate ? WaveError::BadFormatFields : wave.error;
        if (error != WaveError::None || wave.clip.samples.empty()) {
            // A clip that cannot be played is silence: the one sounding is cut off all the same.
            rejected.fetch_add(1, std::memory_order_relaxed);
            lastRejection.store(error, std::memory_order_relaxed);
            silence();
            return;
        }
        // The pending request is answered: also when it was this one.
        pendingCode = kStopCode;
        std::vector<std::int16_t> converted = toSigned16(wave.clip.samples);
        const bool written =
            planted == PlantedFault::None ? writeOver(converted) : writePlanted(wave.clip.samples, converted);
        if (!written) {
            // The server did not take the clip: nothing sounds, and it is said so.
            failedWrites.fetch_add(1, std::memory_order_relaxed);
            dropped.fetch_add(1, std::memory_order_relaxed);
            cork(true);
            return;
        }
        cork(false);
        // Only now is the image of the previous clip let go.
        soundData = std::move(image);
        pcm = std::move(converted);
        started.fetch_add(1, std::memory_order_relaxed);
        const auto lengthUs = static_cast<pa_usec_t>(pcm.size()) * 1'000'000U / kClipRate;
        checkEndAfter(lengthUs + (planted == PlantedFault::SplitClip ? kSplitGapUs : 0));
    }

    // Writes the clip where the server reads next, over what is left of the
    // last one: the clip whole, at once, so that it starts from its first
    // sample in the server's next period and never waits for this thread
    // again, whatever the server's period; then silence, at least 50 ms of
    // it and as much as the last write held, so that nothing of that is
    // left to sound after it. Not flushed first: pipewire-pulse flushes its
    // stream's rate converter from its main thread while the graph may be
    // running it, and a clip cut off so, now and then, loses a stretch or
    // sounds a scrap of the one before.
    bool writeOver(std::vector<std::int16_t> clip)
    {
        const std::size_t sounding = clip.size();
        const std::size_t length = std::max(sounding + kTailSilence, coveredSamples);
        clip.resize(length, 0);
        coveredSamples = sounding + kTailSilence;
        silentBytes = static_cast<std::int64_t>((length - sounding) * sizeof(std::int16_t));
        return pa_stream_write(stream, clip.data(), clip.size() * sizeof(std::int16_t), nullptr, 0,
                               PA_SEEK_RELATIVE_ON_READ) >= 0;
    }

    void silence()
    {
        if (!writeOver({})) {
            failedWrites.fetch_add(1, std::memory_order_relaxed);
            cork(true);
        } else if (!corked) {
            checkEndAfter(0);
        }
    }

    // --- a test build's planted faults ---------------------------------------

    static constexpr pa_usec_t kSplitGapUs = 20'000;
    std::vector<std::int16_t> secondHalf;
    std::uint64_t secondHalfOf = 0;
    pa_time_event* secondHalfTimer = nullptr;

    bool writePlanted(std::span<const std::uint8_t> clip, std::vector<std::int16_t>& converted)
    {
        switch (planted) {
        case PlantedFault::LateWrite:
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            break;
        case PlantedFault::DroppedStart:
            converted.erase(converted.begin(), converted.begin() + std::min<std::ptrdiff_t>(64, std::ssize(converted)));
            break;
        case PlantedFault::Unsigned8:
            // As the player once did: the clip's bytes, nothing after them.
            silentBytes = 0;
            return pa_stream_write(stream, clip.data(), clip.size(), nullptr, 0, PA_SEEK_RELATIVE_ON_READ) >= 0;
        case PlantedFault::SplitClip: {
            const std::size_t half = converted.size() / 2;
            secondHalf.assign(converted.begin() + static_cast<std::ptrdiff_t>(half), converted.end());
            secondHalf.resize(secondHalf.size() + kTailSilence, 0);
            secondHalfOf = clipNumber;
            const auto halfUs = static_cast<pa_usec_t>(half) * 1'000'000U / kClipRate;
            if (secondHalfTimer != nullptr) {
                api->time_free(secondHalfTimer);
            }
            secondHalfTimer =
                pa_context_rttime_new(context, pa_rtclock_now() + halfUs + kSplitGapUs, &Engine::onSecondHalf, this);
            silentBytes = static_cast<std::int64_t>(kTailSilence * sizeof(std::int16_t));
            coveredSamples = converted.size() + kTailSilence;
            return pa_stream_write(stream, converted.data(), half * sizeof(std::int16_t), nullptr, 0,
                                   PA_SEEK_RELATIVE_ON_READ) >= 0;
        }
        case PlantedFault::NoStop:
        case PlantedFault::None:
            break;
        }
        return writeOver(converted);
    }

    static void onSecondHalf(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        api->time_free(event);
        engine->secondHalfTimer = nullptr;
        if (engine->stream != nullptr && engine->secondHalfOf == engine->clipNumber) {
            // Appended where the first half ended, as a writer of two parts would.
            pa_stream_write(engine->stream, engine->secondHalf.data(), engine->secondHalf.size() * sizeof(std::int16_t),
                            nullptr, 0, PA_SEEK_RELATIVE);
        }
    }

    // The clips are unsigned 8-bit, whose silence is 0x80; the stream is
    // signed 16-bit, whose silence is 0, so that whatever the server pads a
    // clip with (PipeWire fills the rest of its last period with zero bytes)
    // is silence and not full negative scale. The conversion is exact: a
    // server's way back to 8 bits gives the clip's bytes again.
    static std::vector<std::int16_t> toSigned16(std::span<const std::uint8_t> clip)
    {
        std::vector<std::int16_t> out(clip.size());
        std::transform(clip.begin(), clip.end(), out.begin(),
                       [](std::uint8_t s) { return static_cast<std::int16_t>((static_cast<int>(s) - 128) * 256); });
        return out;
    }

    void cork(bool on)
    {
        if (corked != on) {
            corked = on;
            forget(pa_stream_cork(stream, on ? 1 : 0, nullptr, nullptr));
        }
    }

    // Once a clip has been played out the stream is corked, so a quiet
    // program feeds nothing and wakes nobody. No drain: pipewire-pulse
    // leaves a stream whose drain was overtaken by a flush and a new clip
    // silent until the next flush, so the end is found from the server's own
    // read position instead.
    void checkEndAfter(pa_usec_t us)
    {
        if (endTimer == nullptr) {
            endTimer = pa_context_rttime_new(context, pa_rtclock_now() + us, &Engine::onEndTimer, this);
        } else {
            pa_context_rttime_restart(context, endTimer, pa_rtclock_now() + us);
        }
    }

    static void onEndTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        if (engine->stream == nullptr || engine->corked) {
            return;
        }
        engine->timingFor = engine->clipNumber;
        pa_operation* op = pa_stream_update_timing_info(engine->stream, &Engine::onTiming, engine);
        if (op == nullptr) {
            engine->checkEndAfter(kEndPollUs);
        }
        forget(op);
    }

    static void onTiming(pa_stream* s, int success, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        if (engine->stream != s || engine->corked || engine->timingFor != engine->clipNumber) {
            return; // stopped, or a newer clip was written after the question: its own timer asks again
        }
        const pa_timing_info* timing = success != 0 ? pa_stream_get_timing_info(s) : nullptr;
        // Read up to the silence written after it, which the server may keep
        // back for good: it takes a stream's samples a whole period at a time.
        const bool playedOut = timing != nullptr && timing->read_index_corrupt == 0 &&
                               timing->write_index_corrupt == 0 &&
                               timing->read_index + engine->silentBytes >= timing->write_index;
        if (!playedOut) {
            engine->checkEndAfter(kEndPollUs);
        } else if (engine->settledFor != engine->clipNumber) {
            // The server has read it all, but what it read may still be on
            // its way through the sink (PipeWire's graph holds a period or
            // more): corking now would drop that. A stream run dry plays
            // silence, so wait out the sink's latency and a margin first.
            engine->settledFor = engine->clipNumber;
            engine->checkEndAfter(timing->sink_usec + kCorkMarginUs);
        } else {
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
                retryLater(); // too soon to try again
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
            retryLater();
            return;
        }
        armTimeout();
    }

    // A cue waiting for the connection is not left until some later cue:
    // the connection is tried again when the interval allows, for as long as
    // the cue is fresh enough to be played.
    bool pendingFresh() const
    {
        const auto lifetimeNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(options.pendingCueLifetime).count();
        return pendingCode != kStopCode && nowNs() - pendingAtNs <= lifetimeNs;
    }

    void retryLater()
    {
        if (!pendingFresh() || retryTimer != nullptr || closing) {
            return;
        }
        const auto retryNs = std::chrono::duration_cast<std::chrono::nanoseconds>(options.retryInterval).count();
        const std::int64_t waitNs = std::max<std::int64_t>(lastAttemptNs + retryNs - nowNs(), 0);
        timeval when{};
        pa_gettimeofday(&when);
        pa_timeval_add(&when, static_cast<pa_usec_t>(waitNs / 1000 + 1));
        retryTimer = api->time_new(api, &when, &Engine::onRetry, this);
    }

    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self)
    {
        auto* engine = static_cast<Engine*>(self);
        api->time_free(event);
        engine->retryTimer = nullptr;
        engine->ensureConnected();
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
        engine->retryLater();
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
            engine->retryLater();
            break;
        default:
            break;
        }
    }

    void openStream()
    {
        const pa_sample_spec format{planted == PlantedFault::Unsigned8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16NE, kClipRate, 1};
        stream = pa_stream_new(context, "cues", &format, nullptr);
        if (stream == nullptr) {
            dropContext();
            return;
        }
        armTimeout();
        pa_stream_set_state_callback(stream, &Engine::onStreamState, this);
        const auto bytes = [&format](std::chrono::milliseconds ms) {
            return static_cast<std::uint32_t>(pa_usec_to_bytes(toUsec(ms), &format));
        };
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = bytes(options.buffer);
        // A prebuffer of one sample: an uncorked stream plays as soon as it
        // holds anything (with the server's own prebuffer, pipewire-pulse
        // left a clip no longer than the buffer unplayed after the stream had
        // been corked). And not none: without a prebuffer pipewire-pulse moves
        // a stream's read position on by a period for every period it has
        // nothing to play, and a clip written while it does so lands behind
        // it and loses its first milliseconds. A prebuffered stream waits
        // where it is until the clip is there.
        attr.prebuf = static_cast<std::uint32_t>(pa_frame_size(&format));
        attr.minreq = bytes(options.refill);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        corked = true;
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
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
        bufferBytes.store(attr != nullptr ? attr->tlength : 0U);
        link.store(Link::Ready);
        if (pendingFresh()) {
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
        if (secondHalfTimer != nullptr) {
            api->time_free(secondHalfTimer);
            secondHalfTimer = nullptr;
        }
        if (endTimer != nullptr) {
            api->time_free(endTimer);
            endTimer = nullptr;
        }
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            pa_stream_disconnect(stream);
        }
        pa_stream_unref(stream);
        stream = nullptr;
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
        e.closing = true;
        if (e.retryTimer != nullptr) {
            e.api->time_free(e.retryTimer);
            e.retryTimer = nullptr;
        }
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
    s.bufferBytes = e.bufferBytes.load();
    s.failedWrites = e.failedWrites.load();
    return s;
}

} // namespace vorantel
