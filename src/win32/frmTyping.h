// The main window: the lesson's display fields as child windows, the
// commands of its buttons, options and menus, the key handler and the
// lesson clock.
#pragma once

#include "DesignedWindow.h"
#include "Fault.h"
#include "PlayerRecords.h"
#include "ShowHelp.h"
#include "WindowShell.h"
#include "lesson/Display.h"
#include "lesson/Lesson.h"
#include "lesson/TickSchedule.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace vorantel {
class RandomSource;
class SoundPlayer;
} // namespace vorantel

namespace vorantel::win32 {

class frmTyping final : public DesignedWindow, private Display {
public:
    // Builds the window (hidden) and runs its load step. tickMicros: the
    // lesson clock's period. The sound player, random source and records
    // outlive it; without records no lesson is kept.
    frmTyping(HINSTANCE instance, SoundPlayer& sound, RandomSource& random, std::int64_t tickMicros,
              HelpViewer helpViewer, PlayerRecords* records = nullptr);
    ~frmTyping() override;

    // Shows the window centred with cmdStart holding the keyboard.
    void show();
    const Lesson& lesson() const { return *lesson_; }

    // Ends the program with this status: hides the window and leaves the
    // message loops.
    void exitProgram(int exitCode);
    // The window holds the keyboard itself while no control of it can take
    // it; otherwise a control does.
    void settleKeyboard();

protected:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void restoreFocus() override;

private:
    // Display: the lesson's fields.
    std::string text(Label label) const override;
    void setText(Label label, std::string_view text) override;
    void setTextColour(Label label, Rgb colour) override;
    void setButtonEnabled(Button button, bool enabled) override;
    bool modeEnabled(int index) const override;
    void setModeEnabled(int index, bool enabled) override;
    void setModeChecked(int index) override;
    bool clockRunning() const override;
    void setClockRunning(bool running) override;

    HMENU buildMenus() const;
    void command(int id, int notification, HWND from);
    void menuCommand(std::string_view item);
    // The records window, modal, on the mode chosen now.
    void showRecords();
    void typed(wchar_t unit);
    void clockTimer();
    void armClock();
    HWND option(int index) const;
    std::vector<HWND> keyboardControls() const;
    // The records' notices: taken from the writer, and shown once nothing
    // of ours is open over the main window (a box, a window, a menu) and no
    // lesson is under way, so a box never takes a key meant for the prompt.
    void recordsOutcomes();
    void offerNotices();
    bool noticeCanShow() const;
    void showNotices();

    // Runs a call into the lesson; a fault is told and ends the program.
    template <class Call> void guarded(Call&& call);
    void fault(const std::exception& error);

    std::array<std::size_t, kLabelCount> fieldPositions_{};
    std::size_t startPosition_ = 0, endPosition_ = 0;
    std::array<std::size_t, kLastMode + 1> optionPositions_{};

    HelpViewer helpViewer_;
    TickSchedule schedule_;
    std::unique_ptr<WindowShell> shell_;
    std::unique_ptr<Lesson> lesson_;
    PlayerRecords* records_ = nullptr;
    RecordNotices notices_;
    bool noticeOffered_ = false;
    bool inMenu_ = false;
    wchar_t pendingHighSurrogate_ = 0;
    bool exiting_ = false;
    bool faulted_ = false;
};

} // namespace vorantel::win32
