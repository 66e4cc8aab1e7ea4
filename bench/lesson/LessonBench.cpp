// Time per judged key (match and miss paths, fake display) and per prompt drawn in each mode.
#include "lesson/Lesson.h"
#include "lesson/PromptSources.h"
#include "lesson/Random.h"
#include "support/Fakes.h"

#include <benchmark/benchmark.h>

namespace vorantel::testing {
namespace {

// Members are built in declaration order, so lesson stays last: its initializer uses the four
// above it.
struct Rig {
    FakeDisplay display;
    FakeSound sound;
    FakeShell shell;
    ClockSeededRandom random;
    Lesson lesson{display, sound, shell, random};
};

void BM_KeyMatch(benchmark::State& state)
{
    Rig rig;
    rig.lesson.chooseMode(3);
    rig.lesson.start();
    for (auto _ : state) {
        // The key comes from the prompt now on the fake display, so it follows each change of
        // prompt; this read is timed along with the key press.
        const std::string prompt = rig.display.text(Label::lblTxt);
        rig.lesson.keyPress(static_cast<unsigned char>(prompt[0]));
        // Emptied once it holds 4097 entries, so the recorded requests don't pile up over a long
        // run.
        if (rig.sound.requests.size() > 4096) rig.sound.requests.clear();
    }
}
BENCHMARK(BM_KeyMatch);

void BM_KeyMiss(benchmark::State& state)
{
    Rig rig;
    rig.lesson.chooseMode(5);
    rig.lesson.start();
    for (auto _ : state) {
        rig.lesson.keyPress('x'); // digits only: always a miss
        if (rig.sound.requests.size() > 4096) rig.sound.requests.clear();
        // The miss that brings the count to 30001 restarts the lesson with the clock paused,
        // keeping the restart out of the per-key time.
        if (rig.lesson.missCount() > 30000) {
            state.PauseTiming();
            rig.lesson.start();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_KeyMiss);

void BM_NextPrompt(benchmark::State& state)
{
    // The benchmark argument indexes kModes, so DenseRange(0, 5) below needs at least six entries
    // there.
    const std::string_view mode = kModes[static_cast<std::size_t>(state.range(0))].key;
    state.SetLabel(std::string(mode));
    FakeDisplay display;
    ClockSeededRandom random;
    for (auto _ : state) {
        // Resets the label so that no draw starts from the previous prompt; the reset is part of
        // the measured time.
        display.setText(Label::lblTxt, "");
        NextPrompt(display, random, mode);
    }
}
BENCHMARK(BM_NextPrompt)->DenseRange(0, 5);

} // namespace
} // namespace vorantel::testing

BENCHMARK_MAIN();
