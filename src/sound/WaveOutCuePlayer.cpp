#include "WaveOutCuePlayer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vorantel {
namespace {

// The clips' own format; a clip at another rate reopens the device.
constexpr std::uint32_t kClipRate = 22050;

WAVEFORMATEX pcmFormat(std::uint32_t rate)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = rate;
    format.nAvgBytesPerSec = rate * 2;
    format.nBlockAlign = 2;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

} // namespace

WaveOutCuePlayer::WaveOutCuePlayer(ClipSource clips) : WaveOutCuePlayer(std::move(clips), Options{}) {}

WaveOutCuePlayer::WaveOutCuePlayer(ClipSource clips, Options options)
    : clips_(std::move(clips)), options_(options)
{
    // Opened now, not at the first cue: under Wine opening takes some 70 ms
    // (its sound driver connects to the server), which the first cue would
    // otherwise wait for, on the caller's thread.
    openDevice(kClipRate);
}

WaveOutCuePlayer::~WaveOutCuePlayer()
{
    closeDevice();
}

std::size_t WaveOutCuePlayer::trailingSilence() const
{
    return static_cast<std::size_t>(options_.trailingSilence.count()) * rate_ / 1000;
}

bool WaveOutCuePlayer::openDevice(std::uint32_t rate)
{
    WAVEFORMATEX format = pcmFormat(rate);
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        return false;
    }
    device_ = device;
    rate_ = rate;
    return true;
}

void WaveOutCuePlayer::closeDevice()
{
    if (device_ == nullptr) {
        return;
    }
    waveOutReset(device_);
    if (soundData_ != nullptr) {
        release(*soundData_);
    }
    for (auto& playing : retired_) {
        release(*playing);
    }
    waveOutClose(device_);
    device_ = nullptr;
    // Closed: the device reads nothing any more.
    soundData_.reset();
    retired_.clear();
}

bool WaveOutCuePlayer::start(Playing& playing)
{
    const std::size_t bytes = playing.samples.size() * sizeof(std::int16_t);
    if (bytes > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    WAVEHDR& header = playing.header;
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(playing.samples.data());
    header.dwBufferLength = static_cast<DWORD>(bytes);
    if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
        return false;
    }
    playing.prepared = true;
    if (waveOutWrite(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
        release(playing);
        return false;
    }
    return true;
}

bool WaveOutCuePlayer::release(Playing& playing)
{
    if (!playing.prepared) {
        return true;
    }
    if (waveOutUnprepareHeader(device_, &playing.header, sizeof playing.header) != MMSYSERR_NOERROR) {
        return false;
    }
    playing.prepared = false;
    return true;
}

bool WaveOutCuePlayer::openAt(std::uint32_t rate)
{
    if (device_ == nullptr) {
        return false; // none at start-up: none for this program
    }
    if (rate == rate_) {
        return true;
    }
    const std::uint32_t previous = rate_;
    closeDevice();
    if (openDevice(rate)) {
        return true;
    }
    openDevice(previous); // this clip stays silent, the next ones play
    return false;
}

void WaveOutCuePlayer::retire(std::unique_ptr<Playing> playing)
{
    if (playing != nullptr && !release(*playing)) {
        retired_.push_back(std::move(playing));
    }
    std::erase_if(retired_, [this](const std::unique_ptr<Playing>& p) { return release(*p); });
}

void WaveOutCuePlayer::play(Cue cue)
{
    auto next = std::make_unique<Playing>();
    next->image = clips_(cue);
    if (next->image == nullptr) {
        next->image = std::make_shared<const std::vector<std::uint8_t>>();
    }
    const WaveReadResult wave = readWave(*next->image);
    if (!wave.ok()) {
        ++stats_.malformed;
        stats_.lastMalformation = wave.error;
        stop();
        return;
    }
    if (!openAt(wave.clip.sampleRate)) {
        ++stats_.failed;
        return;
    }
    next->samples.reserve(wave.clip.samples.size() + trailingSilence());
    for (std::uint8_t b : wave.clip.samples) {
        next->samples.push_back(static_cast<std::int16_t>((b - 128) * 256));
    }
    next->samples.resize(next->samples.size() + trailingSilence(), 0);
    // Ends the clip that sounds: the device hands its buffer back.
    waveOutReset(device_);
    if (!start(*next)) {
        ++stats_.failed;
        return;
    }
    ++stats_.started;
    // Only now, with the new clip started, may the last one go.
    retire(std::exchange(soundData_, std::move(next)));
}

void WaveOutCuePlayer::stop()
{
    if (device_ != nullptr) {
        playSilence();
    }
}

void WaveOutCuePlayer::playSilence()
{
    auto silence = std::make_unique<Playing>();
    silence->samples.assign(trailingSilence(), 0);
    waveOutReset(device_);
    if (start(*silence)) {
        retire(std::exchange(soundData_, std::move(silence)));
    } else {
        retire(std::exchange(soundData_, nullptr));
    }
}

} // namespace vorantel
