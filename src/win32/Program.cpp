#include "Program.h"

#include "MessageLoop.h"
#include "QuestionBox.h"
#include "frmTyping.h"
#include "lesson/Random.h"
#include "sound/CuePlayer.h"

#include <commctrl.h>

#include <cstdio>
#include <exception>
#include <string>

namespace vorantel::win32 {

int runProgram(HINSTANCE instance, const ProgramOptions& options)
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    try {
        const auto sound = createCuePlayer();
        ClockSeededRandom random;
        frmTyping window(instance, *sound, random, options.tickMicros, options.helpViewer);
        window.show();
        return runMessageLoop();
    } catch (const std::exception& fault) {
        // A fault of the load step, before the message loop ran.
        const std::string message = std::string(design::kFaultNotice) + fault.what();
        std::fprintf(stderr, "vorantel: %s\n", message.c_str());
        showNotice(nullptr, message, MB_ICONERROR);
        return kFaultExitCode;
    }
}

} // namespace vorantel::win32
