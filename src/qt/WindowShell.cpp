#include "WindowShell.h"

#include "frmResult.h"

#include <QMessageBox>

namespace vorantel {

WindowShell::WindowShell(QWidget* owner, std::function<void()> endProgram)
    : owner_(owner), endProgram_(std::move(endProgram))
{}

bool WindowShell::askQuit()
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), QString::fromUtf8(kQuitQuestion),
                    QMessageBox::Yes | QMessageBox::No, owner_);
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
    return answer;
}

} // namespace vorantel
