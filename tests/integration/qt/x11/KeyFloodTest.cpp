// Under a real X server, keys sent as XTest events as fast as the server
// takes them reach the main window one judgement per delivered character:
// tens of thousands in one lesson leave the counters equal to the keys
// delivered until they hold at 32767, the tally's sum equal to the misses
// charged, and the window alive and answering the next key on screen.
#include "WindowRig.h"
#include "XvfbTestMain.h"

#include "lesson/Lesson.h"
#include "lesson/MissTally.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

constexpr int kMissCue = 4, kCorrectCue = 6;
constexpr int kHold = 32767;

long countOf(const std::vector<int>& requests, int cue)
{
    return std::count(requests.begin(), requests.end(), cue);
}

long tallySum(const MissTally& tally)
{
    long sum = 0;
    for (int slot = 0; slot < MissTally::kSize; ++slot) {
        sum += tally.at(slot);
    }
    return sum;
}

// The screen's pixels of one control, read back from the X server.
QImage onScreen(const QWidget* control)
{
    const QPoint origin = control->mapTo(control->window(), QPoint(0, 0));
    return control->screen()
        ->grabWindow(control->window()->winId(), origin.x(), origin.y(), control->width(), control->height())
        .toImage();
}

// Floods the focused window from a thread with a connection of its own
// while the test's event loop keeps delivering; returns once the window has
// been delivered a character for every key sent (Shift brings none), or
// after two minutes.
XKeys::FloodResult flood(const std::u32string& cycle, long count, const DeliveredKeys& delivered)
{
    std::atomic<bool> done{false};
    XKeys::FloodResult result;
    const long before = delivered.characters;
    std::thread sender([&] {
        XKeys keys(xvfbDisplay());
        std::vector<XKeys::Stroke> strokes;
        for (const char32_t c : cycle) {
            if (const auto s = keys.strokeFor(c)) {
                strokes.push_back(*s);
            }
        }
        if (strokes.size() == cycle.size()) {
            result = keys.flood(strokes, count);
        }
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 600000);
    sender.join();
    QElapsedTimer drain;
    drain.start();
    const bool caughtUp = QTest::qWaitFor([&] { return delivered.characters - before >= result.sent; }, 120000);
    if (!finished || !caughtUp) {
        qWarning("the flood did not finish or the window did not catch up");
    }
    qInfo("sent %ld keys in %.2f s (%.0f keys/s); the window had them all %lld ms after the last", result.sent,
          result.seconds, result.rate(), static_cast<long long>(drain.elapsed()));
    return result;
}

} // namespace

class KeyFloodTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void floodInOneLessonHoldsAt32767();
    void mixedFloodCountsExactlyAsTheCoreDoes();
    void charactersBeyondTheKeymapAndDeadKeys();

private:
    void focus(WindowRig& rig);
    std::unique_ptr<XKeys> keys_;
};

void KeyFloodTest::initTestCase()
{
    const char* why = nullptr;
    keys_ = openXKeys(&why);
    QVERIFY2(keys_ != nullptr, why);
}

void KeyFloodTest::focus(WindowRig& rig)
{
    QVERIFY(focusAndWait(*keys_, rig.window.get()));
}

void KeyFloodTest::floodInOneLessonHoldsAt32767()
{
    WindowRig rig(nullptr, {0.5});
    rig.start(5); // "4444": "x" never matches a digit, so every key is a miss
    focus(rig);
    const QString prompt = rig.text("lblTxt");
    QVERIFY(prompt.size() >= 2);
    const int expectedSlot = prompt.front().unicode() - MissTally::kFirstCode;
    DeliveredKeys delivered(rig.window.get());

    constexpr long kKeys = 40000;
    const XKeys::FloodResult sent = flood(U"x", kKeys, delivered);
    QCOMPARE(sent.sent, kKeys);
    QCOMPARE(delivered.presses, kKeys);
    QCOMPARE(delivered.characters, kKeys);

    const Lesson& lesson = rig.lesson();
    QCOMPARE(lesson.state(), LessonState::Running); // one lesson throughout
    QCOMPARE(lesson.typeCount(), kHold);
    QCOMPARE(lesson.missCount(), kHold);
    QCOMPARE(lesson.correctCount(), 0);
    QCOMPARE(rig.text("lblTotal"), QStringLiteral("32767"));
    QCOMPARE(rig.text("lblFalse"), QStringLiteral("32767"));
    QCOMPARE(lesson.missTally().at(expectedSlot), kHold);
    QCOMPARE(tallySum(lesson.missTally()), long{lesson.missCount()});
    // Past the hold every key is still judged: one miss cue each.
    QCOMPARE(countOf(rig.fakeSound.requests, kMissCue), kKeys);
    QCOMPARE(rig.text("lblTxt"), prompt);
    QCOMPARE(rig.ended->count(), 0);

    // Responsive: the right key now changes the prompt on the screen.
    QTest::qWait(200); // let the last repaint land
    QLabel* promptLabel = rig.label("lblTxt");
    const QImage before = onScreen(promptLabel);
    QElapsedTimer latency;
    latency.start();
    QVERIFY(keys_->type(std::u32string(1, prompt.front().unicode())));
    QVERIFY(QTest::qWaitFor([&] { return lesson.correctCount() == 1; }, 20000));
    const qint64 judged = latency.elapsed();
    const bool changed = QTest::qWaitFor([&] { return onScreen(promptLabel) != before; }, 20000);
    QVERIFY2(changed, "the prompt on the screen did not change after the flood");
    qInfo("a key after the flood: judged after %lld ms, on screen after %lld ms", static_cast<long long>(judged),
          static_cast<long long>(latency.elapsed()));
    QCOMPARE(lesson.correctCount(), 1);
    QCOMPARE(lesson.typeCount(), kHold);
}

