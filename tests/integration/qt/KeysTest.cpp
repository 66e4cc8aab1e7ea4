// Typed keys reach the lesson's key handler through the window's real key
// events exactly when the window itself holds the keyboard: one judgement
// per character the game counts, none for keys without text or whose text is
// no such character (Delete, Ctrl+Space), for keys a focused control let
// pass, or for input-method text. Which characters count, and how each is
// judged, is the core's table (KeyJudging).
#include "WindowRig.h"

#include "lesson/MissTally.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace vorantel;
using vorantel::testing::DeliveredKeys;
using vorantel::testing::pressKey;
using vorantel::testing::typeKeys;
using vorantel::testing::whenModalOpens;
using vorantel::testing::WindowRig;

namespace {

// Numbers of the sound cues as the fake sound lists them in requests. Choosing a mode, the choice
// made at start-up included, adds kSelect, starting a lesson adds kStart, and a judged key adds
// kCorrect or kMiss. An expected list therefore begins with the kSelect of start-up.
constexpr int kSelect = 1, kStart = 5, kMiss = 4, kCorrect = 6, kStop = 0;

// Turns a character into its place in the miss tally by subtracting the first code the tally
// covers, so 'n' lies five slots after 'i'. Nothing is checked here: c has to be a character the
// tally covers, or the slot falls outside 0 to kSize - 1.
int slotOf(char c)
{
    return c - MissTally::kFirstCode;
}

// Starts a lesson with Space on the focused Start button, in mode index.
void startLesson(WindowRig& rig, int mode = 1)
{
    // Mode 1 is already checked when the window opens, so it needs no click. A click on another
    // option adds a second kSelect to the cue list, and it has to come before the start, which
    // disables the options.
    if (mode != 1) {
        QTest::mouseClick(rig.option(mode), Qt::LeftButton);
    }
    // A click on an option may have moved the focus, and Qt hands a key sent to the window's
    // handle to whichever widget holds it. Without this line Space could act on the option instead
    // of pressing Start.
    rig.button("cmdStart")->setFocus();
    pressKey(rig.handle(), Qt::Key_Space, QStringLiteral(" "));
}

} // namespace

// Every test builds its own WindowRig, so no lesson, cue list or focus carries over from one to
// the next. A slot ending in _data fills the table for the test of the same name, which then runs
// once per row and reads its columns with QFETCH.
class KeysTest final : public QObject {
    Q_OBJECT

private slots:
    void startUpSelectsCppWithOneCue();
    void startDisablesEverythingAndTheWindowTakesTheKeys();
    void lessonTypedThroughWindowEvents_data();
    void lessonTypedThroughWindowEvents();
    void keysWithoutTextAreNotJudged();
    void charactersTheGameDoesNotCountAreNotJudged_data();
    void charactersTheGameDoesNotCountAreNotJudged();
    void heldKeyIsJudgedOncePerRepeat();
    void inputMethodTextIsNotJudged();
    void keyAtAFocusedControlIsNotJudged_data();
    void keyAtAFocusedControlIsNotJudged();
    void enterOnTheFocusedStartButtonStarts();
    void clickingAnOptionChoosesItsModeWithTheCue();
    void arrowKeysInTheGroupChooseTheMode_data();
    void arrowKeysInTheGroupChooseTheMode();
    void placeNameModeShowsTheJapaneseLine();
};

