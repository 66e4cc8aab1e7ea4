// Under a real X server, every overlap of the lesson's end or Start over
// with another window or a held key has one defined outcome: the result
// window opens over the help window and leaves it open; an Esc typed as the
// result window opens is lost on the blocked main window (no quit question,
// no count); Start over chosen with the pointer while a key auto-repeats
// leaves the window idle, and the repeats after it are neither counted nor
// judged. (The quit question and the version window keep the result back
// until they close: the window tests cover that.)
#include "WindowRig.h"
#include "XvfbTestMain.h"

#include "lesson/Lesson.h"
#include "qt/HelpLocation.h"
#include "qt/HelpWindow.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace vorantel;
using namespace vorantel::testing;

class ModalOverlapTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lessonEndsWhileTheHelpWindowIsOpen();
    void escTypedAsTheResultWindowOpens();
    void startOverFromTheMenuWhileAKeyIsHeld();

private:
    void focus(WindowRig& rig);
    // Types "i" (a correct key, the clock starts) and runs 599 ticks.
    void toTheLastTick(WindowRig& rig);
    std::unique_ptr<XKeys> keys_;
    QString helpBeside_;
};

void ModalOverlapTest::initTestCase()
{
    const char* why = nullptr;
    keys_ = openXKeys(&why);
    QVERIFY2(keys_ != nullptr, why);
    // The help file beside the test program, as beside the game.
    helpBeside_ = helpFileCandidates().front();
    QFile::remove(helpBeside_);
    QVERIFY(QFile::copy(QStringLiteral(VORANTEL_BUILT_HELP_FILE), helpBeside_));
}

void ModalOverlapTest::cleanupTestCase()
{
    QFile::remove(helpBeside_);
}

void ModalOverlapTest::focus(WindowRig& rig)
{
    QVERIFY(focusAndWait(*keys_, rig.window.get()));
}

void ModalOverlapTest::toTheLastTick(WindowRig& rig)
{
    rig.start();
    focus(rig);
    QVERIFY(keys_->type(U"i"));
    QVERIFY(QTest::qWaitFor([&] { return rig.lesson().typeCount() == 1; }, 20000));
    QCOMPARE(rig.tick(599), 599);
    QCOMPARE(rig.text("lblTime2"), QStringLiteral("1"));
}

