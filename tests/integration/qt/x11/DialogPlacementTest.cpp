// On X11, where the program places its windows, the quit question opens
// centred over the main window at the size it is shown at, and the version
// window at its fixed place on the screen: 2340 and 1935 twips from the
// screen's top-left corner to its client area's.
#include "WindowRig.h"
#include "XvfbTestMain.h"

#include "design/WindowDesign.h"

#include <QAction>
#include <QScreen>

using namespace vorantel;
using namespace vorantel::testing;

class DialogPlacementTest final : public QObject {
    Q_OBJECT

private slots:
    void quitQuestionIsCentredOverTheMainWindow();
    void versionWindowOpensAtItsFixedPlace();
};

void DialogPlacementTest::quitQuestionIsCentredOverTheMainWindow()
{
    WindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    QRect box;
    auto question = whenModalOpens(QStringLiteral("quitQuestion"), [&](QWidget* window) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        box = window->geometry();
        window->close();
    });
    rig.action("menuEnd")->trigger();
    QVERIFY(question->done());
    const QPoint offset = box.center() - rig.window->geometry().center();
    QVERIFY2(offset.manhattanLength() <= 1, qPrintable(QStringLiteral("the box %1,%2 %3x%4 is off the centre by %5,%6")
                                                             .arg(box.x())
                                                             .arg(box.y())
                                                             .arg(box.width())
                                                             .arg(box.height())
                                                             .arg(offset.x())
                                                             .arg(offset.y())));
}

void DialogPlacementTest::versionWindowOpensAtItsFixedPlace()
{
    WindowRig rig;
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    QPoint place;
    auto about = whenModalOpens(QStringLiteral("frmAbout"), [&](QWidget* window) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        place = window->geometry().topLeft() - window->screen()->geometry().topLeft();
        window->close();
    });
    rig.action("mnuVersionInfo")->trigger();
    QVERIFY(about->done());
    QCOMPARE(place, QPoint(design::pixels(design::kAboutLeft, 96), design::pixels(design::kAboutTop, 96)));
}

VORANTEL_XVFB_TEST_MAIN(DialogPlacementTest)
#include "DialogPlacementTest.moc"
