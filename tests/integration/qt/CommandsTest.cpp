// The commands of the main window do what the game promises: Esc and Quit
// ask before ending, Start over goes back to idle, a lesson's end shows a
// fresh result window that only OK, Space or Enter closes, the version
// window leaves the clock running, End and closing the window end at once,
// and a lesson that ends under the quit question or the version window
// shows its result once that is closed.
#include "WindowRig.h"

#include "qt/frmResult.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace vorantel;
using vorantel::testing::modalText;
using vorantel::testing::pressKey;
using vorantel::testing::typeKeys;
using vorantel::testing::whenModalOpens;
using vorantel::testing::WindowRig;

namespace {

// Compared with the last sound requested once a lesson has run out.
constexpr int kLessonEnd = 3;

// Space presses the button that has the focus, so setFocus must come first. This only arms the
// lesson; the clock starts with the first key typed, which is why the tests type a letter before
// they look at the clock.
void startLesson(WindowRig& rig)
{
    rig.button("cmdStart")->setFocus();
    pressKey(rig.handle(), Qt::Key_Space, QStringLiteral(" "));
}

// Alt+menuKey, then itemKey in the open menu, as a player does.
void chooseMenuItem(WindowRig& rig, Qt::Key menuKey, Qt::Key itemKey)
{
    QTest::keyClick(rig.handle(), menuKey, Qt::AltModifier);
    // The menu may open only on a later pass of the event loop, so wait for it before sending the
    // item's key.
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000)) {
        qWarning("the menu did not open");
        return;
    }
    // The key goes to the popup's own window, not to the main window, where it could count as
    // typing.
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), itemKey);
}

// Answers an open quit question with a key or a click.
void answer(QWidget* modal, const QString& how)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (how == "Esc") {
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
    } else if (how == "Enter") {
        // Sent to the box and not to a button, so it shows which button is the default.
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    } else {
        // Anything other than "Yes" clicks No, so a misspelt row would quietly test No.
        box->button(how == "Yes" ? QMessageBox::Yes : QMessageBox::No)->click();
    }
}

bool resultWindowsLeft()
{
    return !qApp->findChildren<frmResult*>().isEmpty() || QApplication::activeModalWidget() != nullptr;
}

} // namespace

// Each test builds its own WindowRig. A modal window holds up the call that opens it until it is
// closed, so whenModalOpens is set up before the triggering key or tick, and its handler looks at
// the window, copies what it needs into locals and closes it. The checks follow afterwards,
// because a failed QVERIFY inside a lambda would leave only the lambda and not the test.
class CommandsTest final : public QObject {
    Q_OBJECT

private slots:
    void escapeAsksAndPausesTheClock_data();
    void escapeAsksAndPausesTheClock();
    void menuQuitLeavesTheClockRunning_data();
    void menuQuitLeavesTheClockRunning();
    void startOverGoesBackToIdle();
    void lessonEndShowsTheResult_data();
    void lessonEndShowsTheResult();
    void everyLessonEndShowsAFreshReport();
    void versionWindowLeavesTheClockRunning_data();
    void versionWindowLeavesTheClockRunning();
    void endsAtOnce_data();
    void endsAtOnce();
    void resultWaitsForTheWindowAbove_data();
    void resultWaitsForTheWindowAbove();
};

void CommandsTest::escapeAsksAndPausesTheClock_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    // The first column is handed to answer(); the second says whether the game must end.
    QTest::newRow("No by Esc") << "Esc" << false;
    QTest::newRow("No by click") << "No" << false;
    QTest::newRow("Yes by Enter, the default") << "Enter" << true;
    QTest::newRow("Yes by click") << "Yes" << true;
}