void KeysTest::startUpSelectsCppWithOneCue()
{
    WindowRig rig;
    // The window has asked for the cue by the time the rig is ready. Comparing the whole list also
    // catches a second kSelect, for instance one caused by setting the options up.
    QCOMPARE(rig.fakeSound.requests, std::vector<int>{kSelect});
    QCOMPARE(rig.window->lesson().gameMode(), "cpp");
    QVERIFY(rig.option(1)->isChecked());
    for (int index = 2; index <= 6; ++index) {
        QVERIFY(!rig.option(index)->isChecked());
    }
    // The tests that press Enter or Space straight after opening the window rely on this focus.
    QCOMPARE(QApplication::focusWidget(), rig.button("cmdStart"));
    QVERIFY(!rig.clock()->isActive());
    QVERIFY(rig.button("cmdStart")->isEnabled() && rig.button("cmdEnd")->isEnabled());
    for (int index = 1; index <= 6; ++index) {
        QVERIFY(rig.option(index)->isEnabled());
    }
    QCOMPARE(rig.text("lblTxt"), QString());
    QCOMPARE(rig.text("lblTime"), QStringLiteral("60"));
    QCOMPARE(rig.text("lblTotal"), QStringLiteral("0"));
    QCOMPARE(rig.window->lesson().state(), LessonState::Idle);
}

void KeysTest::startDisablesEverythingAndTheWindowTakesTheKeys()
{
    // With no draws given, the rig's lesson begins with "int"; the prompts expected here and in
    // the other tests that use a plain rig follow from that.
    WindowRig rig;
    startLesson(rig);
    // Start only arms the lesson. The state becomes Running, and the clock starts, with the first
    // judged key further down.
    QCOMPARE(rig.window->lesson().state(), LessonState::Armed);
    QCOMPARE(rig.fakeSound.requests, (std::vector<int>{kSelect, kStart}));
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("int"));
    // Disabling the controls is what frees the keyboard: a disabled widget cannot keep the focus,
    // so keys go to the window and not to a button.
    QVERIFY(!rig.button("cmdStart")->isEnabled() && !rig.button("cmdEnd")->isEnabled());
    for (int index = 1; index <= 6; ++index) {
        QVERIFY(!rig.option(index)->isEnabled());
    }
    QCOMPARE(rig.window->focusWidget(), rig.window.get()); // the window itself holds the keyboard
    QVERIFY(!rig.clock()->isActive());                     // the clock waits for the first key

    typeKeys(rig.handle(), QStringLiteral("i"));
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("nt"));
    QCOMPARE(rig.text("lblTotal"), QStringLiteral("1"));
    QVERIFY(rig.clock()->isActive());
    QCOMPARE(rig.window->lesson().state(), LessonState::Running);
}

// Each row gives a mode, the scripted random draws and the keys to type, then the state expected
// after the last key. The total is not a column, since the test takes it from the number of keys.
void KeysTest::lessonTypedThroughWindowEvents_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<std::vector<double>>("draws");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("prompt"); // what is left to type afterwards
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("misses");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("charged"); // tally slots with one miss each

    // cppWords[21] is "MFC", faceWords[23] "p(.. )", faceWords[1] `(-.-)y-""`.
    QTest::newRow("capitals with Shift") << 1 << std::vector<double>{21.5 / 33} << "MFC"
                                         << "MFC" << 3 << 0 << "" << QList<int>{};
    // The draw aims at the middle of an entry: 23.5 / 25 of a 25-entry table is position 23.5,
    // which is entry 23, so floating-point rounding cannot tip it into a neighbour. The prompt is
    // the full word again because finishing a word brings up the next one, here the same.
    QTest::newRow("Space in p(.. )") << 2 << std::vector<double>{23.5 / 25} << "p(.. )"
                                     << "p(.. )" << 6 << 0 << "" << QList<int>{};
    QTest::newRow("double quotes") << 2 << std::vector<double>{1.5 / 25} << "(-.-)y-\"\""
                                   << "(-.-)y-\"\"" << 9 << 0 << "" << QList<int>{};
    // rnd2: two draws past the length 2 give "A", "{" and "|".
    QTest::newRow("symbols { and |") << 4 << std::vector<double>{2.0 / 7, 0.0, 58.0 / 59, 0.995} << "A{|"
                                     << "||||||||" << 3 << 0 << "" << QList<int>{};
    // Both misses are charged to 'i', the character that was due, and not to the keys pressed. A
    // miss leaves the prompt as it was, so the 'i' that follows is correct and "nt" remains: three
    // keys, one correct, two misses.
    QTest::newRow("Backspace and Enter are misses") << 1 << std::vector<double>{0.0} << "\b\ri"
                                                    << "nt" << 1 << 2 << "" << QList<int>{slotOf('i'), slotOf('i')};
}