void KeyFloodTest::mixedFloodCountsExactlyAsTheCoreDoes()
{
    // cppWords[0] "int" over and over; the cycle mixes matches, case misses,
    // Shift symbols, Space, Backspace and Enter.
    const std::u32string cycle = U"inXt INT~{|\"\b\rint";
    constexpr long kKeys = 12000;

    // The core fed the same characters directly is the reference.
    FakeDisplay display;
    FakeSound sound;
    FakeShell shell;
    ScriptedRandom random({0.0});
    Lesson reference(display, sound, shell, random);
    reference.load();
    reference.start();
    for (long i = 0; i < kKeys; ++i) {
        reference.keyPress(static_cast<std::int32_t>(cycle[static_cast<std::size_t>(i) % cycle.size()]));
    }

    WindowRig rig;
    rig.start();
    focus(rig);
    DeliveredKeys delivered(rig.window.get());
    const XKeys::FloodResult sent = flood(cycle, kKeys, delivered);
    QCOMPARE(sent.sent, kKeys);
    QCOMPARE(delivered.characters, kKeys); // Shift alone brings no character

    const Lesson& lesson = rig.lesson();
    QCOMPARE(lesson.typeCount(), int(kKeys));
    QCOMPARE(lesson.correctCount(), reference.correctCount());
    QCOMPARE(lesson.missCount(), reference.missCount());
    QCOMPARE(lesson.correctCount() + lesson.missCount(), lesson.typeCount());
    for (int slot = 0; slot < MissTally::kSize; ++slot) {
        QCOMPARE(lesson.missTally().at(slot), reference.missTally().at(slot));
    }
    QCOMPARE(tallySum(lesson.missTally()), long{lesson.missCount()});
    QCOMPARE(rig.text("lblTxt"), QString::fromStdString(display.text(Label::lblTxt)));
    QCOMPARE(rig.text("lblTrue"), QString::number(lesson.correctCount()));
    QCOMPARE(countOf(rig.fakeSound.requests, kCorrectCue), long{lesson.correctCount()});
    QCOMPARE(countOf(rig.fakeSound.requests, kMissCue), long{lesson.missCount()});
}

void KeyFloodTest::charactersBeyondTheKeymapAndDeadKeys()
{
    // Keys the US keymap lacks get keycodes of their own first: a Latin-1
    // letter, a kana, a character outside the BMP (a surrogate pair in Qt's
    // text), a full-width letter, and a dead key followed by a letter.
    struct Case {
        const char* name;
        std::u32string keysyms; // characters to tap
        const char* deadKeysym; // a dead key tapped first, or null
    };
    const Case cases[] = {
        {"e acute", U"\u00e9", nullptr},
        {"hiragana a", U"\u3042", nullptr},
        {"emoji beyond the BMP", U"\U0001F600", nullptr},
        {"full-width a", U"\uff41", nullptr},
        {"dead acute then e", U"e", "dead_acute"},
    };
    for (const Case& c : cases) {
        for (const char32_t k : c.keysyms) {
            QVERIFY(keys_->strokeFor(k).has_value());
        }
    }
    const auto deadAcute = keys_->strokeForKeysym("dead_acute");
    QVERIFY(deadAcute.has_value());
    QTest::qWait(1000); // the window reloads the changed keymap

    WindowRig rig;
    rig.start();
    focus(rig);
    DeliveredKeys delivered(rig.window.get());
    for (const Case& c : cases) {
        const int countBefore = rig.lesson().typeCount();
        const long pressesBefore = delivered.presses;
        const long charactersBefore = delivered.characters;
        int presses = static_cast<int>(c.keysyms.size());
        if (c.deadKeysym != nullptr) {
            keys_->tap(*deadAcute);
            ++presses;
        }
        QVERIFY(keys_->type(c.keysyms));
        QVERIFY2(QTest::qWaitFor([&] { return delivered.presses - pressesBefore >= presses; }, 20000), c.name);
        QTest::qWait(50);
        const QString lastText = delivered.texts.value(int(delivered.texts.size()) - 1);
        // One judgement per character of the delivered text, none for a
        // press with no text.
        QCOMPARE(rig.lesson().typeCount() - countBefore, int(delivered.characters - charactersBefore));
        if (c.deadKeysym == nullptr) {
            QCOMPARE(lastText.toUcs4(), QList<uint>(c.keysyms.begin(), c.keysyms.end()));
            QCOMPARE(rig.lesson().typeCount() - countBefore, 1);
        }
        qInfo("%s: texts %s", c.name, qPrintable(delivered.texts.mid(int(pressesBefore)).join(QStringLiteral("|"))));
    }
    // Nothing matched "int": every key was a miss charged to "i".
    QCOMPARE(rig.lesson().correctCount(), 0);
    QCOMPARE(rig.lesson().missTally().at('i' - MissTally::kFirstCode), rig.lesson().missCount());
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("int"));
    QCOMPARE(rig.ended->count(), 0);
}

VORANTEL_XVFB_TEST_MAIN(KeyFloodTest)
#include "KeyFloodTest.moc"
