// Helpers of the window tests: a main window built on fakes, real key events
// sent through the window system, and a way to act inside a modal window's
// nested event loop without hanging the test.
#pragma once

#include "support/Fakes.h"
#include "windows/Appearance.h"
#include "windows/frmTyping.h"

#include <QString>
#include <QtTest>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QWindow;

namespace vorantel::testing {

// The start of every window test's main: font substitutions before the
// application, then Qt's Japanese translations.
#define VORANTEL_WINDOW_TEST_MAIN(TestClass)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        vorantel::installFontSubstitutions();                                                                          \
        QApplication app(argc, argv);                                                                                  \
        vorantel::setUpJapaneseApplication(app);                                                                       \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

// The main window on a fake sound player and scripted draws, shown and
// active. With the default tick interval the clock never fires by itself:
// the test runs ticks with tick().
struct Rig {
    explicit Rig(std::vector<double> draws = {0.0},
                 std::chrono::milliseconds tickInterval = std::chrono::hours(1));

    QLabel* label(const char* name) const;
    QString text(const char* name) const;
    QPushButton* button(const char* name) const;
    QRadioButton* option(int index) const;
    QTimer* clock() const;
    QWindow* handle() const;

    // Runs up to count ticks while the clock runs; how many ran.
    int tick(int count = 1);

    FakeSound sound;
    ScriptedRandom random;
    std::unique_ptr<frmTyping> window;
    std::unique_ptr<QSignalSpy> ended; // exitRequested(int)
};

// One real key event (press and release) through the window system, with
// Shift pressed around it as a US layout needs for capitals and symbols.
void typeKey(QWindow* window, char32_t character);
void typeKeys(QWindow* window, const QString& characters);
// A key with its own text, which may be empty (Shift, F1, arrows).
void pressKey(QWindow* window, Qt::Key key, const QString& text = {},
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Calls action once a modal window named objectName is the active modal
// widget, from inside its nested event loop. Returns a flag that turns true
// when the action has run; if none opens within timeoutMs the flag stays
// false and the watcher gives up.
std::shared_ptr<bool> whenModalOpens(const QString& objectName, std::function<void(QWidget*)> action,
                                     int timeoutMs = 20000);

// The text of a control of the active modal window.
QString modalText(QWidget* modal, const char* childName);

} // namespace vorantel::testing
