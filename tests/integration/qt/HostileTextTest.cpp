// Whatever text a key event or an input method brings, the main window
// hands the key handler exactly one call per character of a key press's text
// that the game counts (as the core's table has it) while it holds the
// keyboard, none for a press without text, a release or any input-method
// text, and never crashes: broken UTF-16, controls, combining marks, dead
// keys, pastes and an Esc in the middle of a text.
#include "WindowRig.h"

#include "lesson/Lesson.h"
#include "lesson/MissTally.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

QString units(std::initializer_list<char16_t> codes)
{
    QString text;
    for (const char16_t c : codes) {
        text.append(QChar(c));
    }
    return text;
}

void press(WindowRig& rig, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, rig.window->windowHandle(), key, text, modifiers);
}

} // namespace

class HostileTextTest final : public QObject {
    Q_OBJECT

private slots:
    void oneJudgementPerCharacter_data();
    void oneJudgementPerCharacter();
    void escInsideATextAsksOnce_data();
    void escInsideATextAsksOnce();
    void releasesAndBarePressesAreNotJudged();
    void altAloneLeavesTheKeyboardWithTheLesson();
    void inputMethodNeverReachesTheKeyHandler_data();
    void inputMethodNeverReachesTheKeyHandler();
};

void HostileTextTest::oneJudgementPerCharacter_data()
{
    // The prompt is "int" (cppWords[0]); keys are the calls the handler got.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("correct");

    // Which characters count, and how each is judged, is the core's table
    // (KeyJudging); these rows prove the window hands it the event's text as
    // it came, broken UTF-16 and all, and judges every character it counts.
    QTest::newRow("lone high surrogate") << int(Qt::Key_unknown) << units({0xD800}) << 0 << 0;
    QTest::newRow("high surrogate before the match") << int(Qt::Key_unknown) << units({0xD800, u'i'}) << 1 << 1;
    QTest::newRow("DEL") << int(Qt::Key_Delete) << units({0x007F}) << 0 << 0;
    QTest::newRow("NUL between two matches") << int(Qt::Key_unknown) << units({u'i', 0x0000, u'n'}) << 2 << 2;
    QTest::newRow("Ctrl+I gives a tab") << int(Qt::Key_I) << units({0x0009}) << 1 << 0;
    QTest::newRow("i with a combining acute") << int(Qt::Key_I) << units({u'i', 0x0301}) << 2 << 1;
    QTest::newRow("dead acute with its spacing accent") << int(Qt::Key_Dead_Acute) << units({0x00B4}) << 1 << 0;
    QString paste;
    for (int i = 0; i < 2000; ++i) {
        paste += QStringLiteral("int");
    }
    QTest::newRow("6000 characters in one event") << int(Qt::Key_unknown) << paste << 6000 << 6000;
}

void HostileTextTest::oneJudgementPerCharacter()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, keys);
    QFETCH(int, correct);
    WindowRig rig;
    rig.start();
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("int"));
    DeliveredKeys delivered(rig.window.get());
    press(rig, Qt::Key(key), text);
    QCOMPARE(delivered.presses, 1L); // the window had the event, whatever it made of it

    const Lesson& lesson = rig.lesson();
    QCOMPARE(lesson.typeCount(), keys);
    QCOMPARE(lesson.correctCount(), correct);
    QCOMPARE(lesson.missCount(), keys - correct);
    QCOMPARE(rig.text("lblTotal"), QString::number(keys));
    long charged = 0;
    for (int slot = 0; slot < MissTally::kSize; ++slot) {
        charged += lesson.missTally().at(slot);
    }
    QCOMPARE(charged, long{lesson.missCount()});
    // A press with nothing the game counts leaves the lesson waiting for its
    // first key.
    QCOMPARE(lesson.state(), keys > 0 ? LessonState::Running : LessonState::Armed);
    QCOMPARE(rig.clock()->isActive(), keys > 0);
    QCOMPARE(rig.ended->count(), 0);
}

void HostileTextTest::escInsideATextAsksOnce_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("keys"); // calls before the program ended, or all
    QTest::addColumn<int>("correct");
    QTest::newRow("No: the rest of the text is judged") << false << 3 << 2;
    QTest::newRow("Yes: nothing after Esc is judged") << true << 2 << 1;
}

