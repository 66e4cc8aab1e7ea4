// During a lesson, before its first key and after it, the main window holds
// the keyboard again as soon as the menu, the quit question or the version
// window is done with, from the keyboard or with the mouse: the next real
// key that reaches the window is judged.
#include "WindowRig.h"
#include "XvfbTestMain.h"

#include "lesson/Lesson.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

enum class Command {
    MenuClosed,     // the game menu opened and closed again
    QuitAnsweredNo, // the menu's quit question, answered No
    VersionClosed,  // the version window, opened and closed
};

// Key presses delivered to the main window or any widget in it: proof that
// an X key reached the window, judged or not.
class KeysAtWindow final : public QObject {
public:
    explicit KeysAtWindow(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~KeysAtWindow() override { qApp->removeEventFilter(this); }
    long presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            ++presses;
        }
        return false;
    }

private:
    QWidget* window_;
};

QPoint centreOf(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

class MenuKeysTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void nextKeyIsJudged_data();
    void nextKeyIsJudged();

private:
    void focus(QWidget* window);
    void openMenu(WindowRig& rig, const char* menu, bool byKeyboard);
    void chooseItem(WindowRig& rig, const char* menu, const char* item, bool byKeyboard);
    void run(WindowRig& rig, Command command, bool byKeyboard);

    std::unique_ptr<XKeys> keys_;
    XKeys::Stroke alt_, esc_;
};

void MenuKeysTest::initTestCase()
{
    const char* why = nullptr;
    keys_ = openXKeys(&why);
    QVERIFY2(keys_ != nullptr, why);
    const auto alt = keys_->strokeForKeysym("Alt_L");
    const auto esc = keys_->strokeFor(27);
    QVERIFY(alt && esc);
    alt_ = *alt;
    esc_ = *esc;
}

// Gives a window the X keyboard focus, as a window manager does when it
// comes to the front, and waits until the toolkit has it.
void MenuKeysTest::focus(QWidget* window)
{
    QVERIFY(focusAndWait(*keys_, window));
}

void MenuKeysTest::openMenu(WindowRig& rig, const char* menu, bool byKeyboard)
{
    auto* popup = rig.window->findChild<QMenu*>(QString::fromLatin1(menu));
    QVERIFY(popup != nullptr);
    if (byKeyboard) {
        // The access key of the menu's caption: ゲーム(&G), ヘルプ(&H).
        const QString caption = popup->title();
        const QChar letter = caption.at(caption.indexOf(QLatin1Char('&')) + 1).toLower();
        const auto stroke = keys_->strokeFor(letter.unicode());
        QVERIFY(stroke.has_value());
        keys_->chord(alt_, *stroke);
    } else {
        QMenuBar* bar = rig.window->menuBar();
        const QPoint title = bar->mapToGlobal(bar->actionGeometry(popup->menuAction()).center());
        keys_->click(title.x(), title.y());
    }
    QVERIFY2(QTest::qWaitFor([&] { return popup->isVisible(); }, 20000), menu);
    QTest::qWait(100); // a popup takes clicks only once it has been shown a moment
}

void MenuKeysTest::chooseItem(WindowRig& rig, const char* menu, const char* item, bool byKeyboard)
{
    auto* popup = rig.window->findChild<QMenu*>(QString::fromLatin1(menu));
    QAction* action = rig.action(item);
    QVERIFY(popup != nullptr && action != nullptr);
    if (byKeyboard) {
        const QString caption = action->text();
        const QChar letter = caption.at(caption.indexOf(QLatin1Char('&')) + 1).toLower();
        const auto stroke = keys_->strokeFor(letter.unicode());
        QVERIFY(stroke.has_value());
        keys_->tap(*stroke);
        keys_->sync();
    } else {
        const QPoint place = popup->mapToGlobal(popup->actionGeometry(action).center());
        keys_->click(place.x(), place.y());
    }
}

// Works one command through the real menus; a box or window it opens is
// answered from inside its own event loop.
void MenuKeysTest::run(WindowRig& rig, Command command, bool byKeyboard)
{
    switch (command) {
    case Command::MenuClosed: {
        auto* game = rig.window->findChild<QMenu*>(QStringLiteral("menuGame"));
        openMenu(rig, "menuGame", byKeyboard);
        if (byKeyboard) {
            // The first Esc closes the menu, the second leaves the menu bar.
            keys_->tap(esc_);
            keys_->sync();
            QVERIFY(QTest::qWaitFor([&] { return !game->isVisible(); }, 20000));
            keys_->tap(esc_);
            keys_->sync();
        } else {
            QMenuBar* bar = rig.window->menuBar();
            const QPoint title = bar->mapToGlobal(bar->actionGeometry(game->menuAction()).center());
            keys_->click(title.x(), title.y()); // the title again closes it
            QVERIFY(QTest::qWaitFor([&] { return !game->isVisible(); }, 20000));
        }
        break;
    }
    case Command::QuitAnsweredNo: {
        QString noCaption;
        auto answered = whenModalOpens(QStringLiteral("quitQuestion"), [&](QWidget* box) {
            QAbstractButton* no = qobject_cast<QMessageBox*>(box)->button(QMessageBox::No);
            noCaption = no->text();
            focus(box);
            if (byKeyboard) {
                const auto n = keys_->strokeFor(U'n'); // いいえ(&N)
                keys_->tap(*n);
                keys_->sync();
            } else {
                const QPoint place = centreOf(no);
                keys_->click(place.x(), place.y());
            }
        });
        openMenu(rig, "menuGame", byKeyboard);
        chooseItem(rig, "menuGame", "menuEnd", byKeyboard);
        QVERIFY(
            QTest::qWaitFor([&] { return answered->done() && QApplication::activeModalWidget() == nullptr; }, 20000));
        QCOMPARE(noCaption, QStringLiteral("いいえ(&N)"));
        QCOMPARE(rig.ended->count(), 0);
        break;
    }
    case Command::VersionClosed: {
        auto closed = whenModalOpens(QStringLiteral("frmAbout"), [&](QWidget* about) {
            focus(about);
            if (byKeyboard) {
                keys_->tap(esc_);
                keys_->sync();
            } else {
                const QPoint place = centreOf(about->findChild<QPushButton*>(QStringLiteral("cmdOK")));
                keys_->click(place.x(), place.y());
            }
        });
        openMenu(rig, "mnuHelp", byKeyboard);
        chooseItem(rig, "mnuHelp", "mnuVersionInfo", byKeyboard);
        QVERIFY(QTest::qWaitFor([&] { return closed->done() && QApplication::activeModalWidget() == nullptr; }, 20000));
        break;
    }
    }
}

