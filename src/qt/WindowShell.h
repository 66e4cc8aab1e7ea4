// What the lesson asks of the program, done with real windows: the quit
// question box, the end of the program and the modal result window.
#pragma once

#include "lesson/MissTally.h"
#include "lesson/Shell.h"

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace vorantel {

class WindowShell final : public Shell {
public:
    // owner: the main window, parent of every box; endProgram: ends the
    // program (the main window asks the application to quit).
    WindowShell(QWidget* owner, std::function<void()> endProgram);

    bool askQuit() override;
    void endProgram() override;
    void showResult(const MissTally& tally) override;

    // While the quit question of the menu or the version window is open, a
    // lesson that ends keeps its result window back until that is closed,
    // so the two modal windows never stack.
    void holdResults();
    // Ends the hold and shows the result kept back, if any.
    void releaseResults();

    // Runs a modal window or box of the main window to its end, then gives
    // the main window back the keyboard, which a desktop without a window
    // manager would otherwise leave with nobody.
    int showModal(QDialog& window);
    // Called each time a modal window or box of the main window has closed
    // and none is open any more: what waited for the player's attention may
    // be shown then.
    void setOnModalsClosed(std::function<void()> call) { modalsClosed_ = std::move(call); }

private:
    void openResult(const MissTally& tally);

    QWidget* owner_;
    std::function<void()> endProgram_;
    std::function<void()> modalsClosed_;
    bool holding_ = false;
    std::optional<MissTally> held_;
};

} // namespace vorantel
