// Records the monitor of a PulseAudio sink on a thread of its own, as 8-bit
// mono at 22050 Hz (or signed 16-bit at another rate), keeping for every
// chunk when it arrived, so a test can tell which clip sounded where and a
// benchmark when it sounded.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorantel::testing {

struct Recording {
    static constexpr int kRate = 22050;
    int rate = kRate;
    struct Chunk {
        std::size_t end = 0;        // index just past the chunk's last sample
        std::int64_t arrivedNs = 0; // steady-clock time the chunk was read
    };
    std::vector<std::uint8_t> samples; // unsigned 8-bit recordings
    std::vector<std::int16_t> wide;    // signed 16-bit ones
    std::vector<Chunk> chunks;

    // The steady-clock time (ns) at which sample i reached the recorder,
    // estimated from the promptest arrival among the chunks from i onwards.
    std::int64_t timeOfSampleNs(std::size_t i) const;
};

class MonitorRecorder {
public:
    enum class Format { Unsigned8, Signed16 };

    MonitorRecorder(std::string server, std::string source);
    // At another rate and format, read in fragments of fragmentBytes (a
    // PipeWire graph runs no longer a period than its promptest client asks
    // for).
    MonitorRecorder(std::string server, std::string source, int rate, std::size_t fragmentBytes,
                    Format format = Format::Unsigned8);
    ~MonitorRecorder();

    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Connects and returns once the first chunk has arrived; false when the
    // server cannot be recorded (the reason in error()).
    bool start();
    // Ends the recording and hands it over.
    Recording stop();
    const std::string& error() const { return error_; }

private:
    void run();

    std::string server_;
    std::string source_;
    std::string error_;
    int rate_ = Recording::kRate;
    Format format_ = Format::Unsigned8;
    std::size_t fragmentBytes_ = 64; // about 2.9 ms at 22050 Hz: arrival times stay fine-grained
    void* simple_ = nullptr;         // pa_simple, kept out of this header
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    Recording recording_;
};

} // namespace vorantel::testing
