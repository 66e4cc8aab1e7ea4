/*
 * Pumps the thread's messages for the main loop and for modal windows, both through dispatch.
 */
#include "MessageLoop.h"

#include "DesignedWindow.h"

namespace vorantel::win32 {

void dispatch(MSG& message)
{
    if (message.hwnd) {
        HWND root = GetAncestor(message.hwnd, GA_ROOT);
        // A message that IsDialogMessageW has handled must not be translated or dispatched again.
        if (root && DesignedWindow::isProgramWindow(root) && IsDialogMessageW(root, &message)) return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int runMessageLoop()
{
    MSG message{};
    // Ends on WM_QUIT (0) and on an error (-1) alike.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        dispatch(message);
    }
    return static_cast<int>(message.wParam);
}

void runModal(DesignedWindow& window, HWND owner)
{
    // EnableWindow returns nonzero if the owner was already disabled; such an owner is left
    // disabled afterwards, as its own modal state requires.
    const bool ownerWasEnabled = owner && !EnableWindow(owner, FALSE);
    ShowWindow(window.hwnd(), SW_SHOW);
    MSG message{};
    while (!window.closed() && window.hwnd()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        dispatch(message);
    }
    // Enabled before the window goes, so the activation returns to the owner.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (owner && window.hwnd() && GetActiveWindow() == window.hwnd()) SetActiveWindow(owner);
    if (window.hwnd()) ShowWindow(window.hwnd(), SW_HIDE);
}

} // namespace vorantel::win32
