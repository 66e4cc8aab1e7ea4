// Off X11 the windows' X11 naming stays out of the way: on the offscreen
// platform, which offers the X11 interface with no connection behind it,
// the game's windows open as on any other.
#include "WindowRig.h"

#include "qt/DesktopIdentity.h"

#include <QAction>
#include <QApplication>

using namespace vorantel;
using namespace vorantel::testing;

class PlatformIdentityTest final : public QObject {
    Q_OBJECT

private slots:
    void windowsOpenWithTheNamingInstalled();
};

void PlatformIdentityTest::windowsOpenWithTheNamingInstalled()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    DesktopIdentity identity(*qApp, QStringLiteral("io.github.vorantel.Vorantel"));
    WindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    bool opened = false;
    auto about = whenModalOpens(QStringLiteral("frmAbout"), [&](QWidget* window) {
        opened = true;
        window->close();
    });
    rig.action("mnuVersionInfo")->trigger();
    QVERIFY(about->done());
    QVERIFY(opened);
}

VORANTEL_WINDOW_TEST_MAIN(PlatformIdentityTest)
#include "PlatformIdentityTest.moc"