void ModalOverlapTest::lessonEndsWhileTheHelpWindowIsOpen()
{
    WindowRig rig;
    toTheLastTick(rig);
    rig.action("mnuDispHelpFile")->trigger();
    auto* help = rig.window->findChild<HelpWindow*>(QStringLiteral("helpWindow"));
    QVERIFY(help != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QVERIFY2(help->isOpen(), qPrintable(help->message()));
    QVERIFY(focusAndWait(*keys_, help)); // the player is reading the help

    bool helpStayedOpen = false;
    QString report;
    auto shown = whenModalOpens(QStringLiteral("frmResult"), [&](QWidget* result) {
        helpStayedOpen = help->isVisible();
        report = result->findChild<QPlainTextEdit*>(QStringLiteral("lblResult"))->toPlainText();
        // Enter, typed for real, closes it.
        keys_->focus(result->winId());
        keys_->type(U"\r");
    });
    rig.window->tmrStart_Timer(); // the 600th tick waits here for the result window
    QVERIFY(shown->done());
    QVERIFY(helpStayedOpen);
    QCOMPARE(report, QString()); // the one key was correct
    QCOMPARE(rig.lesson().state(), LessonState::Over);
    QCOMPARE(rig.text("lblMessage"), QStringLiteral("終了!"));
    QVERIFY(help->isVisible() && help->isOpen());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(rig.ended->count(), 0);
    help->close();
}

void ModalOverlapTest::escTypedAsTheResultWindowOpens()
{
    WindowRig rig;
    toTheLastTick(rig);
    // Esc reaches the X server now; the window reads it only once the last
    // tick's end-of-lesson step has opened the result window.
    const auto esc = keys_->strokeFor(27);
    QVERIFY(esc.has_value());
    DeliveredXKeys delivered;
    keys_->tap(*esc);
    keys_->sync();

    QStringList modalsSeen;
    bool stillOpen = false;
    auto shown = whenModalOpens(QStringLiteral("frmResult"), [&](QWidget* result) {
        QTest::qWait(500); // the Esc is delivered meanwhile
        modalsSeen.append(QApplication::activeModalWidget()->objectName());
        stillOpen = result->isVisible();
        keys_->focus(result->winId());
        keys_->type(U"\r");
    });
    rig.window->tmrStart_Timer();
    QVERIFY(shown->done());
    QCOMPARE(modalsSeen, QStringList{QStringLiteral("frmResult")}); // no quit question above it
    QVERIFY(stillOpen);
    QCOMPARE(delivered.pressesOf(esc->keycode), 1); // the Esc reached the program...
    QCOMPARE(rig.lesson().typeCount(), 1);          // ...and was not counted
    QCOMPARE(rig.lesson().state(), LessonState::Over);
    QCOMPARE(rig.ended->count(), 0);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Afterwards Esc at the idle window asks as ever; No keeps the game.
    auto asked = whenModalOpens(QStringLiteral("quitQuestion"), [&](QWidget* box) { box->close(); });
    rig.window->setFocus(); // no control holds the keyboard
    focus(rig);
    keys_->tap(*esc);
    keys_->sync();
    QVERIFY(QTest::qWaitFor([&] { return asked->done(); }, 20000));
    QCOMPARE(rig.ended->count(), 0);
}

void ModalOverlapTest::startOverFromTheMenuWhileAKeyIsHeld()
{
    WindowRig rig;
    rig.start();
    focus(rig);
    DeliveredKeys delivered(rig.window.get());
    keys_->setAutoRepeat(150, 40);
    const auto held = keys_->strokeFor(U'x');
    QVERIFY(held.has_value());
    keys_->press(*held);
    keys_->sync();
    const bool repeating = QTest::qWaitFor([&] { return delivered.autoRepeats >= 5; }, 20000);
    if (!repeating) {
        keys_->release(*held);
        keys_->sync();
    }
    QVERIFY2(repeating, "the X server sent no auto-repeat for a held key");
    QVERIFY(rig.lesson().typeCount() >= 6);

    // Start over with the pointer, through the real menu, while x repeats.
    auto* bar = rig.window->menuBar();
    auto* game = rig.window->findChild<QMenu*>(QStringLiteral("menuGame"));
    QAction* startOver = rig.action("menuGameStart");
    QVERIFY(bar && game && startOver);
    const QPoint onGame = bar->mapToGlobal(bar->actionGeometry(game->menuAction()).center());
    keys_->click(onGame.x(), onGame.y());
    QVERIFY(QTest::qWaitFor([&] { return game->isVisible(); }, 20000));
    QTest::qWait(100);
    const QPoint onItem = game->mapToGlobal(game->actionGeometry(startOver).center());
    keys_->click(onItem.x(), onItem.y());
    QVERIFY(QTest::qWaitFor([&] { return rig.lesson().state() == LessonState::Idle; }, 20000));

    // The repeats that come after it find the window idle: not counted.
    const long repeatsAtStartOver = delivered.autoRepeats;
    const bool moreRepeats = QTest::qWaitFor([&] { return delivered.autoRepeats >= repeatsAtStartOver + 5; }, 20000);
    keys_->release(*held);
    keys_->sync();
    QTest::qWait(200);
    QVERIFY2(moreRepeats, "the key stopped repeating at Start over");
    QCOMPARE(rig.lesson().state(), LessonState::Idle);
    QCOMPARE(rig.lesson().typeCount(), 0);
    QCOMPARE(rig.text("lblTotal"), QStringLiteral("0"));
    QCOMPARE(rig.text("lblFalse"), QStringLiteral("0"));
    QCOMPARE(rig.text("lblTxt"), QString());
    QVERIFY(!rig.clock()->isActive());
    QVERIFY(rig.button("cmdStart")->isEnabled());
    QCOMPARE(rig.ended->count(), 0);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

VORANTEL_XVFB_TEST_MAIN(ModalOverlapTest)
#include "ModalOverlapTest.moc"