void CommandsTest::escapeAsksAndPausesTheClock()
{
    QFETCH(QString, how);
    QFETCH(bool, ends);
    WindowRig rig;
    startLesson(rig);
    // The first prompt is "int", so "i" is a correct key: it starts the clock and leaves "nt".
    typeKeys(rig.handle(), QStringLiteral("i"));

    // Starts as true, the wrong answer, so the check below passes only if the handler ran and
    // found the clock stopped.
    bool clockWhileOpen = true;
    QString title, question, yes, no;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* yesButton = nullptr;
    auto asked = whenModalOpens(QStringLiteral("quitQuestion"), [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        clockWhileOpen = rig.clock()->isActive();
        title = box->windowTitle();
        question = box->text();
        icon = box->icon();
        yesButton = box->button(QMessageBox::Yes);
        defaultButton = box->defaultButton();
        yes = yesButton->text();
        no = box->button(QMessageBox::No)->text();
        // Answering comes last, because it closes the box that everything above reads from.
        answer(modal, how);
    });
    // Does not return until the question has been answered, so done() can be checked on the very
    // next line.
    pressKey(rig.handle(), Qt::Key_Escape, QStringLiteral("\x1b"));
    QVERIFY(asked->done());
    QVERIFY(!clockWhileOpen);
    QCOMPARE(title, QStringLiteral("Vorantel"));
    QCOMPARE(question, QStringLiteral("終了しますか?"));
    QCOMPARE(icon, QMessageBox::Question);
    // Only the addresses are compared; the box and its buttons may already be gone.
    QCOMPARE(defaultButton, yesButton);
    // Qt's own texts in Japanese, whatever the locale.
    QVERIFY2(yes.startsWith(QStringLiteral("はい")), qPrintable(yes));
    QVERIFY2(no.startsWith(QStringLiteral("いいえ")), qPrintable(no));
    QCOMPARE(rig.window->lesson().typeCount(), 2); // Esc is a keystroke too

    if (ends) {
        // The game must ask to end exactly once, with exit status 0 as the first argument.
        QCOMPARE(rig.ended->count(), 1);
        QCOMPARE(rig.ended->at(0).at(0).toInt(), 0);
        QVERIFY(!rig.window->isVisible());
    } else {
        QCOMPARE(rig.ended->count(), 0);
        // After No the lesson goes on where it stood: the clock runs again and the prompt is still
        // "nt", so Esc neither advanced nor replaced it.
        QVERIFY(rig.clock()->isActive());
        QCOMPARE(rig.window->lesson().state(), LessonState::Running);
        QCOMPARE(rig.text("lblTxt"), QStringLiteral("nt"));
    }
}

void CommandsTest::menuQuitLeavesTheClockRunning_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    QTest::newRow("No") << "No" << false;
    QTest::newRow("Yes") << "Yes" << true;
}

void CommandsTest::menuQuitLeavesTheClockRunning()
{
    QFETCH(QString, how);
    QFETCH(bool, ends);
    WindowRig rig;
    startLesson(rig);
    typeKeys(rig.handle(), QStringLiteral("i"));
    const int before = rig.window->lesson().remainTenths();
    int ticked = 0;
    // Starts as false, the reverse of the Esc test, because here the clock has to be found
    // running.
    bool clockWhileOpen = false;
    auto asked = whenModalOpens(QStringLiteral("quitQuestion"), [&](QWidget* modal) {
        clockWhileOpen = rig.clock()->isActive();
        ticked = rig.tick(3); // ticks go on arriving while the question is open
        answer(modal, how);
    });
    chooseMenuItem(rig, Qt::Key_G, Qt::Key_E);
    QVERIFY(asked->done());
    QVERIFY(clockWhileOpen);
    QCOMPARE(ticked, 3);
    // Exactly three tenths may be gone. A tick lost under the question, or one from anywhere else,
    // would fail this.
    QCOMPARE(rig.window->lesson().remainTenths(), before - 3);
    QCOMPARE(rig.window->lesson().typeCount(), 1); // the menu is no keystroke
    QCOMPARE(rig.ended->count(), ends ? 1 : 0);
    if (!ends) {
        QVERIFY(rig.clock()->isActive());
    }
}