void KeysTest::lessonTypedThroughWindowEvents()
{
    QFETCH(int, mode);
    QFETCH(std::vector<double>, draws);
    QFETCH(QString, keys);
    QFETCH(QString, prompt);
    QFETCH(int, correct);
    QFETCH(int, misses);
    QFETCH(QString, message);
    QFETCH(QList<int>, charged);

    // The draws have to be in place before the lesson starts, because starting it picks the first
    // prompt.
    WindowRig rig(draws);
    startLesson(rig, mode);
    typeKeys(rig.handle(), keys);

    const Lesson& lesson = rig.window->lesson();
    QCOMPARE(rig.text("lblTxt"), prompt);
    QCOMPARE(lesson.typeCount(), int(keys.toUcs4().size())); // Shift itself is no key
    QCOMPARE(rig.text("lblTotal"), QString::number(keys.toUcs4().size()));
    QCOMPARE(rig.text("lblTrue"), QString::number(correct));
    QCOMPARE(rig.text("lblFalse"), QString::number(misses));
    QCOMPARE(rig.text("lblMessage"), message);
    // The expected tally is built with the same charge() the game's tally offers, once per listed
    // slot, so a slot listed twice stands for two misses.
    MissTally expected;
    for (const int slot : charged) {
        expected.charge(slot);
    }
    // All slots are compared, not just the charged ones, so a miss booked to the wrong character
    // fails the test even when the total is right.
    for (int slot = 0; slot < MissTally::kSize; ++slot) {
        QCOMPARE(lesson.missTally().at(slot), expected.at(slot));
    }
    // The cues are counted by kind rather than compared as a list, because a mode other than 1
    // brings an extra kSelect before the lesson.
    const auto cues = rig.fakeSound.requests;
    QCOMPARE(std::count(cues.begin(), cues.end(), kCorrect), correct);
    QCOMPARE(std::count(cues.begin(), cues.end(), kMiss), misses);
}

void KeysTest::keysWithoutTextAreNotJudged()
{
    WindowRig rig;
    startLesson(rig);
    // One correct key first puts the lesson in the Running state, so the counts below start from
    // 1, and 'n' is the character due.
    typeKeys(rig.handle(), QStringLiteral("i"));
    // Created after the first 'i', so that key is not in its count.
    DeliveredKeys delivered(rig.window.get());
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Left, Qt::Key_F1, Qt::Key_F5, Qt::Key_Home}) {
        pressKey(rig.handle(), key);
    }
    // Alt with a letter is a command even though X gives it the letter.
    pressKey(rig.handle(), Qt::Key_N, QStringLiteral("n"), Qt::AltModifier);
    pressKey(rig.handle(), Qt::Key_N, QStringLiteral("n"), Qt::MetaModifier);
    // Six keys without text, then Alt with n and the logo key with n make 6 + 2 + 2 = 10 presses.
    // Without this check the test would also pass if the keys had never arrived.
    QCOMPARE(delivered.presses, 10L); // all of them reached the window (Alt and the logo key are presses too)
    QCOMPARE(rig.window->lesson().typeCount(), 1);
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("nt"));
    QCOMPARE(rig.text("lblFalse"), QStringLiteral("0"));
    // Ctrl with a letter is its control code: a key, and a miss.
    pressKey(rig.handle(), Qt::Key_N, QStringLiteral("\x0e"), Qt::ControlModifier);
    // The count goes from 1 to 2 with this single chord: the Ctrl press itself has no text and is
    // not judged, only the control code that comes with N.
    QCOMPARE(rig.window->lesson().typeCount(), 2);
    QCOMPARE(rig.text("lblFalse"), QStringLiteral("1"));
}

void KeysTest::charactersTheGameDoesNotCountAreNotJudged_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << QStringLiteral("\x7f") << 0;
    // The text is one character with code 0, not an empty string, so the row tests a character
    // that does not count and not a key without text.
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << QString(QChar(0)) << ctrl;
}

