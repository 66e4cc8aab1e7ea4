// The Qt 6 back end, measured with the same rig as the program's player:
// one QAudioSink in push mode, reused for every cue (stopped, its buffer
// size set again so it does not go silent, started, the whole clip written),
// the way a Qt program would play short clips without QSoundEffect. Prints
// the time a request takes on the calling thread, the onset, the clips heard
// and what the sink costs while quiet.
#include "CueSession.h"

#include "support/sound/CueRecording.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using namespace vorantel;
using namespace vorantel::bench;

namespace {

class QtSinkCuePlayer final : public SoundPlayer {
public:
    QtSinkCuePlayer() : clips_(testing::builtInClipSamples())
    {
        QAudioFormat format;
        format.setSampleRate(22050);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::UInt8);
        sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    }

    void play(Cue cue) override
    {
        const std::vector<std::uint8_t>& clip = clips_.at(cue);
        sink_->stop();
        sink_->setBufferSize(static_cast<qsizetype>(clip.size()));
        QIODevice* device = sink_->start();
        if (device != nullptr) {
            device->write(reinterpret_cast<const char*>(clip.data()), static_cast<qint64>(clip.size()));
        }
    }
    void stop() override { sink_->stop(); }
    bool usable() const { return !QMediaDevices::defaultAudioOutput().isNull(); }

private:
    testing::ClipSamples clips_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::PrivatePulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no private PulseAudio server: %s\n", server.error().c_str());
        return 2;
    }
    // Qt 6.4 on Linux reaches the server through libpulse.
    ::setenv("PULSE_SERVER", server.address().c_str(), 1);
    QCoreApplication app(argc, argv);
    QtSinkCuePlayer player;
    if (!player.usable()) {
        std::fprintf(stderr, "Qt sees no audio output\n");
        return 2;
    }
    std::this_thread::sleep_for(300ms);
    const SessionFigures f = playSession(player, server, 120, 5);
    const IdleFigures idle = measureIdle(10);

    std::printf("Qt %s QAudioSink, push mode, reused with its buffer size set before each start()\n", qVersion());
    note("requests, clips heard", std::to_string(f.requests) + ", " + std::to_string(f.heard));
    report("request on the calling thread, median", percentile(f.requestUs, 0.5), "us", 50);
    report("request on the calling thread, p99", percentile(f.requestUs, 0.99), "us", 200);
    report("onset (request to first sample sounding), median", percentile(f.onsetMs, 0.5), "ms", 12);
    report("onset, p99", percentile(f.onsetMs, 0.99), "ms", 25);
    report("clips heard in full (of those with time to end)", static_cast<double>(f.fullClips), "",
           static_cast<double>(f.couldBeFull), false);
    report("clean cut-offs (of all cut-offs)", static_cast<double>(f.cleanCuts), "", static_cast<double>(f.cuts),
           false);
    report("stray sounding samples", static_cast<double>(f.straySamples), "", 0);
    report("idle: wake-ups in 10 s", static_cast<double>(idle.wakeups), "", 5);
    report("idle: CPU in 10 s", idle.cpuMs, "ms", 1);
    return 0;
}
