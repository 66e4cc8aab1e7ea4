// Fakes of the lesson's seams: a plain model of the main window's display
// fields, a sound player and a shell that record what they were asked, and a
// random source that replays scripted draws.
#pragma once

#include "lesson/Display.h"
#include "lesson/MissTally.h"
#include "lesson/Random.h"
#include "lesson/Shell.h"
#include "lesson/Sound.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vorantel::testing {

class FakeDisplay final : public Display {
public:
    FakeDisplay();

    std::string text(Label label) const override;
    void setText(Label label, std::string_view text) override;
    void setTextColour(Label label, Rgb colour) override;
    void setButtonEnabled(Button button, bool enabled) override;
    bool modeEnabled(int index) const override;
    void setModeEnabled(int index, bool enabled) override;
    void setModeChecked(int index) override;
    bool clockRunning() const override { return clock_; }
    void setClockRunning(bool running) override { clock_ = running; }

    Rgb colour(Label label) const;
    bool buttonEnabled(Button button) const;
    int checkedMode() const { return checkedMode_; }
    // Writes to lblTxt so far, to show that a prompt was (re)drawn.
    int promptWrites() const { return promptWrites_; }

private:
    std::array<std::string, kLabelCount> texts_;
    std::array<Rgb, kLabelCount> colours_;
    std::array<bool, 2> buttons_{true, true};
    std::array<bool, kLastMode + 1> modes_{};
    int checkedMode_ = 0;
    bool clock_ = false;
    int promptWrites_ = 0;
};

class FakeSound final : public SoundPlayer {
public:
    // One entry per request: the cue number, or 0 for stop.
    std::vector<int> requests;
    void play(Cue cue) override { requests.push_back(static_cast<int>(cue)); }
    void stop() override { requests.push_back(0); }
};

class FakeShell final : public Shell {
public:
    std::deque<bool> answers; // answers to the quit question, in order; No when empty
    int questions = 0;
    bool ended = false;
    std::vector<std::string> reports; // the report text of every result window shown
    std::function<void()> onQuestion; // runs while the question is open
    std::function<void()> onResult;   // runs while the result window is open

    bool askQuit() override;
    void endProgram() override { ended = true; }
    void showResult(const MissTally& tally) override;
};

// A stand-in for the system clock of the random source: every reading is
// `step` nanoseconds after the last, from `now`. With it a seed gives the same
// draws on every run, so a failing statistical or model test can be replayed.
struct SteppingClock {
    std::uint64_t now = 0;
    std::uint64_t step = 1000;
    std::uint64_t operator()() { return now += step; }
};

// Replays scripted draws in order, then repeats the last one; counts reseeds.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> script = {0.0}) : draws_(std::move(script)) {}
    double draw() override;
    void reseed() override { ++reseeds; }
    void script(std::vector<double> next)
    {
        draws_ = std::move(next);
        next_ = 0;
    }
    int reseeds = 0;
    int drawCount = 0;

private:
    std::vector<double> draws_;
    std::size_t next_ = 0;
};

} // namespace vorantel::testing
