/*
 * Captures a sink's monitor through PulseAudio's blocking simple API on a background thread and
 * dates every fragment as it is read. start() opens the stream, launches run() and waits for a
 * first chunk; run() appends samples and chunk ends under mutex_; stop() joins the thread and
 * moves the recording out. The chunk table is what lets timeOfSampleNs() turn a sample index back
 * into a clock time.
 */
#include "MonitorRecorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

namespace vorantel::testing {
namespace {

constexpr std::size_t kMaxChunkBytes = 4096;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

pa_simple* asSimple(void* p)
{
    return static_cast<pa_simple*>(p);
}

} // namespace

std::int64_t Recording::timeOfSampleNs(std::size_t i) const
{
    // Chunk ends are exclusive and ascending, so the first end above i belongs to the chunk
    // holding i: with ends 64 and 128, sample 64 falls in the second. Past the last chunk there is
    // none, and the result stays INT64_MAX.
    auto chunk = std::upper_bound(chunks.begin(), chunks.end(), i,
                                  [](std::size_t index, const Chunk& c) { return index < c.end; });
    std::int64_t best = INT64_MAX;
    // A chunk that was read late only makes its estimate later; the promptest
    // of the next few gives the closest one.
    for (int n = 0; chunk != chunks.end() && n < 40; ++chunk, ++n) {
        // At 22050 Hz a chunk ending 64 samples after i puts sample i 2'902'494 ns before the
        // chunk's arrival.
        const auto after = static_cast<std::int64_t>(chunk->end - i);
        best = std::min(best, chunk->arrivedNs - after * 1'000'000'000 / rate);
    }
    return best;
}

MonitorRecorder::MonitorRecorder(std::string server, std::string source)
    : server_(std::move(server)), source_(std::move(source))
{}

MonitorRecorder::MonitorRecorder(std::string server, std::string source, int rate, std::size_t fragmentBytes,
                                 Format format)
    : server_(std::move(server)), source_(std::move(source)), rate_(rate), format_(format),
      fragmentBytes_(std::clamp<std::size_t>(fragmentBytes, 2, kMaxChunkBytes) & ~std::size_t{1})
{}

MonitorRecorder::~MonitorRecorder()
{
    stop();
}

bool MonitorRecorder::start()
{
    const pa_sample_spec format{format_ == Format::Signed16 ? PA_SAMPLE_S16NE : PA_SAMPLE_U8,
                                static_cast<std::uint32_t>(rate_), 1};
    recording_.rate = rate_;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(fragmentBytes_);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    int err = 0;
    simple_ = pa_simple_new(server_.c_str(), "vorantel-recorder", PA_STREAM_RECORD, source_.c_str(), "monitor", &format,
                            nullptr, &attr, &err);
    if (simple_ == nullptr) {
        error_ = std::string("cannot record: ") + pa_strerror(err);
        return false;
    }
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && !failed_) {
        {
            std::lock_guard lock(mutex_);
            if (!recording_.chunks.empty()) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    error_ = "the monitor delivered nothing";
    stop();
    return false;
}

void MonitorRecorder::run()
{
    std::uint8_t buffer[kMaxChunkBytes];
    const std::size_t size = fragmentBytes_;
    while (!stopping_) {
        int err = 0;
        // Blocks until size bytes are there, so a stop request is noticed only between fragments.
        if (pa_simple_read(asSimple(simple_), buffer, size, &err) < 0) {
            failed_ = true;
            return;
        }
        // Taken before the lock, so that waiting for the mutex does not make the chunk look late.
        const std::int64_t arrived = nowNs();
        std::lock_guard lock(mutex_);
        std::size_t end = 0;
        if (format_ == Format::Signed16) {
            const std::size_t had = recording_.wide.size();
            recording_.wide.resize(had + size / 2);
            std::memcpy(recording_.wide.data() + had, buffer, size / 2 * 2);
            end = recording_.wide.size();
        } else {
            recording_.samples.insert(recording_.samples.end(), buffer, buffer + size);
            end = recording_.samples.size();
        }
        recording_.chunks.push_back({end, arrived});
    }
}

Recording MonitorRecorder::stop()
{
    stopping_ = true;
    if (thread_.joinable()) {
        // run() uses simple_ without a lock; the thread has to end before the stream is freed.
        thread_.join();
    }
    if (simple_ != nullptr) {
        pa_simple_free(asSimple(simple_));
        simple_ = nullptr;
    }
    std::lock_guard lock(mutex_);
    Recording out = std::exchange(recording_, {});
    // The exchange also reset the rate to the default.
    recording_.rate = rate_;
    return out;
}

} // namespace vorantel::testing