void CommandsTest::startOverGoesBackToIdle()
{
    WindowRig rig;
    startLesson(rig);
    // With "int" as the prompt, "i" is right and "x" and "q" both miss on "n", so the counters
    // have moved off zero before the reset.
    typeKeys(rig.handle(), QStringLiteral("ixq"));
    // Takes the clock from 60.0 to 57.5 seconds, so both time labels have something to go back
    // from.
    rig.tick(25);
    chooseMenuItem(rig, Qt::Key_G, Qt::Key_N);

    // Held by reference, so the checks below read the current state each time. It relies on the
    // window keeping the same Lesson object through Start over and the next Start.
    const Lesson& lesson = rig.window->lesson();
    QCOMPARE(lesson.state(), LessonState::Idle);
    QVERIFY(!rig.clock()->isActive());
    QCOMPARE(rig.text("lblTxt"), QString());
    for (const char* counter : {"lblTotal", "lblTrue", "lblFalse", "lblSpeed"}) {
        QCOMPARE(rig.text(counter), QStringLiteral("0"));
    }
    QCOMPARE(rig.text("lblTime"), QStringLiteral("60"));
    QCOMPARE(rig.text("lblTime2"), QStringLiteral("0"));
    // The L matters: QCOMPARE wants both sides to have the same type, and sum() gives a long.
    QCOMPARE(lesson.missTally().sum(), 0L);
    QVERIFY(rig.button("cmdStart")->isEnabled() && rig.button("cmdEnd")->isEnabled());
    for (int index = 1; index <= 6; ++index) {
        QVERIFY(rig.option(index)->isEnabled());
    }
    // The window still holds the keyboard; an idle window counts no key.
    typeKeys(rig.handle(), QStringLiteral("i"));
    QCOMPARE(lesson.typeCount(), 0);
    QVERIFY(!rig.clock()->isActive());
    // And a new lesson starts as the first did.
    rig.button("cmdStart")->click();
    // Armed and not Running: the prompt is on screen, but the clock waits for the first key.
    QCOMPARE(lesson.state(), LessonState::Armed);
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("int"));
}

void CommandsTest::lessonEndShowsTheResult_data()
{
    // A key press carries a key code and a text, and both are sent as a real keyboard would send
    // them.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Space closes") << int(Qt::Key_Space) << " " << true;
    QTest::newRow("Enter closes") << int(Qt::Key_Return) << "\r" << true;
    QTest::newRow("Esc does not") << int(Qt::Key_Escape) << "\x1b" << false;
    QTest::newRow("a letter does not") << int(Qt::Key_A) << "a" << false;
}

void CommandsTest::lessonEndShowsTheResult()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, closes);
    WindowRig rig;
    startLesson(rig);
    // "int": a miss on i, a miss on n, then the word typed out.
    typeKeys(rig.handle(), QStringLiteral("xiqnt"));
    // 599 of the 600 tenths leave 0.1 seconds, shown as "0" in one label and "1" in the other. The
    // result window must not be open yet, or tick would not get through all 599.
    QCOMPARE(rig.tick(599), 599);
    QCOMPARE(rig.text("lblTime"), QStringLiteral("0"));
    QCOMPARE(rig.text("lblTime2"), QStringLiteral("1"));
    QCOMPARE(rig.label("lblTime")->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    QString report, message;
    bool buttonsEnabled = false, clockOff = false, closedByKey = false;
    // Has to be in place before the 600th tick, which opens the result window and does not return
    // while it is open.
    auto shown = whenModalOpens(QStringLiteral("frmResult"), [&](QWidget* result) {
        report = modalText(result, "lblResult");
        message = rig.text("lblMessage");
        buttonsEnabled = rig.button("cmdStart")->isEnabled() && rig.option(1)->isEnabled();
        clockOff = !rig.clock()->isActive();
        pressKey(result->windowHandle(), Qt::Key(key), text);
        // Read straight after the key press, so the window must close while the key is being
        // handled and not some time later.
        closedByKey = !result->isVisible();
        // For keys that must not close the window, OK closes it instead; otherwise the tick that
        // opened it would never return.
        if (!closedByKey) {
            QTest::mouseClick(result->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
        }
    });
    QCOMPARE(rig.tick(1), 1); // the 600th tick waits here until the window closes
    QVERIFY(shown->done());
    QCOMPARE(closedByKey, closes);
    // Misses are listed under the key that was due, not the one pressed: "x" counts for i and "q"
    // for n. The t was typed without a miss and does not appear.
    QCOMPARE(report, QStringLiteral("i：1回　n：1回　"));
    QCOMPARE(message, QStringLiteral("終了!"));
    QVERIFY(buttonsEnabled);
    QVERIFY(clockOff);
    QCOMPARE(rig.fakeSound.requests.back(), kLessonEnd);
    QCOMPARE(rig.text("lblTime"), QStringLiteral("0"));
    QCOMPARE(rig.text("lblTime2"), QStringLiteral("0"));
    QCOMPARE(rig.window->lesson().state(), LessonState::Over);
    QVERIFY(!resultWindowsLeft());
    // The last prompt and the counters stay until the next Start.
    QCOMPARE(rig.text("lblTxt"), QStringLiteral("int"));
    QCOMPARE(rig.text("lblFalse"), QStringLiteral("2"));
    // Three correct keys in a full minute give 3.00. The two misses are not part of the speed, or
    // it would read 5.00.
    QCOMPARE(rig.text("lblSpeed"), QStringLiteral("3.00"));
}

void CommandsTest::everyLessonEndShowsAFreshReport()
{
    WindowRig rig;
    QStringList reports;
    // The first lesson misses only i, with "x"; the second types i correctly and misses n, with
    // "q". A tally carried over would show i in the second report as well.
    for (const QString& keys : {QStringLiteral("x"), QStringLiteral("iq")}) {
        // The second pass starts straight from the finished lesson, without Start over in between.
        startLesson(rig);
        typeKeys(rig.handle(), keys);
        rig.tick(599);
        auto shown = whenModalOpens(QStringLiteral("frmResult"), [&](QWidget* result) {
            reports << modalText(result, "lblResult");
            QTest::mouseClick(result->findChild<QPushButton*>("cmdOk"), Qt::LeftButton);
        });
        rig.tick(1);
        QVERIFY(shown->done());
        QVERIFY(!resultWindowsLeft());
    }
    QCOMPARE(reports, (QStringList{QStringLiteral("i：1回　"), QStringLiteral("n：1回　")}));
}

void CommandsTest::versionWindowLeavesTheClockRunning_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter closes") << int(Qt::Key_Return);
    QTest::newRow("Esc closes") << int(Qt::Key_Escape);
}

