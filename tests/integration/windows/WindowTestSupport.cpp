/*
 * Puts the main window on fakes and drives it as a user would. Rig's constructor builds, shows and
 * waits for the window, its lookups find children by object name and give null when there is none,
 * and the key helpers send events to a QWindow such as the one from handle(). A step that opens a
 * modal window blocks in its nested event loop, so whenModalOpens has to be called before that
 * step.
 */
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

namespace vorantel::testing {

Rig::Rig(std::vector<double> draws, std::chrono::milliseconds tickInterval) : random(std::move(draws))
{
    // sound and random are declared before window in Rig, so they exist by now and are destroyed
    // after it.
    window = std::make_unique<frmTyping>(sound, random, tickInterval);
    ended = std::make_unique<QSignalSpy>(window.get(), &frmTyping::exitRequested);
    window->show();
    // A window that never becomes active only prints a warning; the test goes on.
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the main window did not become active");
    }
}

QLabel* Rig::label(const char* name) const
{
    return window->findChild<QLabel*>(QString::fromLatin1(name));
}

QString Rig::text(const char* name) const
{
    // A missing label gives a text such as "<no lblTime>", so a failed comparison shows which name
    // was not found.
    const QLabel* found = label(name);
    return found != nullptr ? found->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

QPushButton* Rig::button(const char* name) const
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

QRadioButton* Rig::option(int index) const
{
    return window->findChild<QRadioButton*>(QStringLiteral("optMode%1").arg(index));
}

QTimer* Rig::clock() const
{
    return window->findChild<QTimer*>(QStringLiteral("tmrStart"));
}

QWindow* Rig::handle() const
{
    return window->windowHandle();
}

int Rig::tick(int count)
{
    int ran = 0;
    // The clock is asked again before each tick because a tick may stop it; the result is then
    // less than count, or 0 if it was stopped from the start.
    while (ran < count && clock()->isActive()) {
        window->tmrStart_Timer();
        ++ran;
    }
    return ran;
}

namespace {

bool needsShift(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || std::u32string_view(U"~!@#$%^&*()_+{}|:\"<>?").find(c) != std::u32string_view::npos;
}

Qt::Key keyOf(char32_t c)
{
    switch (c) {
    case U'\b': return Qt::Key_Backspace;
    case U'\r': return Qt::Key_Return;
    case U'\t': return Qt::Key_Tab;
    case 27: return Qt::Key_Escape;
    default: break;
    }
    // Qt's letter keys have the codes of the capitals: 'c' is 99 - 97 + 65 = 67, Key_C. The case
    // typed travels in the event's text instead.
    if (c >= U'a' && c <= U'z') {
        return static_cast<Qt::Key>(c - U'a' + U'A');
    }
    // Qt's keys for printable ASCII are the character codes.
    return c < 128 ? static_cast<Qt::Key>(c) : Qt::Key_unknown;
}

} // namespace

void typeKey(QWindow* window, char32_t character)
{
    const QString text = QString::fromUcs4(&character, 1);
    QTest::sendKeyEvent(QTest::Click, window, keyOf(character), text,
                        needsShift(character) ? Qt::ShiftModifier : Qt::NoModifier);
}

void typeKeys(QWindow* window, const QString& characters)
{
    for (const char32_t c : characters.toUcs4()) {
        typeKey(window, c);
    }
}

void pressKey(QWindow* window, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QTest::sendKeyEvent(QTest::Click, window, key, text, modifiers);
}

std::shared_ptr<bool> whenModalOpens(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs)
{
    auto done = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    // The time runs from this call, not from the moment an event loop starts.
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, objectName, action, deadline, done] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && modal->objectName() == objectName) {
            // Stopped before action runs: action may spin an event loop of its own, where another
            // timeout would call it a second time. The timer is inside its own signal here, hence
            // deleteLater.
            poll->stop();
            poll->deleteLater();
            // The flag is set after action returns, so it stays false while action is still at
            // work.
            action(modal);
            *done = true;
        } else if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            qWarning("no modal window %s opened", qPrintable(objectName));
        }
    });
    poll->start();
    return done;
}

QString modalText(QWidget* modal, const char* childName)
{
    const QString name = QString::fromLatin1(childName);
    // A label is looked for before a text box; with neither of that name the result is a null
    // string.
    if (const auto* label = modal->findChild<QLabel*>(name)) {
        return label->text();
    }
    if (const auto* box = modal->findChild<QPlainTextEdit*>(name)) {
        return box->toPlainText();
    }
    return {};
}

} // namespace vorantel::testing
