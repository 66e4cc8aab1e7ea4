#include "SoundServerFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>

namespace vorantel::testing {
namespace {

constexpr int kMaxSetUps = 5;
constexpr int kMaxRetakes = 2;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::string cueName(Cue cue)
{
    return "cue " + std::to_string(static_cast<int>(cue));
}

void AskingPlayer::play(Cue cue)
{
    log_.push_back({nowNs(), cue});
    player_.play(cue);
}

void AskingPlayer::stop()
{
    log_.push_back({nowNs(), std::nullopt});
    player_.stop();
}

std::vector<Cue> Take::cues() const
{
    std::vector<Cue> out;
    for (const HeardClip& c : reading.clips) {
        out.push_back(c.cue);
    }
    return out;
}

std::vector<Cue> Take::asked() const
{
    std::vector<Cue> out;
    for (const Request& r : requests) {
        if (r.cue) {
            out.push_back(*r.cue);
        }
    }
    return out;
}

std::vector<double> Take::onsetsMs() const
{
    std::vector<double> out;
    if (cues() != asked()) {
        return out;
    }
    std::size_t clip = 0;
    for (const Request& r : requests) {
        if (!r.cue) {
            continue;
        }
        const HeardClip& c = reading.clips[clip++];
        out.push_back(static_cast<double>(recording.timeOfSampleNs(c.start + c.audible) - r.atNs) / 1e6);
    }
    return out;
}

std::string Verdict::report() const
{
    std::string out;
    for (const std::string& f : faults) {
        out += "fault: " + f + "\n";
    }
    for (const std::string& d : dropouts) {
        out += "server: " + d + "\n";
    }
    return out + reading;
}

void SoundServerFixture::SetUp()
{
    ASSERT_TRUE(serverInstalled(GetParam()))
        << "the sound tests need " << serverName(GetParam()) << " (scripts/install-deps test)";
    ASSERT_TRUE(server.start()) << server.error();
}

std::unique_ptr<PulseCuePlayer> SoundServerFixture::connectedPlayer(PulseCuePlayer::ClipSource source)
{
    PulseCuePlayer::Options options;
    options.server = server.address();
    auto player = std::make_unique<PulseCuePlayer>(std::move(source), options);
    EXPECT_TRUE(eventually([&] { return player->link() == PulseCuePlayer::Link::Ready; }))
        << "the player did not connect";
    return player;
}

ReadingSetup SoundServerFixture::readingSetup() const
{
    switch (server.kind()) {
    case ServerKind::PulseAudio:
        return ReadingSetup::exact(); // its null sink renders whatever time passed: it loses no period
    case ServerKind::PipeWire:
    case ServerKind::PipeWire1024:
        break;
    }
    return ReadingSetup::converted(server.rate(), periodSamples());
}

std::size_t SoundServerFixture::periodSamples() const
{
    switch (server.kind()) {
    case ServerKind::PulseAudio:
        return 256;
    case ServerKind::PipeWire:
        return 256; // what the player's own latency asks of a graph at 48000 Hz
    case ServerKind::PipeWire1024:
        return 1024;
    }
    return 0;
}

double SoundServerFixture::onsetBoundMs() const
{
    // PulseAudio's null sink hands its monitor each block as it renders it,
    // a request's clip in the next one; a PipeWire graph starts a clip in
    // the period after the request and hands it on a period later.
    if (server.kind() == ServerKind::PulseAudio) {
        return 5.0;
    }
    return 2.0 * static_cast<double>(periodSamples()) * 1000.0 / server.rate() + 1.0;
}

Take SoundServerFixture::record(const std::function<void(std::vector<Request>&)>& actions,
                                std::chrono::milliseconds tail)
{
    const int rate = server.rate();
    // Fragments of 2.9 ms at the clips' rate, 5.3 ms at 48000 Hz: never a
    // shorter period than the player's own asks of a PipeWire graph.
    const std::size_t fragment = rate == kClipRate ? 128 : 512;
    MonitorRecorder recorder(server.address(), PrivatePulseServer::kMonitorName, rate, fragment,
                             MonitorRecorder::Format::Signed16);
    Take take;
    EXPECT_TRUE(recorder.start()) << recorder.error();
    actions(take.requests);
    std::this_thread::sleep_for(tail);
    take.recording = recorder.stop();
    take.reading = readRecording(take.recording.wide, clips, readingSetup());
    last_ = take;
    return take;
}

Take SoundServerFixture::record(PulseCuePlayer& player, const std::function<void(AskingPlayer&)>& actions,
                                std::chrono::milliseconds tail)
{
    return record(
        [&](std::vector<Request>& log) {
            AskingPlayer asking(player, log);
            actions(asking);
        },
        tail);
}

Verdict SoundServerFixture::verdictOn(const Take& take) const
{
    Verdict v;
    v.reading = describe(take.reading);
    const double periodNs = static_cast<double>(periodSamples()) * 1e9 / server.rate();
    for (const Dropout& d : take.reading.dropouts) {
        const std::string what = cueName(d.cue) + (d.delayed ? " paused for " : " lost ") + std::to_string(d.length) +
                                 " samples at " + std::to_string(d.at);
        // No request in between: from the request for this clip to the
        // silence, nothing else was asked for that could have taken effect
        // before it (a request acts a period or two after it is made). One
        // that could, with the clip going on after the silence, is a clip
        // the player did not cut off.
        const auto silenceNs = take.recording.timeOfSampleNs(d.at);
        const auto actedBy = silenceNs - static_cast<std::int64_t>(2 * periodNs + 5e6);
        // The clip the silence fell in, and the request that asked for it:
        // the last for its cue before it sounded.
        std::size_t sounded = d.at;
        for (const HeardClip& c : take.reading.clips) {
            if (c.cue == d.cue && c.start <= d.at) {
                sounded = c.start + c.audible;
            }
        }
        const auto soundedNs = take.recording.timeOfSampleNs(sounded);
        std::int64_t ownNs = std::numeric_limits<std::int64_t>::min();
        for (const Request& r : take.requests) {
            if (r.cue == d.cue && r.atNs <= soundedNs) {
                ownNs = r.atNs;
            }
        }
        const bool requestNear = std::any_of(take.requests.begin(), take.requests.end(),
                                             [&](const Request& r) { return r.atNs > ownNs && r.atNs <= actedBy; });
        if (requestNear) {
            v.faults.push_back(what + ", though another request came before it");
        } else {
            v.dropouts.push_back(what);
        }
    }
    return v;
}

Verdict SoundServerFixture::judged(const TakeRun& take)
{
    int setUps = 0;
    int retakes = 0;
    while (true) {
        std::optional<Verdict> v = take();
        if (!v) {
            if (++setUps >= kMaxSetUps) {
                Verdict failed;
                failed.faults.push_back("the machine was too slow to set the take up in five attempts");
                return failed;
            }
            continue;
        }
        if (!v->faults.empty() || !v->dropouts.empty()) {
            keep(last_, *v, setUps + retakes + 1);
        }
        if (!v->faults.empty() || v->dropouts.empty()) {
            return *v; // the player's fault, at once; or a clean take
        }
        if (retakes == kMaxRetakes) {
            v->serverUnsettled = true;
            v->faults.push_back("the server lost a period in each of three takes");
            return *v;
        }
        ++retakes;
        for (const std::string& d : v->dropouts) {
            std::cout << "[ RETAKE   ] " << ::testing::UnitTest::GetInstance()->current_test_info()->name() << " on "
                      << serverName(server.kind()) << ", take " << retakes + 1 << ": the server " << d << "\n";
        }
    }
}

void SoundServerFixture::keep(const Take& take, const Verdict& v, int number) const
{
    const char* folder = std::getenv("VORANTEL_SOUND_TAKES");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + std::to_string(number);
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string base = std::string(folder) + "/" + name;
    std::ofstream samples(base + ".s16", std::ios::binary);
    samples.write(reinterpret_cast<const char*>(take.recording.wide.data()),
                  static_cast<std::streamsize>(take.recording.wide.size() * sizeof(std::int16_t)));
    std::ofstream text(base + ".txt");
    text << "rate " << take.recording.rate << "\n" << v.report();
    for (const Request& r : take.requests) {
        text << "request " << r.atNs << " " << (r.cue ? static_cast<int>(*r.cue) : 0) << "\n";
    }
    for (const Recording::Chunk& c : take.recording.chunks) {
        text << "chunk " << c.end << " " << c.arrivedNs << "\n";
    }
}

void SoundServerFixture::requireNothingStray(const Take& take, Verdict& v) const
{
    v.require(take.reading.resumed.empty(), "a clip heard from midway, its attack lost");
    v.require(take.reading.loudStraySamples == 0, "samples louder than any clip (a click)");
    v.require(take.reading.straySamples == 0, "samples no clip explains (a tail after a cut, noise)");
}

void SoundServerFixture::requireOnTime(const Take& take, Verdict& v) const
{
    std::vector<double> onsets = take.onsetsMs();
    if (onsets.empty()) {
        return; // the clips heard are not the cues asked: failed elsewhere
    }
    std::sort(onsets.begin(), onsets.end());
    const double median = onsets[onsets.size() / 2];
    v.require(median <= onsetBoundMs(), "cues late: the median onset " + std::to_string(median) + " ms, more than " +
                                            std::to_string(onsetBoundMs()) + " ms");
}

void SoundServerFixture::requireSigned16Stream(Verdict& v) const
{
    const PrivatePulseServer::PlaybackStreams streams = server.playbackStreams();
    v.require(streams.formats.size() == 1, "one playback stream, not " + std::to_string(streams.formats.size()));
    for (const std::string& f : streams.formats) {
        // Signed 16-bit, whose zero (what a server pads with) is silence; and
        // at the clips' own rate, so a server's converter lies between
        // player and monitor wherever the sink runs at another.
        v.require(f == "s16le 1ch 22050Hz", "a playback stream of " + f + ", not s16le 1ch 22050Hz");
    }
}

bool SoundServerFixture::endsInSilence(const Take& take, std::chrono::milliseconds span) const
{
    const std::vector<std::int16_t>& s = take.recording.wide;
    const auto n = static_cast<std::size_t>(span.count() * server.rate() / 1000);
    return s.size() >= n &&
           std::all_of(s.end() - static_cast<std::ptrdiff_t>(n), s.end(), [](std::int16_t v) { return v == 0; });
}

} // namespace vorantel::testing