void CommandsTest::versionWindowLeavesTheClockRunning()
{
    QFETCH(int, key);
    // The real 100 ms clock: ticks must keep arriving while the window is open.
    WindowRig rig({0.0}, frmTyping::kTickInterval);
    startLesson(rig);
    typeKeys(rig.handle(), QStringLiteral("i"));
    int atOpen = 0, whileOpen = 0;
    bool closed = false;
    auto shown = whenModalOpens(QStringLiteral("frmAbout"), [&](QWidget* about) {
        atOpen = rig.window->lesson().remainTenths();
        (void)QTest::qWaitFor([&] { return rig.window->lesson().remainTenths() <= atOpen - 3; }, 20000);
        // The result of the wait is dropped on purpose: if it runs out, this value is still too
        // high and the comparison after the window has closed reports it.
        whileOpen = rig.window->lesson().remainTenths();
        pressKey(about->windowHandle(), Qt::Key(key));
        closed = !about->isVisible();
        if (!closed) {
            // Keeps the test from hanging in the open window when the key did not close it.
            about->close();
        }
    });
    chooseMenuItem(rig, Qt::Key_H, Qt::Key_A);
    QVERIFY(shown->done());
    QVERIFY2(whileOpen <= atOpen - 3, "the clock stood still while the version window was open");
    QVERIFY(closed);
    QVERIFY(rig.clock()->isActive());
    QCOMPARE(rig.window->lesson().state(), LessonState::Running);
    QVERIFY(qApp->findChildren<QDialog*>().isEmpty()); // discarded on close
}

void CommandsTest::endsAtOnce_data()
{
    QTest::addColumn<QString>("how");
    // The test looks at the start of this text to choose between the End button and closing the
    // window, so the wording matters.
    QTest::newRow("cmdEnd by Space") << "cmdEnd";
    QTest::newRow("cmdEnd after a lesson") << "cmdEnd after lesson";
    QTest::newRow("closing the window") << "close";
    QTest::newRow("closing the window during a lesson") << "close during lesson";
}

