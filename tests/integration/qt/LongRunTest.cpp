// Two hundred lessons in a row through the real windows, at full speed with
// a test clock and the real cue player on a private sound server, leave
// nothing behind: no window beyond those the first lesson left, no clip
// buffer beyond the one the player sounded last, the resident memory within
// 1 MiB of what it was after the first lesson, and (under LeakSanitizer) no
// leak. Qt's pixmap cache is off, as in the program, so neither the style
// pixmaps of each fresh result window nor their names can pile up.
#include "QuietServer.h"
#include "WindowRig.h"

#include "lesson/Lesson.h"
#include "sound/CueClips.h"
#include "sound/PulseCuePlayer.h"
#include "support/sound/PrivatePulseServer.h"
#include "qt/Appearance.h"

#include <QLabel>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <malloc.h>

#include <mutex>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

constexpr int kLessons = 200;
constexpr long kMiB = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true; // its quarantine holds freed memory on purpose
#else
constexpr bool kAddressSanitizer = false;
#endif

// The clip buffers the player was handed that are still alive (expired ones
// are dropped as new ones come, so the ledger itself stays small).
struct ClipLedger {
    std::mutex mutex;
    std::vector<std::weak_ptr<const std::vector<std::uint8_t>>> handedOut;
    std::size_t count = 0;

    ClipBytes load(Cue cue)
    {
        ClipBytes bytes = loadCueClip(cue);
        std::lock_guard lock(mutex);
        std::erase_if(handedOut, [](const auto& b) { return b.expired(); });
        handedOut.push_back(bytes);
        ++count;
        return bytes;
    }
    std::size_t alive()
    {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(
            std::count_if(handedOut.begin(), handedOut.end(), [](const auto& b) { return !b.expired(); }));
    }
    std::size_t loaded()
    {
        std::lock_guard lock(mutex);
        return count;
    }
};

long heapInUse()
{
    return static_cast<long>(::mallinfo2().uordblks);
}

// What the program holds, without the allocator's spare pages.
long settledResidentBytes()
{
    ::malloc_trim(0);
    return residentBytes();
}

} // namespace

class LongRunTest final : public QObject {
    Q_OBJECT

private slots:
    void twoHundredLessonsLeaveNothingBehind();
};

void LongRunTest::twoHundredLessonsLeaveNothingBehind()
{
    QVERIFY2(pulseAudioInstalled(), "the long run needs pulseaudio (scripts/install-deps test)");
    PrivatePulseServer server;
    QVERIFY2(startQuietly(server), server.error().c_str());
    ClipLedger ledger;
    PulseCuePlayer::Options options;
    options.server = server.address();
    auto player = std::make_unique<PulseCuePlayer>([&ledger](Cue cue) { return ledger.load(cue); }, options);
    QVERIFY(QTest::qWaitFor([&] { return player->link() == PulseCuePlayer::Link::Ready; }, 20000));

    switchOffPixmapCache();
    QElapsedTimer elapsed;
    elapsed.start();
    long afterFirst = 0;
    long heapAfterFirst = 0;
    int windowsAfterFirst = 0;
    {
        WindowRig rig(player.get(), {0.25, 0.5, 0.75, 0.125});
        QWindow* handle = rig.window->windowHandle();
        for (int lesson = 1; lesson <= kLessons; ++lesson) {
            const int mode = (lesson - 1) % 6 + 1;
            rig.start(mode);
            QCOMPARE(rig.lesson().state(), LessonState::Armed);
            // Ten prompt characters typed right, each after one wrong key.
            for (int k = 0; k < 10; ++k) {
                const QString next = rig.text("lblTxt").left(1);
                QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_unknown, QStringLiteral("~"), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_unknown, next, Qt::NoModifier);
            }
            QCOMPARE(rig.lesson().typeCount(), 20);
            QCOMPARE(rig.lesson().correctCount(), 10);

            QString report;
            auto closed = whenModalOpens(QStringLiteral("frmResult"), [&report](QWidget* result) {
                report = result->findChild<QPlainTextEdit*>(QStringLiteral("lblResult"))->toPlainText();
                QTest::mouseClick(result->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
            });
            QCOMPARE(rig.tick(600), 600);
            QVERIFY2(closed->done(), qPrintable(QStringLiteral("lesson %1 showed no result").arg(lesson)));
            QVERIFY(!report.isEmpty()); // ten misses were charged
            QCOMPARE(rig.lesson().state(), LessonState::Over);
            QCOMPARE(QApplication::activeModalWidget(), nullptr);

            if (lesson == 1) {
                afterFirst = settledResidentBytes();
                heapAfterFirst = heapInUse();
                windowsAfterFirst = int(QApplication::topLevelWidgets().size());
            }
        }
        const long atEnd = settledResidentBytes();
        const long heapAtEnd = heapInUse();
        if (kAddressSanitizer) {
            qInfo("%d lessons in %lld ms; %zu clips loaded", kLessons, static_cast<long long>(elapsed.elapsed()),
                  ledger.loaded());
        } else {
            qInfo("%d lessons in %lld ms; resident after the first %.2f MiB, at the end %.2f MiB (%+ld KiB); "
                  "heap in use %+ld KiB; pixmap cache bound %d KiB; %zu clips loaded",
                  kLessons, static_cast<long long>(elapsed.elapsed()), double(afterFirst) / kMiB, double(atEnd) / kMiB,
                  (atEnd - afterFirst) / 1024, (heapAtEnd - heapAfterFirst) / 1024, QPixmapCache::cacheLimit(),
                  ledger.loaded());
        }
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsAfterFirst);
        QCOMPARE(visibleTopLevels(), QStringList{QStringLiteral("frmTyping")});
        if (kAddressSanitizer) {
            qInfo("memory not compared under AddressSanitizer: its quarantine keeps freed blocks and its "
                  "allocator reports no heap figures; LeakSanitizer checks at the exit instead");
        } else {
            QVERIFY2(std::abs(atEnd - afterFirst) <= kMiB,
                     qPrintable(QStringLiteral("resident memory moved by %1 KiB").arg((atEnd - afterFirst) / 1024)));
        }
        // The player still holds the clip it sounded last, and nothing older.
        QVERIFY(ledger.loaded() >= 2U);
        QVERIFY(QTest::qWaitFor([&] { return ledger.alive() <= 1U; }, 20000));
        QCOMPARE(ledger.alive(), std::size_t{1});
    }
    player.reset();
    QCOMPARE(ledger.alive(), std::size_t{0});
    QCOMPARE(int(QApplication::topLevelWidgets().size()) <= windowsAfterFirst, true);
}

VORANTEL_WINDOW_TEST_MAIN(LongRunTest)
#include "LongRunTest.moc"
