// The game's main window as the program builds it, on the real sound player,
// with a lesson clock ten times as fast: the 600 ticks of a lesson pass in 6
// seconds, so a desktop test reaches the result window without waiting out a
// whole minute. Everything else is the program's own.
#include "windows/Appearance.h"
#include "windows/FaultReport.h"
#include "windows/Icons.h"
#include "windows/frmTyping.h"

#include "lesson/Random.h"
#include "sound/CuePlayer.h"

int main(int argc, char** argv)
{
    vorantel::installFontSubstitutions();
    QCoreApplication::setApplicationName(QStringLiteral("vorantel"));
    vorantel::Application app(argc, argv);
    vorantel::setUpJapaneseApplication(app);
    vorantel::limitPixmapCache();
    QApplication::setWindowIcon(vorantel::programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(VORANTEL_APP_ID));

    const auto sound = vorantel::createCuePlayer();
    vorantel::ClockSeededRandom random;
    vorantel::frmTyping window(*sound, random, std::chrono::milliseconds(10));
    QObject::connect(&window, &vorantel::frmTyping::endRequested, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    window.show();
    return QApplication::exec();
}
