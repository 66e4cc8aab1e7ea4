#include "frmTyping.h"

#include "Appearance.h"
#include "ControlIds.h"
#include "MessageLoop.h"
#include "QuestionBox.h"
#include "Text.h"
#include "frmRecords.h"
#include "lesson/PromptSources.h"
#include "lesson/TypedKeys.h"

#include <imm.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vorantel::win32 {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

std::int64_t nowMicros()
{
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<std::int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const std::int64_t count = counter.QuadPart;
    return count / frequency * 1'000'000 + count % frequency * 1'000'000 / frequency;
}

bool isPushButton(HWND hwnd)
{
    wchar_t className[16] = {};
    GetClassNameW(hwnd, className, 16);
    const auto type = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
    return _wcsicmp(className, L"BUTTON") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Keeps a lesson that ends from opening its result window over a box or
// window the player opened from the menu, until that has been closed.
class ResultHold {
public:
    explicit ResultHold(WindowShell& shell) : shell_(shell) { shell_.holdResults(); }
    ~ResultHold() { shell_.releaseResults(); }
    ResultHold(const ResultHold&) = delete;
    ResultHold& operator=(const ResultHold&) = delete;

private:
    WindowShell& shell_;
};

// Posted to the window itself: the records' notices may be shown now.
constexpr UINT kOfferNoticesMessage = kRecordsOutcomeMessage + 1;

} // namespace

frmTyping::frmTyping(HINSTANCE instance, SoundPlayer& sound, RandomSource& random, std::int64_t tickMicros,
                     HelpViewer helpViewer, PlayerRecords* records)
    : DesignedWindow(instance, design::kTyping), helpViewer_(std::move(helpViewer)), schedule_(tickMicros),
      records_(records)
{
    fieldPositions_.fill(kNone);
    optionPositions_.fill(kNone);
    const auto& controls = design::kTyping.controls;
    for (std::size_t position = 0; position < controls.size(); ++position) {
        const design::Control& control = controls[position];
        if (control.field) fieldPositions_[static_cast<std::size_t>(*control.field)] = position;
        if (control.kind == design::Kind::Option)
            optionPositions_[static_cast<std::size_t>(control.optionIndex)] = position;
        if (control.name == "cmdStart") startPosition_ = position;
        if (control.name == "cmdEnd") endPosition_ = position;
    }

    create(nullptr, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, buildMenus(), 1);
    if (!hwnd()) throw std::runtime_error("the main window could not be created");
    // Romaji keys arrive as plain characters even with a Japanese IME on.
    ImmAssociateContextEx(hwnd(), nullptr, 0);
    centreOnScreen();

    shell_ = std::make_unique<WindowShell>(
        instance, hwnd(), [this](int code) { exitProgram(code); }, [this] { settleKeyboard(); });
    lesson_ = std::make_unique<Lesson>(static_cast<Display&>(*this), sound, *shell_, random);
    if (records_) {
        records_->tellWindow(hwnd());
        lesson_->setLog(&records_->log());
    }
    savedFocus_ = control(startPosition_);
    // The load step: mode "cpp", option 1 with its cue. A fault here leaves
    // the constructor for the program to tell.
    lesson_->load();
}

frmTyping::~frmTyping()
{
    if (hwnd()) KillTimer(hwnd(), kClockTimerId);
}

HMENU frmTyping::buildMenus() const
{
    HMENU bar = CreateMenu();
    for (std::size_t m = 0; m < design::kTypingMenus.size(); ++m) {
        const design::Menu& menu = design::kTypingMenus[m];
        HMENU popup = CreatePopupMenu();
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(menuItemId(m, i)),
                        widen(menu.items[i].caption).c_str());
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), widen(menu.caption).c_str());
    }
    return bar;
}

void frmTyping::show()
{
    ShowWindow(hwnd(), SW_SHOW);
    UpdateWindow(hwnd());
    SetForegroundWindow(hwnd());
    settleKeyboard();
}

