// The program's message loops: the main one and the nested loop of a modal
// window. Both give the program's windows their dialog keys (Tab, the
// arrows in the option group, Enter and Esc as commands).
#pragma once

#include <windows.h>

namespace vorantel::win32 {

class DesignedWindow;

// Hands one message to its window, dialog keys first.
void dispatch(MSG& message);

// Runs until WM_QUIT; returns its exit code.
int runMessageLoop();

// Shows window modally over owner: the owner is disabled until the window
// has been closed (DesignedWindow::closed), then enabled again and given the
// activation back. A WM_QUIT that arrives meanwhile ends the loop and is
// posted again for the loop outside.
void runModal(DesignedWindow& window, HWND owner);

} // namespace vorantel::win32
