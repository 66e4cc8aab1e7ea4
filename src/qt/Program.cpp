#include "Program.h"

#include "Appearance.h"
#include "ClientDecorations.h"
#include "DesktopIdentity.h"
#include "FaultReport.h"
#include "GnomeSettings.h"
#include "Icons.h"
#include "PlatformChoice.h"
#include "PlayerRecords.h"
#include "WaylandModalDialogs.h"
#include "frmTyping.h"

#include "lesson/Random.h"
#include "records/ExportCommand.h"
#include "records/RecordsPath.h"
#include "sound/CuePlayer.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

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

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Asks the toolkit for the window system that serves this desktop best
// (see PlatformChoice.h); GNOME's settings are read only on GNOME's Wayland.
void choosePlatform()
{
    DesktopSession session{environment("QT_QPA_PLATFORM"), environment("WAYLAND_DISPLAY"), environment("DISPLAY"),
                           environment("XDG_CURRENT_DESKTOP")};
    if (session.qtPlatform.empty() && !session.waylandDisplay.empty() && desktopIs(session.currentDesktop, "GNOME")) {
        session.gnomeFractionalScaling = gnomeFractionalScaling();
    }
    if (const std::optional<std::string> platform = chosenPlatform(session)) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
    }
}

// --export-records FILE: the export alone, before anything of the toolkit
// is made, so that it runs without a display. Nothing when the game is to be
// played.
std::optional<int> runCommandLine(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    const ExportRequest request = exportRequest(arguments);
    if (!request.wanted) {
        return std::nullopt;
    }
    if (!request.error.empty()) {
        std::cerr << request.error << std::endl;
        return kExportTargetUnwritable;
    }
    const int status = exportRecords(defaultRecordsPath(), std::filesystem::path(request.target), std::cerr);
    std::cerr.flush();
    return status;
}

} // namespace

int runProgram(int argc, char** argv, std::chrono::milliseconds tickInterval)
{
    if (const std::optional<int> exported = runCommandLine(argc, argv)) {
        return *exported;
    }
    choosePlatform();
    ClientDecorations::prepare();
    // Before any font is made, so every label draws in a Japanese face.
    installFontSubstitutions();
    // Without a display this prints the toolkit's error and ends with status 1.
    toolkitHandler = qInstallMessageHandler(endOnFatal);
    QCoreApplication::setApplicationName(QStringLiteral("vorantel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORANTEL_VERSION));
    Application app(argc, argv);
    setUpJapaneseApplication(app);
    switchOffPixmapCache();
    QApplication::setWindowIcon(programIcon());
    // The installed desktop entry's id: Wayland desktops find the icon and
    // name of the running window through it.
    QGuiApplication::setDesktopFileName(QStringLiteral(VORANTEL_APP_ID));
    // The same id on X11 (XWayland included), where Qt gives none of its own.
    new DesktopIdentity(app, QStringLiteral(VORANTEL_APP_ID));
    // GNOME natively: the modal windows as dialogs over the main window.
    const WaylandModalDialogs modalDialogs(app);
    // GNOME natively: title bars of the game's own, in GNOME's look.
    if (ClientDecorations::wanted(qPrintable(QGuiApplication::platformName()))) new ClientDecorations(app);

    try {
        // The records are only opened here; they are read when the records
        // window opens, not at start-up. Last to go: the writer finishes the
        // record of a lesson that has just ended before the program ends.
        PlayerRecords records(defaultRecordsPath());
        const auto sound = createCuePlayer();
        ClockSeededRandom random;
        frmTyping window(*sound, random, tickInterval);
        window.setRecords(&records);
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
