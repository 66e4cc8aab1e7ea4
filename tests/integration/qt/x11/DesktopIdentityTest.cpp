// Every X11 window of the game names the desktop entry as Wayland's app id
// does: WM_CLASS's class (the entry's StartupWMClass), _GTK_APPLICATION_ID
// (GNOME Shell) and _KDE_NET_WM_DESKTOP_FILE (KWin) hold the entry's id, on
// the main window and on the windows it opens.
#include "WindowRig.h"
#include "XvfbTestMain.h"

#include "qt/DesktopIdentity.h"

#include <QAction>
#include <QApplication>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

// The one expected value: initTestCase hands it to DesktopIdentity and verifyNamed looks for it in
// all three properties.
const QString kId = QStringLiteral("io.github.vorantel.Vorantel");

// A failed QCOMPARE returns from this helper only, so the caller runs on and has to ask QTest
// whether the test has failed.
void verifyNamed(QWidget* window)
{
    const WId id = window->winId();
    // WM_CLASS holds two strings, the instance name and then the class; only the second is the
    // entry's id.
    QCOMPARE(windowProperty(id, "WM_CLASS"), QStringLiteral("WM_CLASS(STRING) = \"vorantel\", \"%1\"").arg(kId));
    QCOMPARE(windowProperty(id, "_GTK_APPLICATION_ID"),
             QStringLiteral("_GTK_APPLICATION_ID(UTF8_STRING) = \"%1\"").arg(kId));
    QCOMPARE(windowProperty(id, "_KDE_NET_WM_DESKTOP_FILE"),
             QStringLiteral("_KDE_NET_WM_DESKTOP_FILE(UTF8_STRING) = \"%1\"").arg(kId));
}

} // namespace

class DesktopIdentityTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowIsNamed();
    void dialogsAreNamed_data();
    void dialogsAreNamed();
};

void DesktopIdentityTest::initTestCase()
{
    // Runs before any test function, so the identity is in place before the first window exists.
    new DesktopIdentity(*qApp, kId);
}

void DesktopIdentityTest::mainWindowIsNamed()
{
    WindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    verifyNamed(rig.window.get());
}

// Each row runs dialogsAreNamed once: the action to trigger, then the name of the modal window it
// should open.
void DesktopIdentityTest::dialogsAreNamed_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::newRow("the quit question") << QStringLiteral("menuEnd") << QStringLiteral("quitQuestion");
    QTest::newRow("the version window") << QStringLiteral("mnuVersionInfo") << QStringLiteral("frmAbout");
}

void DesktopIdentityTest::dialogsAreNamed()
{
    QFETCH(QString, action);
    QFETCH(QString, window);
    WindowRig rig;
    bool named = false;
    // Set up before the trigger, because this handler is what checks the dialog and closes it.
    auto shown = whenModalOpens(window, [&](QWidget* dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        verifyNamed(dialog);
        // Stays false if the handler never gets here or a comparison in verifyNamed failed.
        named = !QTest::currentTestFailed();
        dialog->close();
    });
    rig.action(action.toUtf8().constData())->trigger();
    QVERIFY(shown->done());
    QVERIFY(named);
}

VORANTEL_XVFB_TEST_MAIN(DesktopIdentityTest)
#include "DesktopIdentityTest.moc"
