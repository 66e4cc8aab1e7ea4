// The real main window on test seams (a counting sound player unless the
// test brings a real one, scripted draws, a clock the test runs itself), and
// the means to watch what reaches it: the key events it was delivered and
// the modal windows it opened.
#pragma once

#include "support/Fakes.h"
#include "windows/Appearance.h"
#include "windows/frmTyping.h"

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

namespace vorantel::testing {

// Offscreen or under Xvfb: the font substitutions before the application,
// then Qt's Japanese translations, as the game's main does.
#define VORANTEL_RELIABILITY_TEST_MAIN(TestClass, beforeApplication)                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        beforeApplication;                                                                                             \
        vorantel::installFontSubstitutions();                                                                          \
        QApplication app(argc, argv);                                                                                  \
        vorantel::setUpJapaneseApplication(app);                                                                       \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

struct WindowRig {
    // sound: the player behind the window; the rig's FakeSound when null.
    // With the default tick interval the clock never fires by itself.
    explicit WindowRig(SoundPlayer* sound = nullptr, std::vector<double> draws = {0.0},
                       std::chrono::milliseconds tickInterval = std::chrono::hours(1));
    ~WindowRig();

    QLabel* label(const char* name) const;
    QString text(const char* name) const;
    QPushButton* button(const char* name) const;
    QRadioButton* option(int index) const;
    QAction* action(const char* name) const;
    QTimer* clock() const;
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

// Counts the key presses delivered to one widget and keeps their texts.
class DeliveredKeys final : public QObject {
public:
    explicit DeliveredKeys(QObject* target);
    ~DeliveredKeys() override;
    long presses = 0;        // every key press
    long characters = 0;     // UCS-4 characters in the texts of the presses
    long autoRepeats = 0;    // presses the window system marked as repeats
    QStringList texts;       // of the first presses, up to kKeptTexts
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
    ModalWatch(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs,
               bool reportMissing);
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
