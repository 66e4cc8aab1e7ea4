// Random sequences of Start, Start over, keys of any code, Esc answered
// either way, the Quit command and runs of ticks keep every lesson invariant:
// the counters add up and agree with a model of the lesson, the tally sums to
// the misses charged, prompts stay within codes 32..125, and the controls and
// the clock match the state the lesson is in.
#include "lesson/Lesson.h"
#include "lesson/Random.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <cstdint>
#include <variant>
#include <vector>

namespace vorantel::testing {
namespace {

struct StartAction {};
struct StartOverAction {};
// An option number from 1 to 6, as genAction draws it.
struct ModeAction {
    int index;
};
struct KeyAction {
    std::int32_t code;
};
struct EscAction {
    bool yes;
};
// ticksWhileAsked is how many ticks are tried while the quit question is open.
struct QuitAction {
    bool yes;
    int ticksWhileAsked;
};
struct TickAction {
    int count;
};
using Action = std::variant<StartAction, StartOverAction, ModeAction, KeyAction, EscAction, QuitAction, TickAction>;

// Keys worth typing: mostly what prompts hold, and now and then any code at all.
rc::Gen<std::int32_t> genCode()
{
    // The weights add up to 10 and inRange leaves out its upper end: 6 in 10 codes are printable
    // (32 to 126), 2 are control codes (0 to 31), 1 is any 32-bit value, negatives included, and 1
    // lies in 0x80 to 0x10FFFF.
    return rc::gen::weightedOneOf<std::int32_t>({
        {6, rc::gen::inRange<std::int32_t>(32, 127)},
        {2, rc::gen::inRange<std::int32_t>(0, 32)},
        {1, rc::gen::arbitrary<std::int32_t>()},
        {1, rc::gen::inRange<std::int32_t>(0x80, 0x110000)},
    });
}

rc::Gen<Action> genAction()
{
    // Keys have 30 of the 42 shares, so lessons get typed in between the rarer actions. Esc and
    // Quit are drawn with the answer No only: a Yes would end the program, and check() requires
    // that it has not ended.
    return rc::gen::weightedOneOf<Action>({
        {2, rc::gen::just<Action>(StartAction{})},
        {1, rc::gen::just<Action>(StartOverAction{})},
        {1, rc::gen::map(rc::gen::inRange(1, 7), [](int i) { return Action{ModeAction{i}}; })},
        {30, rc::gen::map(genCode(), [](std::int32_t c) { return Action{KeyAction{c}}; })},
        {1, rc::gen::just<Action>(EscAction{false})},
        {1, rc::gen::map(rc::gen::inRange(0, 700),
                         [](int n) {
                             return Action{QuitAction{false, n}};
                         })},
        {6, rc::gen::map(rc::gen::inRange(1, 400), [](int n) { return Action{TickAction{n}}; })},
    });
}

// What the lesson should hold, kept apart from it.
struct Model {
    LessonState state = LessonState::Idle;
    // Each key typed in a lesson raises typed and just one of correct, misses and escs.
    int typed = 0, correct = 0, misses = 0, escs = 0, ticks = 0;
    bool ended = false;
};

// The generator's seed is part of each case, so RapidCheck shows it with a
// failure and replays it exactly (RC_PARAMS="reproduce=...").
struct Harness {
    // The seed also sets where the stepping clock begins, so draws that depend on clock readings
    // repeat with the case as well.
    explicit Harness(std::uint64_t seed) : random(seed, SteppingClock{seed}) {}

    FakeDisplay display;
    FakeSound sound;
    FakeShell shell;
    ClockSeededRandom random;
    // Declared after the fakes and the random source it is given, so they are built before it and
    // destroyed after it.
    Lesson lesson{display, sound, shell, random};
    Model model;

    // Ticks the lesson and the model side by side, asking the display before each tick whether the
    // clock still runs. From 590 ticks a count of 50 gives 10 more: the model turns Over at 600,
    // and the lesson is expected to stop the clock there.
    void tickWhileRunning(int count)
    {
        for (int i = 0; i < count && display.clockRunning(); ++i) {
            lesson.tick();
            if (model.state == LessonState::Running) {
                ++model.ticks;
                if (model.ticks == 600) model.state = LessonState::Over;
            }
        }
    }