void CommandsTest::endsAtOnce()
{
    QFETCH(QString, how);
    WindowRig rig;
    // Here the handler is expected not to run. If a question did open, it would be closed at once,
    // and the test would fail at its end instead of standing still.
    auto asked = whenModalOpens(
        QStringLiteral("quitQuestion"), [](QWidget* box) { box->close(); }, 300, false);
    if (how == "cmdEnd after lesson") {
        startLesson(rig);
        typeKeys(rig.handle(), QStringLiteral("i"));
        // Runs the lesson to its end first, to show that End still works once a result window has
        // been shown and closed.
        rig.tick(599);
        const auto shown = whenModalOpens(QStringLiteral("frmResult"), [](QWidget* result) { result->close(); });
        rig.tick(1);
        QVERIFY(shown->done());
    }
    if (how.startsWith("cmdEnd")) {
        // Space acts on the focused button, so End needs the focus before the key is sent.
        rig.button("cmdEnd")->setFocus();
        pressKey(rig.handle(), Qt::Key_Space, QStringLiteral(" "));
    } else {
        if (how == "close during lesson") {
            startLesson(rig);
            typeKeys(rig.handle(), QStringLiteral("i"));
        }
        rig.window->close();
    }
    // Once, with status 0, whichever way was taken: a second request to end would fail here.
    QCOMPARE(rig.ended->count(), 1);
    QCOMPARE(rig.ended->at(0).at(0).toInt(), 0);
    QVERIFY(!rig.window->isVisible());
    QVERIFY(!rig.clock()->isActive());
    // Leaves a late question time to appear, longer than the 300 given to the watch above.
    QTest::qWait(600);
    QVERIFY2(!asked->done(), "End asked a question");
}

void CommandsTest::resultWaitsForTheWindowAbove_data()
{
    // The first column is the object name of the window that is open when time runs out, the
    // second how it is closed, and the third whether a result must follow.
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("resultShown");
    QTest::newRow("quit question answered No") << "quitQuestion"
                                               << "No" << true;
    QTest::newRow("quit question answered Yes") << "quitQuestion"
                                                << "Yes" << false;
    QTest::newRow("version window closed") << "frmAbout"
                                           << "close" << true;
}

void CommandsTest::resultWaitsForTheWindowAbove()
{
    QFETCH(QString, above);
    QFETCH(QString, how);
    QFETCH(bool, resultShown);
    WindowRig rig;
    startLesson(rig);
    typeKeys(rig.handle(), QStringLiteral("x"));
    // Leaves ten of the 600 tenths, enough to get the other window open before the lesson ends.
    rig.tick(590);

    QString modalAtEnd, message, report;
    bool resultOpenedAbove = false, clockOff = false;
    // A QPointer turns null when its window is destroyed, so the result handler can ask about the
    // window above even after that has gone.
    QPointer<QWidget> aboveWindow;
    // Watches from the start, so a result window that opened too early is
    // seen (and closed) rather than left blocking the test.
    auto shown = whenModalOpens(
        QStringLiteral("frmResult"),
        [&](QWidget* result) {
            // Noted when the result opens: the other window must already be closed or hidden by
            // then.
            resultOpenedAbove = aboveWindow != nullptr && aboveWindow->isVisible();
            report = modalText(result, "lblResult");
            result->close();
        },
        resultShown ? 20000 : 2000);
    auto opened = whenModalOpens(above, [&](QWidget* modal) {
        aboveWindow = modal;
        rig.tick(10); // the lesson reaches zero while this window is open
        // Taken right after the last tick: the window in front must still be the one opened from
        // the menu.
        modalAtEnd = QApplication::activeModalWidget()->objectName();
        message = rig.text("lblMessage");
        clockOff = !rig.clock()->isActive();
        if (how == "close") {
            // Return closes the version window.
            QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        } else {
            answer(modal, how);
        }
    });
    // Alt+H then A opens the version window, Alt+G then E the quit question. The call returns only
    // after the handler has closed it.
    chooseMenuItem(rig, above == "frmAbout" ? Qt::Key_H : Qt::Key_G, above == "frmAbout" ? Qt::Key_A : Qt::Key_E);
    QVERIFY(opened->done());
    QCOMPARE(modalAtEnd, above);
    QVERIFY2(!resultOpenedAbove, "the result window opened over the other window");
    QCOMPARE(message, QStringLiteral("終了!"));
    QVERIFY(clockOff);
    QCOMPARE(rig.window->lesson().state(), LessonState::Over);
    if (!resultShown) {
        // Outlasts the 2000 given to the watch for the result window, so a result that opens late
        // is still noticed.
        QTest::qWait(2100);
    }
    QCOMPARE(shown->done(), resultShown);
    if (resultShown) {
        // The single "x" was typed when i was due, hence one miss on i. The game itself must not
        // have ended.
        QCOMPARE(report, QStringLiteral("i：1回　"));
        QCOMPARE(rig.ended->count(), 0);
    } else {
        // After Yes the game ends once, and the result of the finished lesson is never shown.
        QCOMPARE(rig.ended->count(), 1);
    }
    QVERIFY(!resultWindowsLeft());
}

VORANTEL_WINDOW_TEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
