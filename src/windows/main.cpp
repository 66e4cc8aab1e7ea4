// Vorantel: a typing-practice game.
#include "windows/Appearance.h"
#include "windows/FaultReport.h"
#include "windows/Icons.h"
#include "windows/Translations.h"
#include "windows/frmTyping.h"

#include "lesson/Random.h"
#include "sound/CuePlayer.h"

#include <exception>

int main(int argc, char** argv)
{
    // Before any font is made, so every label draws in a Japanese face.
    vorantel::installFontSubstitutions();
    // Without a display this prints the toolkit's error and ends non-zero.
    vorantel::Application app(argc, argv);
    vorantel::installJapaneseTranslations(app);
    QApplication::setWindowIcon(vorantel::programIcon());
    // The installed desktop entry's id: Wayland desktops find the icon and
    // name of the running window through it.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vorantel.Vorantel"));

    try {
        const auto sound = vorantel::createCuePlayer();
        vorantel::ClockSeededRandom random;
        vorantel::frmTyping window(*sound, random);
        QObject::connect(&window, &vorantel::frmTyping::endRequested, &app,
                         [](int exitCode) { QCoreApplication::exit(exitCode); });
        window.show();
        return QApplication::exec();
    } catch (const std::exception& fault) {
        // A fault of the load step, before the event loop ran.
        vorantel::reportFault(nullptr, fault);
        return vorantel::kFaultExitCode;
    }
}