void MenuKeysTest::nextKeyIsJudged_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<bool>("afterFirstKey");
    const struct {
        const char* name;
        Command command;
    } commands[] = {{"menu closed", Command::MenuClosed},
                    {"quit answered No", Command::QuitAnsweredNo},
                    {"version window closed", Command::VersionClosed}};
    for (const auto& c : commands) {
        for (const bool byKeyboard : {true, false}) {
            for (const bool afterFirstKey : {false, true}) {
                const QString name = QStringLiteral("%1, %2, %3")
                                         .arg(QString::fromLatin1(c.name),
                                              byKeyboard ? QStringLiteral("keyboard") : QStringLiteral("mouse"),
                                              afterFirstKey ? QStringLiteral("after the first key")
                                                            : QStringLiteral("before the first key"));
                QTest::newRow(qPrintable(name)) << int(c.command) << byKeyboard << afterFirstKey;
            }
        }
    }
}

void MenuKeysTest::nextKeyIsJudged()
{
    QFETCH(int, command);
    QFETCH(bool, byKeyboard);
    QFETCH(bool, afterFirstKey);

    WindowRig rig; // "int"
    rig.start();
    focus(rig.window.get());
    const Lesson& lesson = rig.lesson();
    if (afterFirstKey) {
        QVERIFY(keys_->type(U"i"));
        QVERIFY(QTest::qWaitFor([&] { return lesson.typeCount() == 1; }, 20000));
        QCOMPARE(lesson.state(), LessonState::Running);
    }
    QCOMPARE(lesson.correctCount(), afterFirstKey ? 1 : 0);

    run(rig, Command(command), byKeyboard);
    if (QTest::currentTestFailed()) {
        return;
    }
    // Back at the front, as a window manager brings it after a modal window
    // (without one the window also asks for it itself, which real-x-keys.sh
    // relies on): what is under test is where the window puts its keyboard.
    focus(rig.window.get());
    QCOMPARE(lesson.state(), afterFirstKey ? LessonState::Running : LessonState::Armed);
    const int typed = lesson.typeCount();

    // The next letter of the prompt: it reaches the window, and is judged.
    KeysAtWindow arrived(rig.window.get());
    const QString prompt = rig.text("lblTxt");
    QVERIFY(keys_->type(std::u32string(1, prompt.front().unicode())));
    QVERIFY2(QTest::qWaitFor([&] { return arrived.presses > 0; }, 20000), "the key never reached the window");
    const bool judged = QTest::qWaitFor([&] { return lesson.typeCount() == typed + 1; }, 3000);
    QVERIFY2(judged, qPrintable(QStringLiteral("the key reached the window (%1 presses) but was not judged; "
                                               "the keyboard is with %2")
                                    .arg(arrived.presses)
                                    .arg(QApplication::focusWidget() != nullptr
                                             ? QApplication::focusWidget()->metaObject()->className()
                                             : "nothing")));
    QCOMPARE(lesson.correctCount(), afterFirstKey ? 2 : 1);
    QCOMPARE(rig.text("lblTxt"), prompt.mid(1));
    QCOMPARE(lesson.state(), LessonState::Running);
    QVERIFY(rig.clock()->isActive());

    // Esc too reaches the key handler: its question, answered No by Esc.
    auto asked = whenModalOpens(QStringLiteral("quitQuestion"), [&](QWidget* box) {
        focus(box);
        keys_->tap(esc_);
        keys_->sync();
    });
    keys_->tap(esc_);
    keys_->sync();
    QVERIFY(QTest::qWaitFor([&] { return asked->done() && QApplication::activeModalWidget() == nullptr; }, 20000));
    QCOMPARE(lesson.typeCount(), typed + 2);
    QVERIFY(rig.clock()->isActive());
    QCOMPARE(rig.ended->count(), 0);
}

VORANTEL_XVFB_TEST_MAIN(MenuKeysTest)
#include "MenuKeysTest.moc"
