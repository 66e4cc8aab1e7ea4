#include "frmResult.h"

#include "Text.h"
#include "lesson/Report.h"
#include "lesson/ReportLines.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace vorantel::win32 {
namespace {

// The box's context menu, in Japanese whatever the system's language: the
// commands of the system's own menu for a text box, in its order.
void showContextMenu(HWND box, LPARAM at)
{
    POINT where{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (at == -1) {
        // From the keyboard (Shift+F10, the menu key): at the box's corner.
        where = {0, 0};
        ClientToScreen(box, &where);
    }
    SetFocus(box);
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selection = start != end;
    // The message each command sends the box, and whether it can act now.
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool enabled;
    } commands[] = {
        {WM_UNDO, 0, 0, SendMessageW(box, EM_CANUNDO, 0, 0) != 0},
        {0, 0, 0, false},
        {WM_CUT, 0, 0, selection},
        {WM_COPY, 0, 0, selection},
        {WM_PASTE, 0, 0, IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE},
        {WM_CLEAR, 0, 0, selection},
        {0, 0, 0, false},
        {EM_SETSEL, 0, -1, GetWindowTextLengthW(box) > 0},
    };
    static_assert(std::size(commands) == design::kTextBoxMenu.size());
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < design::kTextBoxMenu.size(); ++i) {
        if (design::kTextBoxMenu[i].empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(menu, MF_STRING | (commands[i].enabled ? 0U : MF_GRAYED), i + 1,
                        widen(design::kTextBoxMenu[i]).c_str());
        }
    }
    const auto chosen = static_cast<std::size_t>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, where.x, where.y, 0, box, nullptr));
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= std::size(commands) && commands[chosen - 1].message != 0) {
        SendMessageW(box, commands[chosen - 1].message, commands[chosen - 1].wParam, commands[chosen - 1].lParam);
    }
}

// The report box scrolls and selects, and its context menu and the keys
// that type nothing (Delete) still act, but no typed character reaches it.
LRESULT CALLBACK reportBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
        return 0;
    case WM_CONTEXTMENU:
        showContextMenu(box, lParam);
        return 0;
    case WM_GETDLGCODE:
        // Tab leaves the box; Enter and Esc are the window's, as in a box
        // that takes no typing.
        return DefSubclassProc(box, message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    default:
        return DefSubclassProc(box, message, wParam, lParam);
    }
}

constexpr UINT_PTR kReportBoxSubclass = 1;

// Where the box may break a line too wide for it, and where Ctrl+arrow
// moves: only where one entry of the report ends and the next begins, so
// that "l：229回" never ends one line with "l：229" and begins the next with
// "回". text holds the line the box asks about, count units of it.
int CALLBACK entryBreaks(LPWSTR text, int index, int count, int action)
{
    const std::u16string line(text, text + count);
    const std::vector<std::size_t> starts = entryStarts(line);
    const auto at = static_cast<std::size_t>(std::max(index, 0));
    switch (action) {
    case WB_ISDELIMITER:
        return at < line.size() && line[at] == kEntryGap;
    case WB_LEFT: {
        // The start of the entry before index.
        std::size_t found = 0;
        for (const std::size_t start : starts) {
            if (start < at) found = start;
        }
        return static_cast<int>(found);
    }
    case WB_RIGHT:
        // The start of the entry after index, or the line's end.
        for (const std::size_t start : starts) {
            if (start > at) return static_cast<int>(start);
        }
        return count;
    default:
        return 0;
    }
}

} // namespace

frmResult::frmResult(HINSTANCE instance, HWND owner, const MissTally& tally) : DesignedWindow(instance, design::kResult)
{
    create(owner, WS_OVERLAPPEDWINDOW, 0, nullptr, 1);
    if (!hwnd()) return;
    if (HWND report = control("lblResult")) {
        SendMessageW(report, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(entryBreaks));
        SetWindowTextW(report, widen(buildReport(tally)).c_str());
        SetWindowSubclass(report, reportBox, kReportBoxSubclass, 0);
        ImmAssociateContextEx(report, nullptr, 0);
    }
    centreOnScreen();
    savedFocus_ = ok();
}

HWND frmResult::ok() const
{
    return control("cmdOk");
}

LRESULT frmResult::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            // Enter acts on OK while it holds the focus; it is no default.
            if (GetFocus() == ok()) SendMessageW(ok(), BM_CLICK, 0, 0);
            return 0;
        }
        if (id == IDCANCEL) return 0; // no cancel button: Esc does nothing
        if (reinterpret_cast<HWND>(lParam) == ok() && HIWORD(wParam) == BN_CLICKED) markClosed();
        return 0;
    }
    case WM_CLOSE:
        markClosed();
        return 0;
    default:
        return DesignedWindow::handle(message, wParam, lParam);
    }
}

} // namespace vorantel::win32
