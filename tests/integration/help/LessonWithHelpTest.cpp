// Showing the help during a running lesson blocks nothing: the help window
// opens beside the main window, the lesson clock goes on falling, and keys
// typed in the main window are still judged.
#include "support/Fakes.h"
#include "qt/HelpLocation.h"
#include "qt/HelpWindow.h"
#include "qt/frmTyping.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vorantel {
namespace {

// Types one character into the main window through the window system.
void type(frmTyping& window, QChar character)
{
    QTest::sendKeyEvent(QTest::Click, window.windowHandle(), Qt::Key_unknown, QString(character), Qt::NoModifier);
}

TEST(LessonWithHelp, ClockRunsAndKeysAreJudgedWhileTheHelpIsOpen)
{
    // The help file beside the test program, as beside the game.
    const QString beside = helpFileCandidates().front();
    QFile::remove(beside);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORANTEL_BUILT_HELP_FILE), beside));

    testing::FakeSound sound;
    testing::ScriptedRandom random({0.0});
    frmTyping window(sound, random);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto* start = window.findChild<QPushButton*>(QStringLiteral("cmdStart"));
    auto* prompt = window.findChild<QLabel*>(QStringLiteral("lblTxt"));
    auto* help = window.findChild<QAction*>(QStringLiteral("mnuDispHelpFile"));
    ASSERT_TRUE(start && prompt && help);
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_FALSE(prompt->text().isEmpty());

    // The first key starts the clock.
    type(window, prompt->text().front());
    ASSERT_EQ(window.lesson().correctCount(), 1);

    help->trigger();
    auto* helpWindow = window.findChild<HelpWindow*>(QStringLiteral("helpWindow"));
    ASSERT_NE(helpWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(helpWindow));
    EXPECT_TRUE(helpWindow->isOpen()) << helpWindow->message().toStdString();
    EXPECT_FALSE(helpWindow->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Ticks keep arriving while the help is on screen.
    const int remainingWhenOpened = window.lesson().remainTenths();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.lesson().remainTenths() <= remainingWhenOpened - 3; }, 20000))
        << "the clock stood at " << window.lesson().remainTenths();

    // Back in the main window, a correct key and a wrong one are judged.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString before = prompt->text();
    type(window, before.front());
    EXPECT_EQ(window.lesson().correctCount(), 2);
    type(window, QChar(u'~')); // never in a prompt

    EXPECT_EQ(window.lesson().missCount(), 1);
    EXPECT_TRUE(helpWindow->isVisible());
    EXPECT_GT(window.lesson().remainTenths(), 0);

    QFile::remove(beside);
}

} // namespace
} // namespace vorantel
