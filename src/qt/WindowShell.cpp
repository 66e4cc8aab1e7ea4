#include "WindowShell.h"

#include "frmResult.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace vorantel {
namespace {

// The quit question, centred over the main window once it has its final
// size. Qt's own placement centres the box at the size it had before it was
// shown and then lifts it by a guess at the owner's frame (40 px where the
// window manager reports no side borders), as if it placed the frame; but it
// places the client area (static gravity), so on KDE through XWayland the
// box stood 40 px above the centre. Both windows carry the same title bar,
// so their client areas share a centre when their frames do. Under Wayland
// the compositor places it (as a dialog of the main window).
class QuitQuestion final : public QMessageBox {
public:
    QuitQuestion(QWidget* owner)
        : QMessageBox(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), QString::fromUtf8(kQuitQuestion),
                      QMessageBox::Yes | QMessageBox::No, owner)
    {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // sizes the box
        const QWidget* owner = parentWidget();
        if (owner != nullptr && owner->isVisible() && QGuiApplication::platformName() != QStringLiteral("wayland")) {
            move(owner->geometry().center() - rect().center());
        }
    }
};

} // namespace

WindowShell::WindowShell(QWidget* owner, std::function<void()> endProgram)
    : owner_(owner), endProgram_(std::move(endProgram))
{}

bool WindowShell::askQuit()
{
    QuitQuestion box(owner_);
    box.setObjectName(QStringLiteral("quitQuestion"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return showModal(box) == QMessageBox::Yes;
}

void WindowShell::endProgram()
{
    held_.reset();
    endProgram_();
}

void WindowShell::showResult(const MissTally& tally)
{
    if (holding_) {
        held_ = tally;
        return;
    }
    openResult(tally);
}

void WindowShell::holdResults()
{
    holding_ = true;
}

void WindowShell::releaseResults()
{
    holding_ = false;
    if (held_) {
        const MissTally tally = *held_;
        held_.reset();
        openResult(tally);
    }
}

void WindowShell::openResult(const MissTally& tally)
{
    // Fresh on every lesson end, discarded when closed.
    frmResult result(tally, owner_);
    showModal(result);
}

int WindowShell::showModal(QDialog& window)
{
    const int answer = window.exec();
    if (owner_->isVisible()) {
        owner_->activateWindow();
    }
    if (modalsClosed_ && QApplication::activeModalWidget() == nullptr) {
        modalsClosed_();
    }
    return answer;
}

} // namespace vorantel
