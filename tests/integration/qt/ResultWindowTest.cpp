// The result window's text box shows the report and takes no typed
// character, while keys that type nothing (Delete) and its Japanese context
// menu still act on the text.
#include "WindowRig.h"

#include "lesson/MissTally.h"
#include "lesson/Report.h"
#include "qt/frmResult.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

using namespace vorantel;
using vorantel::testing::pressKey;

namespace {

MissTally tallyOf(const std::string& characters)
{
    MissTally tally;
    for (const char c : characters) {
        tally.charge(c - MissTally::kFirstCode);
    }
    return tally;
}

struct OpenResult {
    explicit OpenResult(const MissTally& tally) : window(tally)
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window)) {
            qWarning("the result window did not become active");
        }
        box = window.findChild<QPlainTextEdit*>(QStringLiteral("lblResult"));
    }
    frmResult window;
    QPlainTextEdit* box = nullptr;
};

} // namespace

class ResultWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void showsTheReportOfTheTally_data();
    void showsTheReportOfTheTally();
    void typedCharactersNeverReachTheBox_data();
    void typedCharactersNeverReachTheBox();
    void deleteStillActs();
    void inputMethodTextNeverReachesTheBox();
    void contextMenuIsJapaneseAndActs();
    void keyTypedBeforeTheWindowIsActive_data();
    void keyTypedBeforeTheWindowIsActive();
};

void ResultWindowTest::showsTheReportOfTheTally_data()
{
    QTest::addColumn<QString>("misses");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");
    QTest::newRow("no misses") << ""
                               << "" << 1;
    QTest::newRow("a and e") << "aaae"
                             << "a：3回　e：1回　" << 1;
    QTest::newRow("space first") << " }"
                                 << " ：1回　}：1回　" << 1;
    QTest::newRow("five wrap after four") << "abcde"
                                          << "a：1回　b：1回　c：1回　d：1回　\ne：1回　" << 2;
}

void ResultWindowTest::showsTheReportOfTheTally()
{
    QFETCH(QString, misses);
    QFETCH(QString, shown);
    QFETCH(int, lines);
    const MissTally tally = tallyOf(misses.toStdString());
    OpenResult result(tally);
    QCOMPARE(result.box->toPlainText(), shown);
    QCOMPARE(result.box->blockCount(), lines);
    // The report's CR LF is one line break in the box, not a stray CR.
    QCOMPARE(QString::fromStdString(buildReport(tally)).replace("\r\n", "\n"), shown);
}

void ResultWindowTest::typedCharactersNeverReachTheBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << int(Qt::NoModifier);
    QTest::newRow("capital") << int(Qt::Key_A) << "A" << int(Qt::ShiftModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << " " << int(Qt::NoModifier);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << int(Qt::NoModifier);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << "\x16" << int(Qt::ControlModifier);
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "\x1b" << int(Qt::NoModifier);
}

void ResultWindowTest::typedCharactersNeverReachTheBox()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    OpenResult result(tallyOf("abcde"));
    const QString before = result.box->toPlainText();
    result.box->setFocus();
    result.box->selectAll();
    pressKey(result.window.windowHandle(), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(result.box->toPlainText(), before);
    QVERIFY(result.window.isVisible()); // and nothing closed the window
}

void ResultWindowTest::deleteStillActs()
{
    OpenResult result(tallyOf("ab"));
    result.box->setFocus();
    result.box->moveCursor(QTextCursor::Start);
    // Under X, Delete arrives with the text DEL; it types nothing.
    pressKey(result.window.windowHandle(), Qt::Key_Delete, QStringLiteral("\x7f"));
    QCOMPARE(result.box->toPlainText(), QStringLiteral("：1回　b：1回　"));
}

void ResultWindowTest::inputMethodTextNeverReachesTheBox()
{
    OpenResult result(tallyOf("a"));
    result.box->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("あ"));
    QApplication::sendEvent(result.box, &commit);
    QCOMPARE(result.box->toPlainText(), QStringLiteral("a：1回　"));
}

void ResultWindowTest::contextMenuIsJapaneseAndActs()
{
    OpenResult result(tallyOf("ab"));
    const QString selectAll = QCoreApplication::translate("QWidgetTextControl", "Select All");
    QVERIFY2(selectAll.contains(QStringLiteral("選択")), qPrintable(selectAll));
    std::unique_ptr<QMenu> menu(result.box->createStandardContextMenu());
    QAction* chosen = nullptr;
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << action->text();
        // The menu shows the shortcut after a tab.
        if (action->text().section(QLatin1Char('\t'), 0, 0) == selectAll) {
            chosen = action;
        }
    }
    QVERIFY2(chosen != nullptr, qPrintable(texts.join(", ")));
    chosen->trigger();
    QCOMPARE(result.box->textCursor().selectedText(), result.box->toPlainText());
}

void ResultWindowTest::keyTypedBeforeTheWindowIsActive_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Space closes") << int(Qt::Key_Space) << " " << true;
    QTest::newRow("Enter closes") << int(Qt::Key_Return) << "\r" << true;
    QTest::newRow("keypad Enter closes") << int(Qt::Key_Enter) << "\r" << true;
    QTest::newRow("a letter does not") << int(Qt::Key_A) << "a" << false;
}

// The window opens while the player may still be typing, and a window
// manager under load activates it some time after it is shown: a key typed
// in between goes to OK, which has the window's focus, and acts at once.
void ResultWindowTest::keyTypedBeforeTheWindowIsActive()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, closes);
    frmResult window(tallyOf("ab"));
    window.show();
    QVERIFY(QApplication::activeWindow() != &window); // the activation is still on its way
    QCOMPARE(window.focusWidget(), window.findChild<QPushButton*>(QStringLiteral("cmdOk")));
    pressKey(window.windowHandle(), Qt::Key(key), text);
    QCOMPARE(!window.isVisible(), closes);
}

VORANTEL_WINDOW_TEST_MAIN(ResultWindowTest)
#include "ResultWindowTest.moc"