void frmTyping::exitProgram(int exitCode)
{
    if (exiting_) return;
    exiting_ = true;
    schedule_.stop();
    KillTimer(hwnd(), kClockTimerId);
    ShowWindow(hwnd(), SW_HIDE);
    PostQuitMessage(exitCode);
}

template <class Call> void frmTyping::guarded(Call&& call)
{
    if (exiting_ || faulted_) return;
    try {
        call();
    } catch (const std::exception& error) {
        fault(error);
    }
}

void frmTyping::fault(const std::exception& error)
{
    if (exiting_ || faulted_) return;
    // From here no handler runs on the corrupt state, not even while the box is open.
    faulted_ = true;
    schedule_.stop();
    KillTimer(hwnd(), kClockTimerId);
    reportFault(hwnd(), error);
    exitProgram(kFaultExitCode);
}

// --- Display -------------------------------------------------------------

std::string frmTyping::text(Label label) const
{
    return narrow(windowText(control(fieldPositions_.at(static_cast<std::size_t>(label)))));
}

void frmTyping::setText(Label label, std::string_view text)
{
    const std::size_t position = fieldPositions_.at(static_cast<std::size_t>(label));
    SetWindowTextW(control(position), widen(text).c_str());
    fitLabel(position);
}

void frmTyping::setTextColour(Label label, Rgb colour)
{
    setInk(fieldPositions_.at(static_cast<std::size_t>(label)), colourRef(colour));
}

void frmTyping::setButtonEnabled(Button button, bool enabled)
{
    EnableWindow(control(button == Button::cmdStart ? startPosition_ : endPosition_), enabled);
    settleKeyboard();
}

HWND frmTyping::option(int index) const
{
    if (index < kFirstMode || index > kLastMode) {
        throw std::out_of_range("optMode index " + std::to_string(index));
    }
    return control(optionPositions_[static_cast<std::size_t>(index)]);
}

bool frmTyping::modeEnabled(int index) const
{
    return IsWindowEnabled(option(index)) != FALSE;
}

void frmTyping::setModeEnabled(int index, bool enabled)
{
    EnableWindow(option(index), enabled);
    settleKeyboard();
}

