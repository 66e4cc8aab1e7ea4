/*
 * Drives the real main window from a test and records what reaches it. WindowRig builds and shows
 * the window, finds its parts by object name and runs lesson ticks by hand; the key functions send
 * Qt key events to a window. DeliveredKeys and DeliveredXKeys count key presses as Qt and as X11
 * deliver them, from construction to destruction. ModalWatch acts on a modal window from a timer,
 * since the call that opens one does not return until it closes.
 */
#include "WindowRig.h"

#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <fstream>
#include <string_view>

namespace vorantel::testing {

WindowRig::WindowRig(SoundPlayer* sound, std::vector<double> draws, std::chrono::milliseconds tickInterval)
    : random(std::move(draws))
{
    window = std::make_unique<frmTyping>(sound != nullptr ? *sound : fakeSound, random, tickInterval);
    // Created before the window is shown, so an exit requested during the waits below is recorded
    // too.
    ended = std::make_unique<QSignalSpy>(window.get(), &frmTyping::exitRequested);
    window->show();
    // A window that fails to appear or become active only causes a warning; the test carries on.
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qWarning("the main window was not exposed");
    }
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the main window did not become active");
    }
}

WindowRig::~WindowRig() = default;

QLabel* WindowRig::label(const char* name) const
{
    return window->findChild<QLabel*>(QString::fromLatin1(name));
}

QString WindowRig::text(const char* name) const
{
    const QLabel* found = label(name);
    // A missing label gives a text such as "<no lblX>", so a comparison fails with the name in its
    // message instead of on a null pointer.
    return found != nullptr ? found->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

QPushButton* WindowRig::button(const char* name) const
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

QRadioButton* WindowRig::option(int index) const
{
    return window->findChild<QRadioButton*>(QStringLiteral("optMode%1").arg(index));
}

QAction* WindowRig::action(const char* name) const
{
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

QTimer* WindowRig::clock() const
{
    return window->findChild<QTimer*>(QStringLiteral("tmrStart"));
}

QWindow* WindowRig::handle() const
{
    return window->windowHandle();
}

// Calls the timer's handler directly instead of waiting for it. It stops early when the handler
// stops the clock: if the third tick does so, tick(5) returns 3.
int WindowRig::tick(int count)
{
    int ran = 0;
    while (ran < count && clock()->isActive()) {
        window->tmrStart_Timer();
        ++ran;
    }
    return ran;
}

void WindowRig::start(int mode)
{
    // Mode 1 gets no click, so start(1) relies on that option being chosen already.
    if (mode != 1) {
        QTest::mouseClick(option(mode), Qt::LeftButton);
    }
    QTest::mouseClick(button("cmdStart"), Qt::LeftButton);
}

namespace {

// Follows the US layout: 'A' and '!' need Shift, 'a' and '1' do not.
bool needsShift(char32_t c)
{
    return (c >= U'A' && c <= U'Z') ||
           std::u32string_view(U"~!@#$%^&*()_+{}|:\"<>?").find(c) != std::u32string_view::npos;
}

Qt::Key keyOf(char32_t c)
{
    switch (c) {
    case U'\b':
        return Qt::Key_Backspace;
    case U'\r':
        return Qt::Key_Return;
    case U'\t':
        return Qt::Key_Tab;
    case 27:
        return Qt::Key_Escape;
    default:
        break;
    }
    if (c >= U'a' && c <= U'z') {
        // Qt has one key per letter, named by its capital: both 'q' and 'Q' give Key_Q, and only
        // the modifier and the text tell them apart.
        return static_cast<Qt::Key>(c - U'a' + U'A');
    }
    // Qt's keys for printable ASCII are the character codes.
    return c < 128 ? static_cast<Qt::Key>(c) : Qt::Key_unknown;
}

} // namespace

void typeKey(QWindow* window, char32_t character)
{
    const QString text = QString::fromUcs4(&character, 1);
    // A character beyond ASCII has no key here and is carried by its text alone.
    QTest::sendKeyEvent(QTest::Click, window, keyOf(character), text,
                        needsShift(character) ? Qt::ShiftModifier : Qt::NoModifier);
}

void typeKeys(QWindow* window, const QString& characters)
{
    // Going through UTF-32 makes a surrogate pair one key press, not two.
    for (const char32_t c : characters.toUcs4()) {
        typeKey(window, c);
    }
}

void pressKey(QWindow* window, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    // Nothing is derived here, unlike in typeKey: text and modifiers have to match the key as the
    // caller wants them.
    QTest::sendKeyEvent(QTest::Click, window, key, text, modifiers);
}

QString modalText(QWidget* modal, const char* childName)
{
    // A label of that name wins over a text box; with neither, the result is an empty string.
    const QString name = QString::fromLatin1(childName);
    if (const auto* label = modal->findChild<QLabel*>(name)) {
        return label->text();
    }
    if (const auto* box = modal->findChild<QPlainTextEdit*>(name)) {
        return box->toPlainText();
    }
    return {};
}

DeliveredKeys::DeliveredKeys(QObject* target) : target_(target)
{
    // Installed on the application, the filter sees the events of its objects before they do, so
    // eventFilter has to pick out the target.
    qApp->installEventFilter(this);
}

DeliveredKeys::~DeliveredKeys()
{
    qApp->removeEventFilter(this);
}

bool DeliveredKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Qt offers an ignored key press to the parent widget as well; comparing with the target keeps
    // it from being counted again there.
    if (watched == target_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        ++presses;
        // Counted apart from presses, as one event can carry several characters or none.
        characters += static_cast<long>(key->text().toUcs4().size());
        if (key->isAutoRepeat()) {
            ++autoRepeats;
        }
        // Only the list is capped; the counters go on, so long runs do not pile up strings.
        if (texts.size() < kKeptTexts) {
            texts.append(key->text());
        }
    }
    return false;
}

DeliveredXKeys::DeliveredXKeys()
{
    qApp->installNativeEventFilter(this);
}

DeliveredXKeys::~DeliveredXKeys()
{
    qApp->removeNativeEventFilter(this);
}

long DeliveredXKeys::pressesOf(unsigned keycode) const
{
    const auto found = presses_.find(keycode);
    // Looked up with find, so asking for a key that was not pressed adds no entry.
    return found == presses_.end() ? 0 : found->second;
}

bool DeliveredXKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType == "xcb_generic_event_t") {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events made by another client with SendEvent; masking it off counts
        // those too.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            ++presses_[static_cast<const xcb_key_press_event_t*>(message)->detail];
        }
    }
    return false;
}

