#include "CueSoundTakes.h"

#include <algorithm>

namespace vorantel::testing {
namespace {

using Clock = std::chrono::steady_clock;

bool isSubsequence(const std::vector<Cue>& part, const std::vector<Cue>& whole)
{
    auto at = whole.begin();
    for (Cue c : part) {
        at = std::find(at, whole.end(), c);
        if (at == whole.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

// Two requests gap apart while recording; no take (to set up again) when
// the machine was too slow to keep them within limit of each other.
std::optional<Take> pairTaken(SoundServerFixture& f, PulseCuePlayer& player,
                              const std::function<void(AskingPlayer&)>& first,
                              const std::function<void(AskingPlayer&)>& second, std::chrono::milliseconds gap,
                              std::chrono::milliseconds limit)
{
    Clock::duration asked{};
    Take take = f.record(player, [&](AskingPlayer& p) {
        const auto t0 = Clock::now();
        first(p);
        std::this_thread::sleep_for(gap);
        const auto t1 = Clock::now();
        second(p);
        asked = t1 - t0;
    });
    if (asked > limit) {
        return std::nullopt;
    }
    return take;
}

void requireHeard(const Take& t, const std::vector<Cue>& expected, Verdict& v, const std::string& what)
{
    std::string heard;
    for (Cue c : t.cues()) {
        heard += " " + std::to_string(static_cast<int>(c));
    }
    v.require(t.cues() == expected, what + " (heard:" + heard + ")");
}

} // namespace

ClipBytes malformedMissClip(Cue cue)
{
    if (cue == Cue::Miss) {
        return std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(64, 'x'));
    }
    return loadCueClip(cue);
}

std::optional<Verdict> eachCueAlone(SoundServerFixture& f, PulseCuePlayer& player)
{
    const std::vector<Cue> asked = {Cue::ModeSelect, Cue::LessonStart, Cue::Correct, Cue::Miss,
                                    Cue::LessonEnd,  Cue::Correct,     Cue::Miss,    Cue::Correct};
    Verdict streamFormat;
    const Take t = f.record(player, [&](AskingPlayer& p) {
        for (Cue c : asked) {
            p.play(c);
            std::this_thread::sleep_for(650ms); // the longest clip, the end found and a period of 1024
            if (c == Cue::LessonEnd) {
                f.requireSigned16Stream(streamFormat);
            }
        }
    });
    Verdict v = f.verdictOn(t);
    v.faults.insert(v.faults.end(), streamFormat.faults.begin(), streamFormat.faults.end());
    requireHeard(t, asked, v, "every cue heard from its first sample");
    for (const HeardClip& c : t.reading.clips) {
        v.require(c.full, cueName(c.cue) + " at " + std::to_string(c.start) + " heard to its last sample");
    }
    f.requireNothingStray(t, v);
    f.requireOnTime(t, v);
    return v;
}

std::optional<Verdict> lessonLikeRun(SoundServerFixture& f, PulseCuePlayer& player)
{
    // Keys at typing speed and slower: each cue cuts the one before it off
    // (or follows a clip that has just ended), at every phase of the
    // server's period.
    std::vector<Cue> asked;
    std::vector<std::chrono::milliseconds> gaps;
    for (int i = 0; i < 24; ++i) {
        asked.push_back(i % 3 == 2 ? Cue::Miss : Cue::Correct);
        gaps.push_back(std::chrono::milliseconds(60 + (i * 37) % 140));
    }
    asked.back() = Cue::LessonEnd;
    const Take t = f.record(player, [&](AskingPlayer& p) {
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (asked[i] == Cue::Correct) {
                p.stop(); // as the lesson does before every correct-key cue
            }
            p.play(asked[i]);
            std::this_thread::sleep_for(gaps[i]);
        }
    });
    Verdict v = f.verdictOn(t);
    requireHeard(t, asked, v, "every cue heard from its first sample");
    f.requireNothingStray(t, v);
    const auto& clips = t.reading.clips;
    v.require(!clips.empty() && clips.back().full, "the last cue heard to its end");
    for (std::size_t i = 0; i + 1 < clips.size(); ++i) {
        const HeardClip& a = clips[i];
        const HeardClip& b = clips[i + 1];
        // A clip that ended before the next cue: silence between them is right.
        v.require(a.full || b.start + b.audible <= a.end + f.periodSamples(),
                  "the clip after a cut-off follows within one period (clip " + std::to_string(i) + ")");
    }
    f.requireOnTime(t, v);
    return v;
}

std::optional<Verdict> missDuringTicks(SoundServerFixture& f, PulseCuePlayer& player)
{
    // With a period of 21 ms (1024 samples at 48000 Hz) the ticks may start
    // one period after their request and be cut only two later, by when
    // their 41 ms are over: the miss comes after the first period has
    // begun them, and a cut is not required.
    const bool longPeriod = f.server.kind() == ServerKind::PipeWire1024;
    const auto gap = longPeriod ? 25ms : 20ms;
    const std::optional<Take> t = pairTaken(
        f, player, [](AskingPlayer& p) { p.play(Cue::Correct); }, [](AskingPlayer& p) { p.play(Cue::Miss); }, gap,
        gap + 10ms);
    if (!t || t->cues() == std::vector<Cue>{Cue::Miss}) {
        return std::nullopt; // too slow, or the sound thread took both at once: the tick cut before its first sample
    }
    Verdict v = f.verdictOn(*t);
    requireHeard(*t, {Cue::Correct, Cue::Miss}, v, "the ticks, then the buzz");
    if (t->cues().size() != 2) {
        return v;
    }
    const HeardClip& tick = t->reading.clips[0];
    const HeardClip& buzz = t->reading.clips[1];
    v.require(longPeriod || !tick.full, "the ticks were cut off");
    v.require(tick.heard > 0, "the ticks sounded");
    v.require(buzz.full, "the buzz sounded from its first sample to its last");
    const auto slack = static_cast<std::size_t>(16 * f.server.rate() / kClipRate);
    v.require(buzz.start + buzz.audible + slack >= tick.end, "the buzz follows the ticks, it does not sound over them");
    f.requireNothingStray(*t, v);
    return v;
}

std::optional<Verdict> burst(SoundServerFixture& f, PulseCuePlayer& player)
{
    std::vector<Cue> asked;
    for (int i = 0; i < 20; ++i) {
        asked.push_back(kAllCues[static_cast<std::size_t>(i) % std::size(kAllCues)]);
    }
    const Take t = f.record(
        player,
        [&](AskingPlayer& p) {
            for (Cue c : asked) {
                p.play(c);
                std::this_thread::sleep_for(50ms);
            }
        },
        1200ms);
    Verdict v = f.verdictOn(t);
    const std::vector<Cue> heard = t.cues();
    v.require(isSubsequence(heard, asked), "clips sound in the order asked");
    // A cue the sound thread took together with the next one is cut before
    // its first sample; on a loaded machine a few may be.
    v.require(heard.size() >= 16U, "the player keeps up with the burst: " + std::to_string(heard.size()) + " of 20");
    v.require(!heard.empty() && heard.back() == asked.back() && t.reading.clips.back().full,
              "the last cue sounds to its end");
    for (std::size_t i = 0; i + 1 < t.reading.clips.size(); ++i) {
        v.require(!(t.reading.clips[i].full && t.reading.clips[i].cue == Cue::LessonEnd),
                  "a 534 ms clip cannot end within 50 ms");
    }
    f.requireNothingStray(t, v);
    v.require(f.endsInSilence(t, 300ms), "silence after the last clip");
    v.require(eventually([&] {
                  const auto streams = f.server.playbackStreams();
                  return streams.corked == 1 && streams.running == 0;
              }),
              "a quiet player leaves its stream corked");
    return v;
}

std::optional<Verdict> cueWhileConnecting(SoundServerFixture& f)
{
    // As at start-up: the mode cue is asked for right after the player is made.
    std::unique_ptr<PulseCuePlayer> player;
    const Take t = f.record([&](std::vector<Request>& log) {
        PulseCuePlayer::Options options;
        options.server = f.server.address();
        options.pendingCueLifetime = 10s; // what is tested is the hand-over, not the machine's speed
        player = std::make_unique<PulseCuePlayer>(&loadCueClip, options);
        AskingPlayer(*player, log).play(Cue::ModeSelect);
        eventually([&] { return player->stats().started == 1; });
    });
    Verdict v = f.verdictOn(t);
    requireHeard(t, {Cue::ModeSelect}, v, "the start-up cue sounded once connected");
    v.require(!t.reading.clips.empty() && t.reading.clips[0].full, "the start-up cue whole");
    v.require(player->stats().dropped == 0U, "the cue was not dropped");
    f.requireNothingStray(t, v);
    return v;
}

std::optional<Verdict> stopEndsClip(SoundServerFixture& f, PulseCuePlayer& player)
{
    Verdict streamFormat;
    const std::optional<Take> t = pairTaken(
        f, player,
        [&](AskingPlayer& p) {
            p.play(Cue::LessonEnd);
            std::this_thread::sleep_for(50ms);
            f.requireSigned16Stream(streamFormat);
        },
        [](AskingPlayer& p) { p.stop(); }, 50ms, 300ms);
    if (!t) {
        return std::nullopt;
    }
    Verdict v = f.verdictOn(*t);
    v.faults.insert(v.faults.end(), streamFormat.faults.begin(), streamFormat.faults.end());
    requireHeard(*t, {Cue::LessonEnd}, v, "the clip sounded from its first sample");
    v.require(t->cues().size() != 1 || !t->reading.clips[0].full, "stop cut the clip off");
    f.requireNothingStray(*t, v);
    v.require(f.endsInSilence(*t, 400ms), "silence after the stop");
    v.require(eventually([&] { return f.server.playbackStreams().corked == 1; }), "the stream corked after a stop");
    return v;
}

std::optional<Verdict> malformedClip(SoundServerFixture& f, PulseCuePlayer& player)
{
    const std::optional<Take> t = pairTaken(
        f, player, [](AskingPlayer& p) { p.play(Cue::LessonEnd); }, [](AskingPlayer& p) { p.play(Cue::Miss); }, 100ms,
        300ms);
    if (!t) {
        return std::nullopt;
    }
    Verdict v = f.verdictOn(*t);
    requireHeard(*t, {Cue::LessonEnd}, v, "only the well-formed clip sounded");
    v.require(t->cues().size() != 1 || !t->reading.clips[0].full, "the malformed clip cut the sounding one off");
    f.requireNothingStray(*t, v);
    v.require(f.endsInSilence(*t, 400ms), "the malformed image was not played as sound");
    v.require(player.stats().rejected >= 1U, "the malformed clip counted as rejected");
    v.require(player.stats().lastRejection == WaveError::NotRiff, "rejected as no RIFF image");
    return v;
}

std::optional<Verdict> soundAfterServerReturn(SoundServerFixture& f, PulseCuePlayer& player)
{
    Verdict v;
    f.server.stop();
    v.require(eventually([&] { return player.link() == PulseCuePlayer::Link::NoServer; }), "the player saw no server");
    for (Cue c : kAllCues) {
        const auto t0 = Clock::now();
        player.play(c);
        v.require(Clock::now() - t0 < 100ms, "a cue without a server returns at once");
    }
    const auto lastAsked = Clock::now();
    if (!f.server.start()) {
        v.faults.push_back("the server did not start again: " + f.server.error());
        return v;
    }
    // The last of those cues may still be fresh enough to be played once the
    // server is up: let it sound (or go stale) before the recording starts.
    eventually([&] { return player.stats().started >= 1 || Clock::now() - lastAsked > 1500ms; });
    std::this_thread::sleep_for(200ms); // longer than the correct-key ticks, the last cue asked

    const std::vector<Cue> asked(std::begin(kAllCues), std::end(kAllCues));
    const Take t = f.record(
        player,
        [&](AskingPlayer& p) {
            for (Cue c : asked) {
                p.play(c);
                std::this_thread::sleep_for(600ms); // longer than any clip
            }
        },
        200ms);
    Verdict heard = f.verdictOn(t);
    heard.faults.insert(heard.faults.begin(), v.faults.begin(), v.faults.end());
    const std::vector<Cue> cues = t.cues();
    heard.require(cues.size() >= 3U && std::equal(asked.end() - 3, asked.end(), cues.end() - 3),
                  "sound is back within two cues");
    for (const HeardClip& c : t.reading.clips) {
        heard.require(c.full, cueName(c.cue) + " heard whole");
    }
    f.requireNothingStray(t, heard);
    return heard;
}

} // namespace vorantel::testing
