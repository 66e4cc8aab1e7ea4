/*
 * Runs a timed typing lesson as a state machine driven by clicks, key presses and clock ticks. A
 * start resets the counters and arms the lesson; the first key turns the clock on, and each judged
 * key either shortens the prompt on the display or counts as a miss. Ticks count the remaining
 * time down and refresh the speed until zero, which ends the lesson. The shell's questions can let
 * other handlers run meanwhile, so the lesson state and the ended flag are set before such a call
 * and checked again after it.
 */
#include "Lesson.h"
#include "LessonLog.h"

#include "Display.h"
#include "PromptSources.h"
#include "Random.h"
#include "Shell.h"
#include "Sound.h"

#include <string>

namespace vorantel {
namespace {

constexpr Label kTimeLabels[] = {Label::lblTime, Label::lblTime2, Label::lbltimePoint};

// The first code point of a UTF-8 text, or -1 for an empty one. Prompts are
// ASCII, but the display may hand back anything.
std::int32_t firstCode(const std::string& text)
{
    if (text.empty()) {
        return -1;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return lead;
    }
    // The lead byte gives the sequence length, and the shifted mask keeps its payload bits. E3 81
    // 82 has length 3 and mask 0x0F, so 3 becomes 0xC1 and then 0x3042. A sequence cut short by
    // the end of the text yields the bits read so far.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::int32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length && i < static_cast<int>(text.size()); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0x3F);
    }
    return code;
}

// The text without its first code point.
std::string withoutFirst(const std::string& text)
{
    // The text must not be empty, since substr(1) would then throw; judge() calls this only after
    // firstCode() has found a character.
    std::size_t cut = 1;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        ++cut;
    }
    return text.substr(cut);
}

} // namespace

Lesson::Lesson(Display& display, SoundPlayer& sound, Shell& shell, RandomSource& random)
    : display_(display), sound_(sound), shell_(shell), random_(random)
{}

void Lesson::load()
{
    gameMode_ = modeKey(1);
    display_.setModeChecked(1);
    chooseMode(1);
}

void Lesson::chooseMode(int index)
{
    gameMode_ = modeKey(index);
    if (display_.modeEnabled(index)) {
        sound_.play(Cue::ModeSelect);
    }
}

// Leaves the state and the clock alone, so callers set those themselves. It also enables both
// buttons, which is why start() disables them only afterwards.
void Lesson::ResetLesson()
{
    elapsedTicks_ = Int16{};
    typeCount_ = Int16{};
    correctCount_ = Int16{};
    missCount_ = Int16{};
    remainTenths_ = Int16{kLessonTenths};

    display_.setText(Label::lblTotal, std::to_string(typeCount_));
    display_.setText(Label::lblTrue, std::to_string(correctCount_));
    display_.setText(Label::lblFalse, std::to_string(missCount_));
    display_.setText(Label::lblSpeed, "0");

    display_.setText(Label::lblTxt, "");
    display_.setText(Label::lblJpn, "");

    display_.setText(Label::lblTime, "60");
    display_.setText(Label::lblTime2, "0");
    setTimeColour(kWhite);

    display_.setText(Label::lblMessage, "");
    display_.setButtonEnabled(Button::cmdStart, true);
    display_.setButtonEnabled(Button::cmdEnd, true);

    missTally_.clear();
}

void Lesson::NextPrompt()
{
    vorantel::NextPrompt(display_, random_, gameMode_);
}

void Lesson::setModesEnabled(bool enabled)
{
    for (int index = kFirstMode; index <= kLastMode; ++index) {
        display_.setModeEnabled(index, enabled);
    }
}

void Lesson::setTimeColour(Rgb colour)
{
    for (const Label label : kTimeLabels) {
        display_.setTextColour(label, colour);
    }
}

void Lesson::start()
{
    ResetLesson();
    setModesEnabled(false);
    display_.setButtonEnabled(Button::cmdStart, false);
    display_.setButtonEnabled(Button::cmdEnd, false);
    state_ = LessonState::Armed;
    NextPrompt();
    sound_.play(Cue::LessonStart);
}

void Lesson::startOver()
{
    ResetLesson();
    setModesEnabled(true);
    display_.setClockRunning(false);
    state_ = LessonState::Idle;
}

void Lesson::endProgram()
{
    // Set before the shell is called, so that a key or tick arriving during shutdown is ignored.
    ended_ = true;
    shell_.endProgram();
}

void Lesson::quit()
{
    // The clock goes on while this question is open; a lesson may end meanwhile.
    if (shell_.askQuit()) {
        endProgram();
    }
}