void KeysTest::charactersTheGameDoesNotCountAreNotJudged()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    WindowRig rig;
    startLesson(rig);
    DeliveredKeys delivered(rig.window.get());
    pressKey(rig.handle(), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    // Shows that the key arrived with its text. The zero counts below then mean that it was passed
    // over, not that it was lost on the way.
    QVERIFY2(delivered.texts.contains(text), "the key and its text reached the window");
    QCOMPARE(rig.window->lesson().typeCount(), 0);
    QCOMPARE(rig.text("lblTotal"), QStringLiteral("0"));
    QCOMPARE(rig.text("lblFalse"), QStringLiteral("0"));
    QCOMPARE(rig.text("lblMessage"), QString());
    QCOMPARE(rig.fakeSound.requests, (std::vector<int>{kSelect, kStart})); // no miss cue
    // A key that is not judged does not start the clock either; the lesson still waits for its
    // first key.
    QVERIFY(!rig.clock()->isActive());
    // The window had the key: the next one is judged.
    typeKeys(rig.handle(), QStringLiteral("i"));
    QCOMPARE(rig.window->lesson().typeCount(), 1);
    QCOMPARE(rig.window->lesson().correctCount(), 1);
}

// The first press matches the 'i' of "int" and moves the prompt on to 'n'. The two repeats are
// then judged against 'n' and miss, which gives three keys, one correct and two misses charged to
// 'n'. The release adds nothing.
void KeysTest::heldKeyIsJudgedOncePerRepeat()
{
    WindowRig rig;
    startLesson(rig);
    // The last argument marks a press as an auto-repeat: false for the real press, true for the
    // two that follow while the key is held.
    QTest::simulateEvent(rig.handle(), true, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"), false);
    QTest::simulateEvent(rig.handle(), true, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"), true);
    QTest::simulateEvent(rig.handle(), true, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"), true);
    QTest::simulateEvent(rig.handle(), false, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"), false);
    QCOMPARE(rig.window->lesson().typeCount(), 3);
    QCOMPARE(rig.window->lesson().correctCount(), 1);
    QCOMPARE(rig.window->lesson().missTally().at(slotOf('n')), 2);
}

void KeysTest::inputMethodTextIsNotJudged()
{
    WindowRig rig;
    startLesson(rig);
    // With this attribute off, Qt does not offer the window to an input method. The events below
    // are sent to it directly, to show that even text which does arrive is left alone.
    QVERIFY(!rig.window->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent composing(QStringLiteral("い"), {});
    QApplication::sendEvent(rig.window.get(), &composing);
    QInputMethodEvent commit;
    // The committed text is exactly the prompt, so judging it would change both the count and the
    // prompt and could not go unnoticed.
    commit.setCommitString(QStringLiteral("int"));
    QApplication::sendEvent(rig.window.get(), &commit);
    QCOMPARE(rig.window->lesson().typeCount(), 0);
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("int"));
    QVERIFY(!rig.clock()->isActive());
}

void KeysTest::keyAtAFocusedControlIsNotJudged_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("cmdStart") << "cmdStart";
    QTest::newRow("cmdEnd") << "cmdEnd";
    QTest::newRow("optMode3") << "optMode3";
}

void KeysTest::keyAtAFocusedControlIsNotJudged()
{
    // Esc reaching the key handler asks whether to quit even outside a
    // lesson, so a judged Esc shows as a question box. A focused button or
    // option ignores Esc and Qt passes it up to the window.
    QFETCH(QString, control);
    WindowRig rig;
    auto* focus = rig.window->findChild<QWidget*>(control);
    focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), focus);
    // The watcher is set before the keys are pressed, and its callback closes the box, so a
    // question that did appear would not stay open and hold up the test.
    auto asked = whenModalOpens(
        QStringLiteral("quitQuestion"), [](QWidget* box) { box->close(); }, 300, false);
    DeliveredKeys atControl(focus);
    pressKey(rig.handle(), Qt::Key_Escape, QStringLiteral("\x1b"));
    typeKeys(rig.handle(), QStringLiteral("q"));
    // Proves that the keys went to the focused control first; otherwise the missing question box
    // would say nothing about how the window treats keys passed up to it.
    QCOMPARE(atControl.presses, 2L); // both keys were the control's
    // Keeps the event loop running for a while, so a box that opens late is still noticed.
    QTest::qWait(600);
    QVERIFY2(!asked->done(), "a key at a focused control reached the key handler");
    QCOMPARE(rig.ended->count(), 0);
    QCOMPARE(rig.window->lesson().state(), LessonState::Idle);

    // The same Esc with every control disabled does reach it.
    startLesson(rig);
    // This has to be set up before Esc is sent: the check straight after the key expects the box
    // to have been opened and closed within the key press.
    auto askedInLesson = whenModalOpens(QStringLiteral("quitQuestion"), [](QWidget* box) { box->close(); });
    pressKey(rig.handle(), Qt::Key_Escape, QStringLiteral("\x1b"));
    QVERIFY(askedInLesson->done());
}

void KeysTest::enterOnTheFocusedStartButtonStarts()
{
    WindowRig rig;
    // No setFocus is needed, since Start holds the focus from the beginning. The key that starts
    // the lesson must not be judged as its first character as well, hence the type count of 0.
    pressKey(rig.handle(), Qt::Key_Return, QStringLiteral("\r"));
    QCOMPARE(rig.window->lesson().state(), LessonState::Armed);
    QCOMPARE(rig.window->lesson().typeCount(), 0);
}

void KeysTest::clickingAnOptionChoosesItsModeWithTheCue()
{
    WindowRig rig;
    QTest::mouseClick(rig.option(5), Qt::LeftButton);
    QCOMPARE(rig.window->lesson().gameMode(), "number");
    QVERIFY(rig.option(5)->isChecked() && !rig.option(1)->isChecked());
    // One cue from start-up and one from the click. Unchecking option 1 must not add a third.
    QCOMPARE(rig.fakeSound.requests, (std::vector<int>{kSelect, kSelect}));
}

void KeysTest::arrowKeysInTheGroupChooseTheMode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("mode");
    // The options stand in two columns: from option 1, Right leads to option 2 beside it and Down
    // to option 3 below it.
    QTest::newRow("Right") << int(Qt::Key_Right) << 2 << "face";
    QTest::newRow("Down") << int(Qt::Key_Down) << 3 << "rnd1";
}

