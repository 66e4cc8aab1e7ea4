// The main window: the lesson's display fields as real controls, the
// commands of the buttons, options and menus, and the key handler.
#pragma once

#include "WindowDisplay.h"
#include "WindowShell.h"
#include "lesson/Lesson.h"

#include <QMainWindow>

#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QButtonGroup;
class QTimer;

namespace vorantel {

class PlayerRecords;
class RandomSource;
class SoundPlayer;
struct StoreOutcome;

class frmTyping final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTickInterval{100};

    // Builds the window and runs its load step (mode "cpp", option 1 with
    // the selection cue). The sound player and random source outlive it.
    // tickInterval is the clock's period: 100 ms in the game; a test may
    // choose a long one and run the ticks itself through tmrStart_Timer().
    frmTyping(SoundPlayer& sound, RandomSource& random, std::chrono::milliseconds tickInterval = kTickInterval,
              QWidget* parent = nullptr);
    ~frmTyping() override;

    const Lesson& lesson() const { return *lesson_; }

    // The player's records: every lesson that reaches its end is kept there,
    // the records window shows them, and what the store has to tell is told.
    // None: nothing is kept (the records window shows no lessons). They
    // outlive the window.
    void setRecords(PlayerRecords* records);

signals:
    // The program should end now with this status: 0 for End, Quit and the
    // closing of the window, kFaultExitCode after a fault.
    void exitRequested(int exitCode);

public slots:
    // The Timer event of tmrStart, every 100 ms while the clock runs. Public
    // so that a test can run the 600 ticks of a lesson without waiting.
    void tmrStart_Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls(QWidget* client);
    void buildModeFrame(QWidget* client);
    void buildMenus();

    void cmdStart_Click();
    void cmdEnd_Click();
    void optMode_Click(int index);
    void menuGameStart_Click();
    void mnuRecords_Click();
    // What the records' writer had to tell: told once per kind, when no
    // lesson is being played and no other window is open.
    void recordsTold(const StoreOutcome& outcome);
    void tellRecordsNotices();
    void menuEnd_Click();
    void mnuVersionInfo_Click();
    void mnuDispHelpFile_Click();

    // Whether a key belongs to the key handler: only while no control of the
    // window holds the keyboard, so a key a focused button ignored and Qt
    // passed up is not judged.
    bool holdsKeyboard() const;
    // The window itself holds the keyboard while no control of it can take
    // it, so that the menu bar, a question box or the version window gives
    // it back here when done; once a control can again, it is left to the
    // toolkit's focus rule as before the lesson.
    void settleKeyboard();
    // cmdStart, cmdEnd and the six mode options: all that can take the keyboard.
    std::vector<QWidget*> keyboardControls() const;

    // Runs a call into the lesson; a fault is reported and ends the program.
    template <class Call> void guarded(Call&& call);
    void fault(const std::exception& error);
    // While one lives, a lesson that ends keeps its result window back; when
    // it goes, the result kept back (if any) is shown.
    class ResultHold;

    // Asks the application to exit with this status (once).
    void exitApplication(int exitCode);

    TypingControls controls_;
    QButtonGroup* optModeGroup_ = nullptr;
    std::unique_ptr<WindowDisplay> display_;
    std::unique_ptr<WindowShell> shell_;
    std::unique_ptr<Lesson> lesson_;
    PlayerRecords* records_ = nullptr;
    std::set<std::string> toldKinds_;
    QStringList notices_;
    bool telling_ = false;
    bool exiting_ = false;
    bool faulted_ = false;
    bool placed_ = false;
};

} // namespace vorantel
