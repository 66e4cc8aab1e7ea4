// The real main window on test seams (a counting sound player unless the
// test brings a real one, scripted draws, a clock the test runs itself), the
// means to type at it through the window system, and to watch what reaches
// it: the key events it was delivered and the modal windows it opened. The
// one rig and the one main of every window test, offscreen or under Xvfb.
#pragma once

#include "WindowTestMain.h"
#include "support/Fakes.h"
#include "qt/Appearance.h"
#include "qt/frmTyping.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QtTest>

#include <QDeadlineTimer>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QWindow;

namespace vorantel::testing {

struct WindowRig {
    // sound: the player behind the window; the rig's FakeSound when null.
    // With the default tick interval the clock never fires by itself.
    explicit WindowRig(SoundPlayer* sound = nullptr, std::vector<double> draws = {0.0},
                       std::chrono::milliseconds tickInterval = std::chrono::hours(1));
    explicit WindowRig(std::vector<double> draws, std::chrono::milliseconds tickInterval = std::chrono::hours(1))
        : WindowRig(nullptr, std::move(draws), tickInterval)
    {}
    ~WindowRig();

    QLabel* label(const char* name) const;
    QString text(const char* name) const;
    QPushButton* button(const char* name) const;
    QRadioButton* option(int index) const;
    QAction* action(const char* name) const;
    QTimer* clock() const;
    QWindow* handle() const;
    const Lesson& lesson() const { return window->lesson(); }

    // Runs up to count ticks while the clock runs; how many ran.
    int tick(int count = 1);
    // Clicks option index (if not 1) and Start.
    void start(int mode = 1);

    FakeSound fakeSound;
    ScriptedRandom random;
    std::unique_ptr<frmTyping> window;
    std::unique_ptr<QSignalSpy> ended; // exitRequested(int)
};

// One key event (press and release) through the window system, with Shift
// pressed around it as a US layout needs for capitals and symbols.
void typeKey(QWindow* window, char32_t character);
void typeKeys(QWindow* window, const QString& characters);
// A key with its own text, which may be empty (Shift, F1, arrows).
void pressKey(QWindow* window, Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The text of a label or text box of a modal window.
QString modalText(QWidget* modal, const char* childName);

// Counts the key presses delivered to one widget and keeps their texts.
class DeliveredKeys final : public QObject {
public:
    explicit DeliveredKeys(QObject* target);
    ~DeliveredKeys() override;
    long presses = 0;     // every key press
    long characters = 0;  // UCS-4 characters in the texts of the presses
    long autoRepeats = 0; // presses the window system marked as repeats
    QStringList texts;    // of the first presses, up to kKeptTexts
    static constexpr int kKeptTexts = 256;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* target_;
};

// Counts the key presses the X server delivers to the program, by key code,
// before Qt decides where they go (or drops them at a window a modal window
// blocks): the proof that a key a test expects to be ignored did arrive.
class DeliveredXKeys final : public QAbstractNativeEventFilter {
public:
    DeliveredXKeys();
    ~DeliveredXKeys() override;
    long pressesOf(unsigned keycode) const;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::map<unsigned, long> presses_;
};

// Calls action (once) when a modal window named objectName is the active
// modal widget, from inside its nested event loop; done() once it has run.
// A watch for a window that must not open (reportMissing false) stays quiet
// when none does.
// The watch polls with a timer of its own that goes when the watch goes (a
// timer deleted later from inside a nested loop would wait for an outer
// loop that a test function never runs).
class ModalWatch final : public QObject {
public:
    ModalWatch(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs, bool reportMissing);
    bool done() const { return done_; }

private:
    void poll();
    QString objectName_;
    std::function<void(QWidget*)> action_;
    QTimer* timer_;
    QDeadlineTimer deadline_;
    bool reportMissing_;
    bool done_ = false;
};
std::unique_ptr<ModalWatch> whenModalOpens(const QString& objectName, std::function<void(QWidget*)> action,
                                           int timeoutMs = 30000, bool reportMissing = true);

// The names of the visible top-level widgets.
QStringList visibleTopLevels();

// Resident set size of this process in bytes.
long residentBytes();

} // namespace vorantel::testing

#define VORANTEL_WINDOW_TEST_MAIN(TestClass)                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return vorantel::testing::runWindowTest<TestClass>(argc, argv);                                                \
    }
