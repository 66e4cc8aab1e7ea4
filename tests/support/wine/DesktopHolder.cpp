// Holds the Wine desktop of a test run open, from the run's set-up to its end
// (tests/support/wine/wine-desktop setup starts it; ending the wineserver
// ends it):
//   vorantel-desktop-holder
// Wine starts the desktop's process (explorer /desktop) for the first program
// that asks for the desktop, with that program's environment and standard
// error, and ends it a second after the last program on it has gone. Left to
// the tests, the desktop was started by whichever test came first: one
// without the run's display gave every window test a desktop without an X
// window, and one whose standard error was ctest's pipe held that test open
// (ctest waits for the pipe) for as long as the desktop lived, 78 s of a
// 1-second test. Started once, with no descriptor of ctest's, this program
// starts the desktop on the run's display and, being on it, keeps it until
// the run ends. It makes no window anyone sees (a message-only one) and
// takes no focus.
#include <windows.h>

int main()
{
    // The desktop window: asking for it starts the desktop's process.
    if (GetDesktopWindow() == nullptr) {
        return 1;
    }
    HWND window = CreateWindowExW(0, L"STATIC", L"vorantel-desktop-holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        return 1;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}
