// The lesson's display fields bound to the real controls of frmTyping.
#pragma once

#include "lesson/Display.h"

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vorantel {

struct TypingControls {
    std::array<QLabel*, kLabelCount> labels{}; // indexed by Label
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdEnd = nullptr;
    std::array<QRadioButton*, kLastMode> optMode{}; // optMode index 1 is [0]
    QTimer* tmrStart = nullptr;
};

class WindowDisplay final : public Display {
public:
    // Reads the controls through the window's own table, which outlives it,
    // so a control the window sets after building the display is seen too.
    explicit WindowDisplay(const TypingControls& controls) : controls_(controls) {}

    std::string text(Label label) const override;
    void setText(Label label, std::string_view text) override;
    void setTextColour(Label label, Rgb colour) override;
    void setButtonEnabled(Button button, bool enabled) override;
    bool modeEnabled(int index) const override;
    void setModeEnabled(int index, bool enabled) override;
    void setModeChecked(int index) override;
    bool clockRunning() const override;
    void setClockRunning(bool running) override;

private:
    QLabel* label(Label label) const;
    QRadioButton* option(int index) const;

    const TypingControls& controls_;
};

} // namespace vorantel
