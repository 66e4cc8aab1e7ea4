/*
 * Keeps what the lesson writes to its display in arrays indexed by enum value or option number,
 * and answers the lesson's questions from queues and scripts the test fills beforehand. The
 * shell's callbacks run inside its calls, so a test can act while a question or result window
 * counts as open.
 */
#include "Fakes.h"

#include "lesson/Report.h"

#include <stdexcept>

namespace vorantel::testing {
namespace {

std::size_t slot(Label label)
{
    return static_cast<std::size_t>(label);
}

std::size_t modeSlot(int index)
{
    // Options are numbered from 1 and used as indexes unshifted, so slot 0 is spare; a number out
    // of range throws instead of touching it.
    if (index < kFirstMode || index > kLastMode) {
        throw std::out_of_range("optMode index " + std::to_string(index));
    }
    return static_cast<std::size_t>(index);
}

} // namespace

FakeDisplay::FakeDisplay()
{
    // The window's initial texts.
    texts_[slot(Label::lblTotal)] = "0";
    texts_[slot(Label::lblTrue)] = "0";
    texts_[slot(Label::lblFalse)] = "0";
    texts_[slot(Label::lblSpeed)] = "0";
    texts_[slot(Label::lblTime)] = "60";
    texts_[slot(Label::lbltimePoint)] = "．";
    texts_[slot(Label::lblTime2)] = "0";
    colours_.fill(kWhite);
    modes_.fill(true);
}

std::string FakeDisplay::text(Label label) const
{
    return texts_[slot(label)];
}

void FakeDisplay::setText(Label label, std::string_view text)
{
    // Writing the same prompt again counts too.
    if (label == Label::lblTxt) {
        ++promptWrites_;
    }
    texts_[slot(label)] = std::string(text);
}

void FakeDisplay::setTextColour(Label label, Rgb colour)
{
    colours_[slot(label)] = colour;
}

Rgb FakeDisplay::colour(Label label) const
{
    return colours_[slot(label)];
}

void FakeDisplay::setButtonEnabled(Button button, bool enabled)
{
    buttons_[static_cast<std::size_t>(button)] = enabled;
}

bool FakeDisplay::buttonEnabled(Button button) const
{
    return buttons_[static_cast<std::size_t>(button)];
}

bool FakeDisplay::modeEnabled(int index) const
{
    return modes_[modeSlot(index)];
}

void FakeDisplay::setModeEnabled(int index, bool enabled)
{
    modes_[modeSlot(index)] = enabled;
}

void FakeDisplay::setModeChecked(int index)
{
    // modeSlot is called for its range check; the number itself comes back unchanged.
    checkedMode_ = static_cast<int>(modeSlot(index));
}

bool FakeShell::askQuit()
{
    ++questions;
    // Runs before the answers are looked at, so the callback can still supply the one used below.
    if (onQuestion) {
        onQuestion();
    }
    if (answers.empty()) {
        return false;
    }
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

void FakeShell::showResult(const MissTally& tally)
{
    // The report is stored before onResult runs, so the callback can already read it.
    reports.push_back(buildReport(tally));
    if (onResult) {
        onResult();
    }
}

double ScriptedRandom::draw()
{
    ++drawCount;
    if (draws_.empty()) {
        throw std::logic_error("ScriptedRandom has no draws");
    }
    const double value = draws_[next_];
    // The position stops at the last draw: a script of 0.1, 0.5 gives 0.1, 0.5, 0.5 and so on.
    if (next_ + 1 < draws_.size()) {
        ++next_;
    }
    return value;
}

} // namespace vorantel::testing
