/*
 * Runs the quit question and the modal result and version windows over the owner window, calling
 * settle_ after each, and stores a result that comes during a hold until the last hold ends.
 */
#include "WindowShell.h"

#include "MessageLoop.h"
#include "QuestionBox.h"
#include "frmAbout.h"
#include "frmResult.h"

namespace vorantel::win32 {

WindowShell::WindowShell(HINSTANCE instance, HWND owner, std::function<void(int)> exit, std::function<void()> settle)
    : instance_(instance), owner_(owner), exit_(std::move(exit)), settle_(std::move(settle))
{}

bool WindowShell::askQuit()
{
    const bool yes = askQuitQuestion(owner_);
    settle_();
    return yes;
}

void WindowShell::endProgram()
{
    // Drops a result kept back, so that a hold released later opens no window while the program
    // ends.
    held_.reset();
    exit_(0);
}

void WindowShell::showResult(const MissTally& tally)
{
    if (holds_ > 0) {
        held_ = tally;
        return;
    }
    openResult(tally);
}

void WindowShell::releaseResults()
{
    if (holds_ > 0) --holds_;
    if (holds_ == 0 && held_) {
        // Emptied before the modal window opens, so a release during it finds nothing to show
        // again.
        const MissTally tally = *held_;
        held_.reset();
        openResult(tally);
    }
}

void WindowShell::openResult(const MissTally& tally)
{
    // Fresh on every lesson end, discarded when closed.
    frmResult result(instance_, owner_, tally);
    runModal(result, owner_);
    settle_();
}

void WindowShell::showVersion()
{
    frmAbout about(instance_, owner_);
    runModal(about, owner_);
    settle_();
}

} // namespace vorantel::win32