void KeysTest::arrowKeysInTheGroupChooseTheMode()
{
    QFETCH(int, key);
    QFETCH(int, index);
    QFETCH(QString, mode);
    WindowRig rig;
    rig.option(1)->setFocus();
    pressKey(rig.handle(), Qt::Key(key));
    // The arrow moves the focus and checks the option in one step, and the mode and the cue follow
    // as they do for a click.
    QCOMPARE(QApplication::focusWidget(), rig.option(index));
    QVERIFY(rig.option(index)->isChecked());
    QCOMPARE(QString::fromUtf8(rig.window->lesson().gameMode().data()), mode);
    QCOMPARE(rig.fakeSound.requests, (std::vector<int>{kSelect, kSelect}));
}

void KeysTest::placeNameModeShowsTheJapaneseLine()
{
    // A draw of 0.0 picks the first entry of the place table. The player types its Latin spelling
    // from lblTxt, while lblJpn shows the name, its reading and the prefecture.
    WindowRig rig({0.0});
    startLesson(rig, 6);
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("oshamannbe"));
    QCOMPARE(rig.text("lblJpn"), QStringLiteral("長万部（おしゃまんべ）：北海道"));
}

// The moc output is included after this because the Q_OBJECT class is defined in this source file
// and not in a header; without it the class's meta-object code would be missing at link time.
VORANTEL_WINDOW_TEST_MAIN(KeysTest)
#include "KeysTest.moc"
