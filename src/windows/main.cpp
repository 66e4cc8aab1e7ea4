// Vorantel: a typing-practice game.
#include "windows/Appearance.h"
#include "windows/FaultReport.h"
#include "windows/Icons.h"
#include "windows/frmTyping.h"

#include "lesson/Random.h"
#include "sound/CuePlayer.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>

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

int main(int argc, char** argv)
{
    // Before any font is made, so every label draws in a Japanese face.
    vorantel::installFontSubstitutions();
    // Without a display this prints the toolkit's error and ends with status 1.
    toolkitHandler = qInstallMessageHandler(endOnFatal);
    QCoreApplication::setApplicationName(QStringLiteral("vorantel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORANTEL_VERSION));
    vorantel::Application app(argc, argv);
    vorantel::setUpJapaneseApplication(app);
    vorantel::limitPixmapCache();
    QApplication::setWindowIcon(vorantel::programIcon());
    // The installed desktop entry's id: Wayland desktops find the icon and
    // name of the running window through it.
    QGuiApplication::setDesktopFileName(QStringLiteral(VORANTEL_APP_ID));

    try {
        const auto sound = vorantel::createCuePlayer();
        vorantel::ClockSeededRandom random;
        vorantel::frmTyping window(*sound, random);
        QObject::connect(&window, &vorantel::frmTyping::exitRequested, &app,
                         [](int exitCode) { QCoreApplication::exit(exitCode); });
        window.show();
        return QApplication::exec();
    } catch (const std::exception& fault) {
        // A fault of the load step, before the event loop ran.
        vorantel::reportFault(nullptr, fault);
        return vorantel::kFaultExitCode;
    }
}
