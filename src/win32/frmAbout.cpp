#include "frmAbout.h"

#include "ControlIds.h"

namespace vorantel::win32 {
namespace {

std::size_t okPosition()
{
    const auto& controls = design::kAbout.controls;
    for (std::size_t position = 0; position < controls.size(); ++position) {
        if (controls[position].defaultButton) return position;
    }
    return 0;
}

} // namespace

frmAbout::frmAbout(HINSTANCE instance, HWND owner) : DesignedWindow(instance, design::kAbout)
{
    // An owned popup with a dialog frame: no task-bar entry of its own.
    create(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, nullptr, 2);
    if (!hwnd()) return;
    placeOnScreen();
    savedFocus_ = control(okPosition());
}

void frmAbout::placeOnScreen()
{
    // From the top-left of the screen, not of the main window.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    placeClientAt(
        POINT{monitor.rcMonitor.left + px(design::kAboutLeft), monitor.rcMonitor.top + px(design::kAboutTop)});
}

LRESULT frmAbout::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID:
        return MAKELRESULT(controlId(okPosition()), DC_HASDEFID);
    case WM_COMMAND: {
        // OK is both the default and the cancel button: Enter, Esc and a
        // click close the window.
        const int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL || id == controlId(okPosition())) markClosed();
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