void frmTyping::setModeChecked(int index)
{
    HWND chosen = option(index);
    // BM_SETCHECK raises no click, so the mode choice does not run again.
    for (int other = kFirstMode; other <= kLastMode; ++other) {
        SendMessageW(option(other), BM_SETCHECK, option(other) == chosen ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

bool frmTyping::clockRunning() const
{
    return schedule_.running();
}

void frmTyping::setClockRunning(bool running)
{
    if (!running) {
        schedule_.stop();
        KillTimer(hwnd(), kClockTimerId);
    } else if (!schedule_.running()) {
        // A running clock keeps its phase; a stopped one starts its tick afresh.
        schedule_.start(nowMicros());
        armClock();
    }
}

// --- The clock -----------------------------------------------------------

void frmTyping::armClock()
{
    const std::int64_t until = schedule_.untilNextTick(nowMicros());
    if (until < 0) return;
    const auto milliseconds = static_cast<UINT>(std::max<std::int64_t>((until + 999) / 1000, USER_TIMER_MINIMUM));
    SetTimer(hwnd(), kClockTimerId, milliseconds, nullptr);
}

void frmTyping::clockTimer()
{
    if (!schedule_.running()) {
        KillTimer(hwnd(), kClockTimerId);
        return;
    }
    // Every tick that is due by now, counted from the moment the clock was
    // switched on; the lesson may switch it off on any of them.
    const std::uint64_t run = schedule_.run();
    for (std::int64_t due = schedule_.dueTicks(nowMicros()); due > 0; --due) {
        if (exiting_ || faulted_ || !schedule_.running() || schedule_.run() != run) break;
        guarded([this] { lesson_->tick(); });
    }
    if (schedule_.running() && !exiting_) armClock();
}

// --- The keyboard --------------------------------------------------------

std::vector<HWND> frmTyping::keyboardControls() const
{
    std::vector<HWND> controls{control(startPosition_), control(endPosition_)};
    for (int index = kFirstMode; index <= kLastMode; ++index) controls.push_back(option(index));
    return controls;
}

void frmTyping::settleKeyboard()
{
    if (exiting_ || !hwnd()) return;
    // Whatever was open has just closed, or the lesson changed its state.
    if (notices_.waiting()) offerNotices();
    const std::vector<HWND> controls = keyboardControls();
    const bool controlCanTakeIt =
        std::any_of(controls.begin(), controls.end(), [](HWND c) { return IsWindowEnabled(c) != FALSE; });
    if (GetActiveWindow() != hwnd()) {
        // Another window of ours is in front: the keyboard comes back on activation.
        if (!controlCanTakeIt) savedFocus_ = hwnd();
        return;
    }
    HWND focus = GetFocus();
    if (!controlCanTakeIt) {
        if (focus != hwnd()) SetFocus(hwnd());
    } else if (focus == nullptr || (focus != hwnd() && !IsWindowEnabled(focus))) {
        // Back to the first control that can take it, in keyboard order. A
        // window that holds the keyboard keeps it (after Start over, at the
        // end of a lesson) until Tab or the next activation hands it on.
        const auto first = std::find_if(controls.begin(), controls.end(), [](HWND c) { return IsWindowEnabled(c); });
        SetFocus(*first);
    }
}

void frmTyping::restoreFocus()
{
    const std::vector<HWND> controls = keyboardControls();
    if (std::none_of(controls.begin(), controls.end(), [](HWND c) { return IsWindowEnabled(c) != FALSE; })) {
        SetFocus(hwnd());
        return;
    }
    if (savedFocus_ == hwnd()) savedFocus_ = nullptr;
    DesignedWindow::restoreFocus();
    settleKeyboard();
}

void frmTyping::typed(wchar_t unit)
{
    // A character beyond the BMP comes as two WM_CHARs: the pair is one key.
    std::u16string text;
    if (pendingHighSurrogate_) {
        text.push_back(static_cast<char16_t>(pendingHighSurrogate_));
        pendingHighSurrogate_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (text.empty()) {
            pendingHighSurrogate_ = unit;
            return;
        }
        // A high surrogate after another: the first was broken text.
        pendingHighSurrogate_ = unit;
    } else {
        text.push_back(static_cast<char16_t>(unit));
    }
    for (const std::int32_t code : keyHandlerCodes(text)) {
        guarded([this, code] { lesson_->keyPress(code); });
        if (exiting_) return;
    }
}

// --- The records' notices -------------------------------------------------

void frmTyping::recordsOutcomes()
{
    if (!records_) return;
    bool fresh = false;
    for (const StoreOutcome& outcome : records_->takeOutcomes()) fresh = notices_.add(outcome) || fresh;
    if (fresh) offerNotices();
}

void frmTyping::offerNotices()
{
    // Shown from the message loop, never from inside a handler of the
    // lesson: the box runs a loop of its own.
    if (noticeOffered_ || exiting_) return;
    noticeOffered_ = PostMessageW(hwnd(), kOfferNoticesMessage, 0, 0) != FALSE;
}

bool frmTyping::noticeCanShow() const
{
    if (exiting_ || faulted_ || inMenu_) return false;
    // A modal window or box of ours keeps the main window disabled.
    if (!IsWindowEnabled(hwnd()) || !IsWindowVisible(hwnd())) return false;
    const LessonState state = lesson_->state();
    return state == LessonState::Idle || state == LessonState::Over;
}

void frmTyping::showNotices()
{
    noticeOffered_ = false;
    if (!notices_.waiting() || !noticeCanShow()) return;
    const std::string text = notices_.take();
    showNotice(hwnd(), text, MB_ICONWARNING);
    settleKeyboard();
}

// --- Commands ------------------------------------------------------------

void frmTyping::command(int id, int notification, HWND from)
{
    if (id == IDOK) {
        // Enter presses the button that holds the keyboard; the window has
        // no default button.
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd(), focus) && isPushButton(focus)) SendMessageW(focus, BM_CLICK, 0, 0);
        return;
    }
    if (id == IDCANCEL) return; // and no cancel button
    if (from == nullptr) {
        for (std::size_t m = 0; m < design::kTypingMenus.size(); ++m) {
            for (std::size_t i = 0; i < design::kTypingMenus[m].items.size(); ++i) {
                if (id == menuItemId(m, i)) menuCommand(design::kTypingMenus[m].items[i].name);
            }
        }
        return;
    }
    if (notification != BN_CLICKED) return;
    const std::size_t position = positionOf(from);
    if (position == startPosition_) {
        guarded([this] { lesson_->start(); });
    } else if (position == endPosition_) {
        guarded([this] { lesson_->endProgram(); });
    } else if (position != kNone && design::kTyping.controls[position].kind == design::Kind::Option) {
        const int index = design::kTyping.controls[position].optionIndex;
        guarded([this, index] { lesson_->chooseMode(index); });
    }
}

void frmTyping::menuCommand(std::string_view item)
{
    if (item == "menuGameStart") {
        guarded([this] { lesson_->startOver(); });
    } else if (item == "mnuRecords") {
        // Like the version window: the lesson goes on behind it, and one that
        // ends meanwhile keeps its result window back until it is closed.
        const ResultHold hold(*shell_);
        showRecords();
    } else if (item == "menuEnd") {
        const ResultHold hold(*shell_);
        guarded([this] { lesson_->quit(); });
    } else if (item == "mnuVersionInfo") {
        const ResultHold hold(*shell_);
        shell_->showVersion();
    } else if (item == "mnuDispHelpFile") {
        const ResultHold hold(*shell_);
        guarded([this] { showHelp(hwnd(), helpViewer_); });
    }
    settleKeyboard();
}

void frmTyping::showRecords()
{
    int mode = kFirstMode;
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        if (kModes[i].key == lesson_->gameMode()) mode = kFirstMode + static_cast<int>(i);
    }
    // What the reading finds is told over the records window at once, and
    // counts as told for the rest of the run.
    frmRecords window(instance_, hwnd(), records_, mode, [this](HWND over, const StoreOutcome& outcome) {
        if (notices_.add(outcome)) showNotice(over, notices_.take(), MB_ICONWARNING);
    });
    runModal(window, hwnd());
}

LRESULT frmTyping::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (!exiting_) command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_GETDLGCODE: {
        // Holding the keyboard itself, the window takes every key as typed;
        // but Tab moves on to a control as soon as one can take the keyboard.
        const std::vector<HWND> controls = keyboardControls();
        if (wParam == VK_TAB &&
            std::any_of(controls.begin(), controls.end(), [](HWND c) { return IsWindowEnabled(c); })) {
            return DLGC_WANTCHARS;
        }
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    }
    case WM_CHAR:
        if (!exiting_ && GetFocus() == hwnd()) typed(static_cast<wchar_t>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kClockTimerId) {
            clockTimer();
            return 0;
        }
        break;
    case WM_ENTERMENULOOP:
        inMenu_ = true;
        return 0;
    case WM_EXITMENULOOP:
        inMenu_ = false;
        settleKeyboard();
        return 0;
    case kRecordsOutcomeMessage:
        recordsOutcomes();
        return 0;
    case kOfferNoticesMessage:
        showNotices();
        return 0;
    case WM_CLOSE:
        // The title bar's close ends the program, in a lesson or not.
        exitProgram(0);
        return 0;
    default:
        break;
    }
    return DesignedWindow::handle(message, wParam, lParam);
}

} // namespace vorantel::win32
