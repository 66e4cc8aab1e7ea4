// The display fields of the main window, as the lesson logic sees them.
//
// The logic writes its results straight into these fields and reads the
// prompt back from lblTxt, which is the prompt's only store. The windows bind
// them to real controls; the tests bind them to a plain model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorantel {

enum class Label {
    lblTxt,       // the rest of the prompt
    lblJpn,       // the Japanese line of a place name
    lblMessage,   // "Miss!!", "終了!" or nothing
    lblTotal,     // keystrokes
    lblTrue,      // correct keys
    lblFalse,     // misses
    lblSpeed,     // correct keys per minute
    lblTime,      // remaining whole seconds
    lbltimePoint, // the full-width point between seconds and tenths
    lblTime2,     // the tenths digit
};
// One past the last label: the enumerators count from 0 without gaps.
inline constexpr int kLabelCount = static_cast<int>(Label::lblTime2) + 1;

enum class Button { cmdStart, cmdEnd };

// optMode is an indexed group counted from 1.
inline constexpr int kFirstMode = 1;
inline constexpr int kLastMode = 6;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};

class Display {
public:
    virtual ~Display() = default;

    // Texts are UTF-8.
    virtual std::string text(Label label) const = 0;
    virtual void setText(Label label, std::string_view text) = 0;
    virtual void setTextColour(Label label, Rgb colour) = 0;

    virtual void setButtonEnabled(Button button, bool enabled) = 0;

    // optMode index 1 to 6.
    virtual bool modeEnabled(int index) const = 0;
    virtual void setModeEnabled(int index, bool enabled) = 0;
    // Turns the option on, as the program does at start-up. It does not call
    // back into the logic: the caller runs the mode choice itself.
    virtual void setModeChecked(int index) = 0;

    // tmrStart: the 100 ms lesson clock. While it runs the binding calls
    // Lesson::tick() every 100 ms.
    virtual bool clockRunning() const = 0;
    virtual void setClockRunning(bool running) = 0;
};

} // namespace vorantel