void HostileTextTest::escInsideATextAsksOnce()
{
    QFETCH(bool, yes);
    QFETCH(int, keys);
    QFETCH(int, correct);
    WindowRig rig;
    rig.start();
    int asked = 0;
    auto answered = whenModalOpens(QStringLiteral("quitQuestion"), [&](QWidget* box) {
        ++asked;
        auto* question = qobject_cast<QMessageBox*>(box);
        question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    press(rig, Qt::Key_unknown, QStringLiteral("i\x1bn"));
    QVERIFY(answered->done());
    QCOMPARE(asked, 1);
    QCOMPARE(rig.lesson().typeCount(), keys);
    QCOMPARE(rig.lesson().correctCount(), correct);
    QCOMPARE(rig.ended->count(), yes ? 1 : 0);
    if (!yes) {
        QCOMPARE(rig.text("lblTxt"), QStringLiteral("t"));
        QVERIFY(rig.clock()->isActive());
    }
}

void HostileTextTest::releasesAndBarePressesAreNotJudged()
{
    WindowRig rig;
    rig.start();
    QWindow* handle = rig.window->windowHandle();
    DeliveredKeys delivered(rig.window.get());
    // A release carrying text, a dead key and Compose with none, Space
    // without its text, a modifier: nothing for the key handler.
    QTest::simulateEvent(handle, false, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"), false);
    for (const Qt::Key key : {Qt::Key_Dead_Acute, Qt::Key_Dead_Circumflex, Qt::Key_Multi_key, Qt::Key_Space,
                              Qt::Key_Meta, Qt::Key_AltGr, Qt::Key_Menu, Qt::Key_unknown}) {
        press(rig, key, QString());
    }
    QCOMPARE(delivered.presses, 8L); // every press reached the window
    QCOMPARE(rig.lesson().typeCount(), 0);
    QCOMPARE(rig.lesson().state(), LessonState::Armed);
    QVERIFY(!rig.clock()->isActive());
    // The window still takes the next typed key.
    press(rig, Qt::Key_I, QStringLiteral("i"));
    QCOMPARE(rig.lesson().correctCount(), 1);
}

void HostileTextTest::altAloneLeavesTheKeyboardWithTheLesson()
{
    // Alt pressed and released alone may put some styles' menu bar into
    // keyboard mode; the next typed key must still be judged.
    WindowRig rig;
    rig.start();
    QWindow* handle = rig.window->windowHandle();
    QTest::simulateEvent(handle, true, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    QTest::simulateEvent(handle, false, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    QTest::qWait(50);
    press(rig, Qt::Key_I, QStringLiteral("i"));
    QCOMPARE(rig.lesson().typeCount(), 1);
    QCOMPARE(rig.lesson().correctCount(), 1);
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("nt"));
}

void HostileTextTest::inputMethodNeverReachesTheKeyHandler_data()
{
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("replaceFrom");
    QTest::addColumn<int>("replaceLength");
    QTest::newRow("composition with a cursor") << QStringLiteral("いんt") << QString() << 0 << 0;
    QTest::newRow("commit of the prompt's next letters") << QString() << QStringLiteral("nt") << 0 << 0;
    QTest::newRow("commit replacing text before it") << QString() << QStringLiteral("nt") << -1 << 1;
    QTest::newRow("commit of Esc") << QString() << QStringLiteral("\x1b") << 0 << 0;
    QTest::newRow("commit of a surrogate pair") << QString() << QString::fromUcs4(U"\U0001F600", 1) << 0 << 0;
    QTest::newRow("commit of a lone surrogate") << QString() << units({0xD800}) << 0 << 0;
    QTest::newRow("empty event") << QString() << QString() << 0 << 0;
}

void HostileTextTest::inputMethodNeverReachesTheKeyHandler()
{
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(int, replaceFrom);
    QFETCH(int, replaceLength);
    WindowRig rig;
    rig.start();
    press(rig, Qt::Key_I, QStringLiteral("i")); // Running
    QCOMPARE(QGuiApplication::focusObject(), rig.window.get());

    // An input method asks first whether the focus takes its text: no.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(QGuiApplication::focusObject(), &query);
    QVERIFY(!query.value(Qt::ImEnabled).toBool());

    // And one that sends anyway is not judged.
    auto asked = whenModalOpens(
        QStringLiteral("quitQuestion"), [](QWidget* box) { box->close(); }, 300, false);
    const QList<QInputMethodEvent::Attribute> attributes = {
        {QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}};
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit, replaceFrom, replaceLength);
    QApplication::sendEvent(QGuiApplication::focusObject(), &event);
    QTest::qWait(400);
    QVERIFY(!asked->done());
    QCOMPARE(rig.lesson().typeCount(), 1);
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("nt"));
    QCOMPARE(rig.text("lblMessage"), QString());
    QVERIFY(rig.clock()->isActive());
    QCOMPARE(rig.ended->count(), 0);
}

VORANTEL_WINDOW_TEST_MAIN(HostileTextTest)
#include "HostileTextTest.moc"
