/*
 * Sets up the common controls, builds the main window and runs the message loop, turning an
 * exception that reaches it into an error box and a failure status.
 */
#include "Program.h"

#include "Fault.h"
#include "MessageLoop.h"
#include "frmTyping.h"
#include "lesson/Random.h"
#include "sound/CuePlayer.h"

#include <commctrl.h>

#include <exception>

namespace vorantel::win32 {

int runProgram(HINSTANCE instance, const ProgramOptions& options)
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    try {
        // Declared before window, like random, so both outlive the window built with them.
        const auto sound = createCuePlayer();
        ClockSeededRandom random;
        frmTyping window(instance, *sound, random, options.tickMicros, options.helpViewer);
        window.show();
        return runMessageLoop();
    } catch (const std::exception& fault) {
        // A fault of the load step, before the message loop ran.
        reportFault(nullptr, fault);
        return kFaultExitCode;
    }
}

} // namespace vorantel::win32