    void apply(const Action& action)
    {
        if (const auto* key = std::get_if<KeyAction>(&action)) {
            // Read before the key goes in, because the key is judged against the prompt as it
            // stood when typed.
            const std::string prompt = display.text(Label::lblTxt);
            const bool inLesson = model.state == LessonState::Armed || model.state == LessonState::Running;
            lesson.keyPress(key->code);
            // Within a lesson Esc counts as typed but as neither correct nor a miss, and it sets
            // an Armed lesson running. Outside one it changes nothing in the model. It returns
            // here so the counting below does not take it for a miss.
            if (key->code == kEsc) {
                if (inLesson) {
                    ++model.typed;
                    ++model.escs;
                    model.state = LessonState::Running;
                }
                return;
            }
            if (!inLesson) return;
            ++model.typed;
            model.state = LessonState::Running;
            // Only the prompt's first character counts. The cast keeps a byte above 127 from
            // turning negative where char is signed, so it could not match a negative key code.
            if (!prompt.empty() && key->code == static_cast<unsigned char>(prompt[0])) {
                ++model.correct;
            } else {
                ++model.misses;
            }
        } else if (std::holds_alternative<StartAction>(action)) {
            // Start is pressed only in the states where check() expects its button enabled. The
            // new Model sets every counter back to zero.
            if (model.state == LessonState::Idle || model.state == LessonState::Over) {
                lesson.start();
                model = Model{LessonState::Armed};
            }
        } else if (std::holds_alternative<StartOverAction>(action)) {
            lesson.startOver();
            model = Model{LessonState::Idle};
        } else if (const auto* mode = std::get_if<ModeAction>(&action)) {
            // A disabled option cannot be chosen, so the action is dropped. Choosing one leaves
            // the model's state and counters as they are.
            if (display.modeEnabled(mode->index)) lesson.chooseMode(mode->index);
        } else if (const auto* esc = std::get_if<EscAction>(&action)) {
            // The answers are replaced, not added to, so one left over from a question that was
            // never asked cannot answer this one. The key then takes the KeyAction branch above.
            shell.answers = {esc->yes};
            apply(Action{KeyAction{kEsc}});
        } else if (const auto* quit = std::get_if<QuitAction>(&action)) {
            shell.answers = {quit->yes};
            // The ticks run from inside askQuit, so the lesson and the model both move on while
            // lesson.quit() is still waiting for its answer.
            shell.onQuestion = [this, n = quit->ticksWhileAsked] { tickWhileRunning(n); };
            lesson.quit();
            // Cleared so that a later Esc question does not run these ticks again.
            shell.onQuestion = nullptr;
        } else if (const auto* tick = std::get_if<TickAction>(&action)) {
            tickWhileRunning(tick->count);
        }
    }

    void check() const
    {
        RC_ASSERT(lesson.state() == model.state);
        RC_ASSERT(lesson.typeCount() == model.typed);
        RC_ASSERT(lesson.correctCount() == model.correct);
        RC_ASSERT(lesson.missCount() == model.misses);
        // For example, 10 typed may be 7 correct, 2 misses and 1 Esc.
        RC_ASSERT(lesson.typeCount() == lesson.correctCount() + lesson.missCount() + model.escs);
        RC_ASSERT(lesson.missTally().sum() == lesson.missCount());
        RC_ASSERT(lesson.elapsedTicks() == model.ticks);
        // An idle lesson may have 0 tenths left with 0 elapsed, which do not add up to 600, so
        // that case is let through. In any other, 150 ticks elapsed must leave 450.
        if (model.state != LessonState::Idle || lesson.remainTenths() != 0) {
            RC_ASSERT(lesson.remainTenths() + lesson.elapsedTicks() == 600);
        }
        RC_ASSERT(lesson.remainTenths() >= 0);

        for (const char ch : display.text(Label::lblTxt)) {
            // Without the cast, bytes above 127 could read as negative codes.
            const int code = static_cast<unsigned char>(ch);
            RC_ASSERT(code >= 32 && code <= 125);
        }

        const bool controlsOn = model.state == LessonState::Idle || model.state == LessonState::Over;
        RC_ASSERT(display.buttonEnabled(Button::cmdStart) == controlsOn);
        RC_ASSERT(display.buttonEnabled(Button::cmdEnd) == controlsOn);
        for (int index = kFirstMode; index <= kLastMode; ++index) {
            RC_ASSERT(display.modeEnabled(index) == controlsOn);
        }
        RC_ASSERT(display.clockRunning() == (model.state == LessonState::Running));
        if (model.state == LessonState::Armed || model.state == LessonState::Running) {
            RC_ASSERT(!display.text(Label::lblTxt).empty());
        }
        RC_ASSERT(shell.ended == false);
    }
};

// The state is checked after load() and again after every action, so a failure points at the first
// action that broke a rule.
RC_GTEST_PROP(LessonModel, EveryStepKeepsTheInvariants, ())
{
    const auto seed = *rc::gen::arbitrary<std::uint64_t>();
    const auto actions = *rc::gen::container<std::vector<Action>>(genAction());
    Harness h(seed);
    h.lesson.load();
    h.check();
    for (const Action& action : actions) {
        h.apply(action);
        h.check();
    }
}

// The actions before the Esc only bring the lesson into some state and are not checked here. The
// Yes replaces any answers left over.
RC_GTEST_PROP(LessonModel, EscAnsweredYesEndsTheProgramFromAnyState, ())
{
    const auto seed = *rc::gen::arbitrary<std::uint64_t>();
    const auto actions = *rc::gen::container<std::vector<Action>>(genAction());
    Harness h(seed);
    h.lesson.load();
    for (const Action& action : actions) h.apply(action);
    h.shell.answers = {true};
    h.lesson.keyPress(kEsc);
    RC_ASSERT(h.shell.ended);
    // Taken after the Esc, which may itself count as typed; from here on neither a key nor a tick
    // may change it.
    const int typed = h.lesson.typeCount();
    h.lesson.keyPress('a');
    h.lesson.tick();
    RC_ASSERT(h.lesson.typeCount() == typed);
}

} // namespace
} // namespace vorantel::testing
