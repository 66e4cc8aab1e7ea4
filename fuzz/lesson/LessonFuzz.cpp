// Arbitrary sequences of Start, Start over, mode choices, ticks, Esc and Quit
// answers and key codes of any 32-bit value never raise a fault and keep the
// lesson's invariants after every step.
#include "lesson/Lesson.h"
#include "lesson/Random.h"
#include "support/Fakes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace vorantel;
using namespace vorantel::testing;

// Aborts in every build, where an assert would vanish under NDEBUG; libFuzzer reports the abort as
// a crash and keeps the input.
void require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Hands out the input front to back and zeros once it runs out, so an operation cut short still
// gets its operands. It borrows the data and does not own it.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // The first byte read is the highest; memcpy keeps the bit pattern, so FF FF FF FE gives -2.
    std::int32_t code()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | byte();
        std::int32_t result;
        std::memcpy(&result, &value, sizeof result);
        return result;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Esc presses during a lesson, which raise typeCount but are neither correct nor a miss.
struct Counts {
    int escs = 0;
};

void check(const Lesson& lesson, const FakeDisplay& display, const Counts& counts)
{
    require(lesson.typeCount() >= lesson.correctCount() + lesson.missCount());
    // With 7 correct, 2 misses and 1 Esc, typeCount must be 10. At 32767 the sum is no longer held
    // to match.
    require(lesson.typeCount() == lesson.correctCount() + lesson.missCount() + counts.escs ||
            lesson.typeCount() == 32767);
    require(lesson.missTally().sum() == lesson.missCount() || lesson.missCount() == 32767);
    require(lesson.remainTenths() >= 0 && lesson.remainTenths() <= 600);
    require(lesson.elapsedTicks() >= 0 && lesson.elapsedTicks() <= 600);
    for (const char ch : display.text(Label::lblTxt)) {
        const int c = static_cast<unsigned char>(ch);
        require(c >= 32 && c <= 125);
    }
    const LessonState state = lesson.state();
    const bool open = state == LessonState::Idle || state == LessonState::Over;
    require(display.buttonEnabled(Button::cmdStart) == open);
    require(display.modeEnabled(1) == open && display.modeEnabled(6) == open);
    require(display.clockRunning() == (state == LessonState::Running));
    if (state == LessonState::Armed || state == LessonState::Running) {
        require(!display.text(Label::lblTxt).empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    FakeDisplay display;
    FakeSound sound;
    FakeShell shell;
    // The seed comes from the input and the clock is a constant, so a saved input replays the same
    // lesson.
    ClockSeededRandom random(in.code() & 0xFFFF, [] { return std::uint64_t{1}; });
    Lesson lesson(display, sound, shell, random);
    Counts counts;
    lesson.load();

    while (!in.empty() && !shell.ended) {
        const std::uint8_t op = in.byte();
        // Taken before the operation, because a tick or key in it can change the state.
        const bool inLesson = lesson.state() == LessonState::Armed || lesson.state() == LessonState::Running;
        switch (op % 8) {
        case 0:
            if (display.buttonEnabled(Button::cmdStart)) {
                lesson.start();
                // The tally restarts with the lesson's own counters, or the sum in check would
                // fail.
                counts = {};
            }
            break;
        case 1:
            lesson.startOver();
            counts = {};
            break;
        case 2: {
            const int index = in.byte() % 6 + 1;
            if (display.modeEnabled(index)) lesson.chooseMode(index);
            break;
        }
        case 3: {
            // Up to 1020 ticks, past the 600 that check allows, so one operation can run a lesson
            // to its end.
            const int n = in.byte() * 4;
            for (int i = 0; i < n && display.clockRunning(); ++i) lesson.tick();
            break;
        }
        case 4: // Esc, answered No, with ticks arriving while it is open
            shell.answers = {false};
            shell.onQuestion = [&lesson] { lesson.tick(); };
            lesson.keyPress(kEsc);
            shell.onQuestion = nullptr;
            // At the cap the press is not counted, and check excuses the sum there.
            if (inLesson && lesson.typeCount() < 32767) ++counts.escs;
            break;
        case 5: { // the Quit command, with the clock going on meanwhile
            const int n = in.byte() * 4;
            shell.answers = {false};
            shell.onQuestion = [&] {
                for (int i = 0; i < n && display.clockRunning(); ++i) lesson.tick();
            };
            lesson.quit();
            // The callback refers to n, so it must go before this block ends.
            shell.onQuestion = nullptr;
            break;
        }
        default: {
            const std::int32_t code = in.code();
            // Esc has its own operation, which keeps escs in step; pressed here it would go
            // uncounted.
            if (code == kEsc) break;
            lesson.keyPress(code);
            break;
        }
        }
        // Keeps a long input from piling up requests without limit.
        if (sound.requests.size() > 1024) sound.requests.clear();
        check(lesson, display, counts);
    }
    return 0;
}
