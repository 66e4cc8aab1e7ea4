// What the lesson asks of the program, done with real windows: the quit
// question, the end of the program and the modal result window.
#pragma once

#include "lesson/MissTally.h"
#include "lesson/Shell.h"

#include <windows.h>

#include <functional>
#include <optional>

namespace vorantel::win32 {

class WindowShell final : public Shell {
public:
    // owner: the main window; exit ends the program with a status; settle
    // gives the main window the keyboard back after a box or window.
    WindowShell(HINSTANCE instance, HWND owner, std::function<void(int)> exit, std::function<void()> settle);

    bool askQuit() override;
    void endProgram() override;
    void showResult(const MissTally& tally) override;

    // While the quit question of the menu, the version window or a notice
    // is open, a lesson that ends keeps its result window back until that is
    // closed, so two modal windows never stack. Holds nest.
    void holdResults() { ++holds_; }
    // Ends one hold; when the last goes, shows the result kept back, if any.
    void releaseResults();

    // The version window, modal over the main window.
    void showVersion();

private:
    void openResult(const MissTally& tally);

    HINSTANCE instance_;
    HWND owner_;
    std::function<void(int)> exit_;
    std::function<void()> settle_;
    int holds_ = 0;
    std::optional<MissTally> held_;
};

} // namespace vorantel::win32
