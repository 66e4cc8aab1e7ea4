// The sound server's faults never touch a lesson: killed in the middle of
// one and started again, or missing from the start, every cue request still
// returns at once, the lesson counts and clocks on exactly as before, and
// once the server is back the cues sound again on its null sink.
#include "QuietServer.h"
#include "WindowRig.h"

#include "lesson/Lesson.h"
#include "sound/CueClips.h"
#include "sound/PulseCuePlayer.h"
#include "support/sound/CueRecording.h"
#include "support/sound/MonitorRecorder.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

using Clock = std::chrono::steady_clock;

// Forwards to the real player, counting the requests and timing each.
class TimedPlayer final : public SoundPlayer {
public:
    explicit TimedPlayer(SoundPlayer& real) : real_(real) {}
    void play(Cue cue) override
    {
        timed([&] { real_.play(cue); });
    }
    void stop() override
    {
        timed([&] { real_.stop(); });
    }
    long requests = 0;
    Clock::duration slowest{};

private:
    template <class Call> void timed(Call call)
    {
        const auto begin = Clock::now();
        call();
        slowest = std::max(slowest, Clock::now() - begin);
        ++requests;
    }
    SoundPlayer& real_;
};

// The PID of the pulseaudio whose command line names folder: the test's own.
pid_t serverPid(const std::string& folder)
{
    DIR* proc = ::opendir("/proc");
    pid_t found = -1;
    while (dirent* entry = proc != nullptr ? ::readdir(proc) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        std::ifstream cmdline("/proc/" + std::string(entry->d_name) + "/cmdline");
        const std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (args.rfind("pulseaudio", 0) == 0 && args.find(folder + "/native") != std::string::npos) {
            found = pid;
        }
    }
    if (proc != nullptr) {
        ::closedir(proc);
    }
    return found;
}

// Types n keys, alternating a miss ("~") and the prompt's next character,
// a little apart, running a tick after every second key.
void typeAndTick(WindowRig& rig, int n, int& ticks, std::chrono::milliseconds gap)
{
    QWindow* handle = rig.window->windowHandle();
    for (int i = 0; i < n; ++i) {
        const QString key = i % 2 == 0 ? QStringLiteral("~") : rig.text("lblTxt").left(1);
        QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_unknown, key, Qt::NoModifier);
        if (i % 2 == 1) {
            ticks += rig.tick(1);
        }
        QTest::qWait(int(gap.count()));
    }
}

std::chrono::milliseconds ms(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d);
}

} // namespace

class SoundServerFaultTest final : public QObject {
    Q_OBJECT

private slots:
    void serverKilledMidLessonAndStartedAgain();
    void noServerAtStart();
};

void SoundServerFaultTest::serverKilledMidLessonAndStartedAgain()
{
    QVERIFY2(pulseAudioInstalled(), "needs pulseaudio (scripts/install-deps test)");
    PrivatePulseServer server;
    QVERIFY2(startQuietly(server), server.error().c_str());
    PulseCuePlayer::Options options;
    options.server = server.address();
    PulseCuePlayer player(&loadCueClip, options);
    QVERIFY(QTest::qWaitFor([&] { return player.link() == PulseCuePlayer::Link::Ready; }, 20000));
    TimedPlayer timed(player);

    WindowRig rig(&timed);
    rig.start();
    int ticks = 0;
    typeAndTick(rig, 20, ticks, std::chrono::milliseconds(20));
    const auto startedBefore = player.stats().started;
    QVERIFY(startedBefore > 0);

    // Killed, not asked to stop: no goodbye on the connection.
    const pid_t pid = serverPid(server.folder());
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid, SIGKILL), 0);
    server.stop(); // reaps it
    const long requestsBefore = timed.requests;
    typeAndTick(rig, 60, ticks, std::chrono::milliseconds(10));
    QVERIFY(QTest::qWaitFor([&] { return player.link() == PulseCuePlayer::Link::NoServer; }, 20000));
    typeAndTick(rig, 20, ticks, std::chrono::milliseconds(10));
    const long requestsWhileDown = timed.requests - requestsBefore;

    // Back at the same address; the next cues connect again and sound.
    QVERIFY2(startQuietly(server), server.error().c_str());
    MonitorRecorder recorder(server.address(), PrivatePulseServer::kMonitorName);
    QVERIFY2(recorder.start(), recorder.error().c_str());
    typeAndTick(rig, 16, ticks, std::chrono::milliseconds(250)); // longer than the correct and miss clips
    QTest::qWait(600);
    const Recording recording = recorder.stop();
    const RecordingReading heard = readRecording(recording.samples, builtInClipSamples());
    qInfo("%ld cue requests while the server was down, the slowest of all took %lld ms; %zu clips heard after "
          "its return",
          requestsWhileDown, static_cast<long long>(ms(timed.slowest).count()), heard.clips.size());

    // The lesson never noticed: 116 keys, half of them right, every tick run.
    const Lesson& lesson = rig.lesson();
    QCOMPARE(lesson.typeCount(), 116);
    QCOMPARE(lesson.correctCount(), 58);
    QCOMPARE(lesson.missCount(), 58);
    QCOMPARE(lesson.elapsedTicks(), ticks);
    QCOMPARE(lesson.remainTenths(), 600 - ticks);
    QCOMPARE(lesson.state(), LessonState::Running);
    QCOMPARE(rig.ended->count(), 0);
    // Every judged key asked for its cue (a correct key stops the sounding
    // one first) and none waited for the missing server.
    QCOMPARE(requestsWhileDown, 80 + 40);
    QVERIFY2(timed.slowest < std::chrono::seconds(1), "a cue request waited for the sound server");
    QVERIFY2(heard.clips.size() >= 3U, describe(heard).c_str());
    QVERIFY(player.stats().started > startedBefore);
}

void SoundServerFaultTest::noServerAtStart()
{
    PrivatePulseServer absent; // its folder, with no server behind the address
    PulseCuePlayer::Options options;
    options.server = absent.address();
    PulseCuePlayer player(&loadCueClip, options);
    TimedPlayer timed(player);
    WindowRig rig(&timed);
    rig.start();
    int ticks = 0;
    typeAndTick(rig, 40, ticks, std::chrono::milliseconds(0));
    auto closed = whenModalOpens(QStringLiteral("frmResult"), [](QWidget* result) {
        QTest::mouseClick(result->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    ticks += rig.tick(600);
    QVERIFY(closed->done());
    QCOMPARE(ticks, 600);
    QCOMPARE(rig.lesson().typeCount(), 40);
    QCOMPARE(rig.lesson().correctCount(), 20);
    QCOMPARE(rig.lesson().state(), LessonState::Over);
    QCOMPARE(rig.text("lblMessage"), QStringLiteral("終了!"));
    // Load's cue, Start's, 40 keys (stop and play for the right ones), the end.
    QCOMPARE(timed.requests, 1 + 1 + 60 + 1);
    QVERIFY2(timed.slowest < std::chrono::seconds(1), "a cue request waited for a server that is not there");
    QCOMPARE(player.stats().started, std::uint64_t{0});
    QVERIFY(player.link() != PulseCuePlayer::Link::Ready);
    QCOMPARE(rig.ended->count(), 0);
}

VORANTEL_WINDOW_TEST_MAIN(SoundServerFaultTest)
#include "SoundServerFaultTest.moc"
