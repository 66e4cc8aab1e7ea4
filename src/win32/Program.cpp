#include "Program.h"

#include "Fault.h"
#include "MessageLoop.h"
#include "PlayerRecords.h"
#include "frmTyping.h"
#include "lesson/Random.h"
#include "records/RecordsPath.h"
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
        // Made before the window and ended after it: the last lesson's
        // record is written before the program ends, however it ends.
        PlayerRecords records(defaultRecordsPath());
        const auto sound = createCuePlayer();
        ClockSeededRandom random;
        frmTyping window(instance, *sound, random, options.tickMicros, options.helpViewer, &records);
        window.show();
        const int status = runMessageLoop();
        records.waitIdle();
        return status;
    } catch (const std::exception& fault) {
        // A fault of the load step, before the message loop ran.
        reportFault(nullptr, fault);
        return kFaultExitCode;
    }
}

} // namespace vorantel::win32
