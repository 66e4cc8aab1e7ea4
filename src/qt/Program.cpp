#include "Program.h"

#include "Appearance.h"
#include "DesktopIdentity.h"
#include "FaultReport.h"
#include "Icons.h"
#include "frmTyping.h"

#include "lesson/Random.h"
#include "sound/CuePlayer.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace vorantel {
namespace {

QtMessageHandler toolkitHandler = nullptr;

// A fatal toolkit error (no display, above all) is told on standard error and
// ends the program with a plain failure status instead of an abort and a core.
void endOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        toolkitHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "vorantel: %s\n", qUtf8Printable(message));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int runProgram(int argc, char** argv, std::chrono::milliseconds tickInterval)
{
    // Before any font is made, so every label draws in a Japanese face.
    installFontSubstitutions();
    // Without a display this prints the toolkit's error and ends with status 1.
    toolkitHandler = qInstallMessageHandler(endOnFatal);
    QCoreApplication::setApplicationName(QStringLiteral("vorantel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORANTEL_VERSION));
    Application app(argc, argv);
    setUpJapaneseApplication(app);
    limitPixmapCache();
    QApplication::setWindowIcon(programIcon());
    // The installed desktop entry's id: Wayland desktops find the icon and
    // name of the running window through it.
    QGuiApplication::setDesktopFileName(QStringLiteral(VORANTEL_APP_ID));
    // The same id on X11 (XWayland included), where Qt gives none of its own.
    new DesktopIdentity(app, QStringLiteral(VORANTEL_APP_ID));

    try {
        const auto sound = createCuePlayer();
        ClockSeededRandom random;
        frmTyping window(*sound, random, tickInterval);
        QObject::connect(&window, &frmTyping::exitRequested, &app,
                         [](int exitCode) { QCoreApplication::exit(exitCode); });
        window.show();
        return QApplication::exec();
    } catch (const std::exception& fault) {
        // A fault of the load step, before the event loop ran.
        reportFault(nullptr, fault);
        return kFaultExitCode;
    }
}

} // namespace vorantel
