// A lesson wired to the fakes of its seams.
#pragma once

#include "lesson/Lesson.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <string>

namespace vorantel::testing {

class LessonTest : public ::testing::Test {
protected:
    FakeDisplay display;
    FakeSound sound;
    FakeShell shell;
    ScriptedRandom random{{0.0}};
    Lesson lesson{display, sound, shell, random};

    // Starts a lesson and puts prompt on screen in place of the drawn one.
    void startWithPrompt(const std::string& prompt)
    {
        lesson.start();
        display.setText(Label::lblTxt, prompt);
        sound.requests.clear();
    }

    std::string shown(Label label) const { return display.text(label); }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            lesson.tick();
        }
    }

    bool everythingEnabled(bool enabled) const
    {
        bool all =
            display.buttonEnabled(Button::cmdStart) == enabled && display.buttonEnabled(Button::cmdEnd) == enabled;
        for (int index = kFirstMode; index <= kLastMode; ++index) {
            all = all && display.modeEnabled(index) == enabled;
        }
        return all;
    }
};

} // namespace vorantel::testing