ModalWatch::ModalWatch(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs,
                       bool reportMissing)
    : objectName_(objectName), action_(std::move(action)), timer_(new QTimer(this)), deadline_(timeoutMs),
      reportMissing_(reportMissing)
{
    // The timer also fires inside the modal window's own event loop, which is where poll gets its
    // chance to act.
    timer_->setInterval(5);
    connect(timer_, &QTimer::timeout, this, &ModalWatch::poll);
    timer_->start();
}

void ModalWatch::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && modal->objectName() == objectName_) {
        // Stopped before the action, which may run an event loop itself and would otherwise be
        // started a second time. done_ is set only after the action returns.
        timer_->stop();
        action_(modal);
        done_ = true;
    } else if (deadline_.hasExpired()) {
        // When time runs out, done_ is left as it was and the action is not run.
        timer_->stop();
        if (reportMissing_) {
            qWarning("no modal window %s opened", qPrintable(objectName_));
        }
    }
}

std::unique_ptr<ModalWatch> whenModalOpens(const QString& objectName, std::function<void(QWidget*)> action,
                                           int timeoutMs, bool reportMissing)
{
    // The caller must keep the result: destroying it takes the timer along, and the action would
    // not run.
    return std::make_unique<ModalWatch>(objectName, std::move(action), timeoutMs, reportMissing);
}

QStringList visibleTopLevels()
{
    QStringList names;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            // A window without an object name is listed by its class name, so it does not go
            // unnoticed.
            names.append(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName());
        }
    }
    // Sorted so that a test can compare the list whatever order Qt returns the windows in.
    names.sort();
    return names;
}

long residentBytes()
{
    // The second field is the resident size in pages: 5000 pages of 4096 bytes give 20480000. If
    // the file cannot be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

} // namespace vorantel::testing