void Lesson::keyPress(std::int32_t code)
{
    if (ended_) {
        return;
    }
    if (state_ != LessonState::Armed && state_ != LessonState::Running) {
        // Outside a lesson a key is neither counted nor judged and never
        // restarts the clock; Esc still offers to quit.
        if (code == kEsc) {
            quit();
        }
        return;
    }

    // Esc counts as a keystroke too, and like any other key it can start the lesson.
    typeCount_.addHeld(1);
    display_.setText(Label::lblTotal, std::to_string(typeCount_));
    display_.setClockRunning(true);
    state_ = LessonState::Running;

    if (code == kEsc) {
        escape();
        // The lesson may have been left while the question was open; then no new prompt may be
        // drawn.
        if (ended_ || state_ != LessonState::Running) {
            return;
        }
    } else {
        judge(code);
    }

    if (display_.text(Label::lblTxt).empty()) {
        NextPrompt();
    }
}

void Lesson::escape()
{
    display_.setClockRunning(false);
    // With the state at Paused, a late tick falls through tick() without taking time off the
    // lesson.
    state_ = LessonState::Paused;
    if (shell_.askQuit()) {
        endProgram();
        return;
    }
    // Resumes only if no other handler changed the state while the question was open.
    if (state_ == LessonState::Paused) {
        display_.setClockRunning(true);
        state_ = LessonState::Running;
    }
}

void Lesson::judge(std::int32_t code)
{
    const std::string prompt = display_.text(Label::lblTxt);
    const std::int32_t expected = firstCode(prompt);
    // An empty prompt gives -1, so the sign test keeps a key code of -1 from matching it.
    if (expected >= 0 && code == expected) {
        sound_.stop();
        display_.setText(Label::lblTxt, withoutFirst(prompt));
        display_.setText(Label::lblMessage, "");
        correctCount_.addHeld(1);
        display_.setText(Label::lblTrue, std::to_string(correctCount_));
        sound_.play(Cue::Correct);
        return;
    }

    display_.setText(Label::lblMessage, kMissMessage);
    missCount_.addHeld(1);
    display_.setText(Label::lblFalse, std::to_string(missCount_));
    sound_.play(Cue::Miss);
    // The miss is charged to the character that was expected. With no prompt
    // on screen there is nothing to charge it to.
    if (expected >= 0) {
        // A missed "a" (97) goes to slot 65. An expected character outside 32..125 raises
        // TallyIndexError, after the miss has been counted and shown.
        missTally_.charge(expected - MissTally::kFirstCode);
    }
}

void Lesson::tick()
{
    if (ended_ || state_ != LessonState::Running) {
        return; // a tick from a clock that has just been stopped
    }
    remainTenths_.add(-1, "remainTenths");
    elapsedTicks_.add(1, "elapsedTicks");

    display_.setText(Label::lblSpeed, formatSpeed(correctCount_, elapsedTicks_));

    // The last digit is the tenths: 594 shows as 59 and 4, and 7 as 0 and 7.
    const std::string tenths = std::to_string(remainTenths_);
    display_.setText(Label::lblTime, std::to_string(remainTenths_ / 10));
    display_.setText(Label::lblTime2, tenths.substr(tenths.size() - 1));
    display_.setText(Label::lbltimePoint, kTimePoint);
    setTimeColour(remainTenths_ < 50 ? kRed : kWhite);

    if (remainTenths_ == 0) {
        endLesson();
    }
}

void Lesson::endLesson()
{
    display_.setText(Label::lblMessage, kEndMessage);
    display_.setClockRunning(false);
    display_.setButtonEnabled(Button::cmdStart, true);
    display_.setButtonEnabled(Button::cmdEnd, true);
    // Set before the result opens, so keys typed meanwhile are not judged. The counters and tally
    // keep their values for the log and the result until the next reset.
    state_ = LessonState::Over;
    sound_.play(Cue::LessonEnd);
    setModesEnabled(true);
    if (log_ != nullptr) {
        log_->lessonEnded(*this);
    }
    shell_.showResult(missTally_);
}

std::string formatSpeed(int correct, int ticks)
{
    if (ticks <= 0) {
        return "0.00";
    }
    // correct / (ticks / 10) * 60 in hundredths, computed exactly so that
    // halves round away from zero as the "0.00" pattern does.
    const long long numerator = 60000LL * correct;
    // Adding half the divisor before dividing rounds to nearest. For 1 correct key in 64 ticks the
    // exact value is 937.5 hundredths; 120064 / 128 gives 938, shown as "9.38".
    const long long hundredths = (2 * numerator + ticks) / (2LL * ticks);
    std::string text = std::to_string(hundredths / 100) + ".";
    const long long cents = hundredths % 100;
    // Keeps two decimals: 1205 hundredths must read "12.05", not "12.5".
    if (cents < 10) {
        text += '0';
    }
    return text + std::to_string(cents);
}

} // namespace vorantel
