#include "frmResult.h"

#include "Text.h"
#include "lesson/Report.h"

#include <commctrl.h>
#include <imm.h>

namespace vorantel::win32 {
namespace {

// The report box scrolls and selects, and its context menu and the keys
// that type nothing (Delete) still act, but no typed character reaches it.
LRESULT CALLBACK reportBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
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

} // namespace

frmResult::frmResult(HINSTANCE instance, HWND owner, const MissTally& tally)
    : DesignedWindow(instance, design::kResult)
{
    create(owner, WS_OVERLAPPEDWINDOW, 0, nullptr, 1);
    if (!hwnd()) return;
    if (HWND report = control("lblResult")) {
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
