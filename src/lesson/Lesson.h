// One lesson on the main window: its state, the judging of keys and the
// lesson clock.
//
// Every handler runs to completion on the window's event thread; the ones
// that open a modal box (Esc, Quit, the end of the lesson) wait inside it.
#pragma once

#include "Display.h"
#include "Int16.h"
#include "MissTally.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorantel {

class Display;
class LessonLog;
class RandomSource;
class Shell;
class SoundPlayer;

enum class LessonState {
    Idle,    // start-up, Start over: buttons and options enabled, clock off
    Armed,   // Start: all disabled, prompt shown, clock off until the first key
    Running, // after the first key: clock on
    Paused,  // the Esc question is open: clock off
    Over,    // the clock reached zero: buttons and options enabled, clock off
};

inline constexpr char32_t kEsc = 27;
inline constexpr int kLessonTenths = 600;
inline constexpr const char* kMissMessage = "Miss!!";
inline constexpr const char* kEndMessage = "終了!";
inline constexpr const char* kTimePoint = "．";

class Lesson {
public:
    Lesson(Display& display, SoundPlayer& sound, Shell& shell, RandomSource& random);

    // Where lessons that reach their end are told of; none when null.
    void setLog(LessonLog* log) { log_ = log; }

    // The main window's load step: mode "cpp", option 1 selected with its cue.
    void load();

    // Click of optMode index 1..6 (std::out_of_range for another index).
    void chooseMode(int index);
    // Click of cmdStart.
    void start();
    // Click of menuGameStart.
    void startOver();
    // Click of cmdEnd: the program ends at once.
    void endProgram();
    // Click of menuEnd: the quit question, with the clock left running.
    void quit();
    // KeyPress: one typed character's code, as keyHandlerCode (TypedKeys.h)
    // gives it for what the player typed. Codes that are no character of the
    // prompt (negative, beyond Unicode) are simply misses.
    void keyPress(std::int32_t code);
    // Timer event of tmrStart.
    void tick();

    LessonState state() const { return state_; }
    std::string_view gameMode() const { return gameMode_; }
    int typeCount() const { return typeCount_; }
    int correctCount() const { return correctCount_; }
    int missCount() const { return missCount_; }
    int remainTenths() const { return remainTenths_; }
    int elapsedTicks() const { return elapsedTicks_; }
    const MissTally& missTally() const { return missTally_; }

private:
    void ResetLesson();
    void NextPrompt();
    void setModesEnabled(bool enabled);
    void setTimeColour(Rgb colour);
    void judge(std::int32_t code);
    void escape();
    void endLesson();

    Display& display_;
    SoundPlayer& sound_;
    Shell& shell_;
    RandomSource& random_;
    LessonLog* log_ = nullptr;

    LessonState state_ = LessonState::Idle;
    bool ended_ = false; // the shell has been asked to end the program
    std::string gameMode_;
    Int16 typeCount_;
    Int16 correctCount_;
    Int16 missCount_;
    Int16 remainTenths_;
    Int16 elapsedTicks_;
    MissTally missTally_;
};

// The speed text of the "0.00" pattern for correct keys over elapsed ticks:
// correct / (ticks / 10) * 60, two decimals, halves rounded away from zero.
std::string formatSpeed(int correct, int ticks);

} // namespace vorantel
