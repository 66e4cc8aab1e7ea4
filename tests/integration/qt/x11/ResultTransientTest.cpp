// On X11 the result window that ends a lesson is tied to the main window
// for the window manager, as the version window is: WM_TRANSIENT_FOR names
// the main window and its type is a dialog's (so it stays above the window
// it blocks and has no task-bar entry of its own), while it keeps a sizable
// border and the title bar's minimise, maximise and close buttons.
#include "WindowRig.h"
#include "XvfbTestMain.h"

#include "lesson/Lesson.h"

#include <QAction>
#include <QRegularExpression>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

// The window that WM_TRANSIENT_FOR names, or 0.
WId transientFor(WId window)
{
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)"))
                                           .match(windowProperty(window, "WM_TRANSIENT_FOR"));
    return id.hasMatch() ? WId(id.captured(1).toULongLong(nullptr, 16)) : 0;
}

// The functions and decorations of the Motif hints.
struct MotifHints {
    unsigned functions = 0, decorations = 0;
};
MotifHints motifHints(WId window)
{
    const QString text = windowProperty(window, "_MOTIF_WM_HINTS");
    const QStringList fields = text.mid(text.indexOf(QLatin1Char('=')) + 1).split(QLatin1Char(','));
    MotifHints hints;
    if (fields.size() >= 3) {
        hints.functions = fields[1].trimmed().toUInt(nullptr, 0);
        hints.decorations = fields[2].trimmed().toUInt(nullptr, 0);
    }
    return hints;
}

constexpr unsigned kFunctionResize = 2, kFunctionMinimise = 8, kFunctionMaximise = 16, kFunctionClose = 32;
constexpr unsigned kDecorationResize = 4, kDecorationTitle = 8, kDecorationMinimise = 32, kDecorationMaximise = 64;

struct Seen {
    WId window = 0, transientFor = 0;
    QString type, normalHints;
    MotifHints motif;
};

Seen look(QWidget* window)
{
    Seen seen;
    seen.window = window->winId();
    seen.transientFor = transientFor(seen.window);
    seen.type = windowProperty(seen.window, "_NET_WM_WINDOW_TYPE");
    seen.normalHints = windowProperty(seen.window, "WM_NORMAL_HINTS");
    seen.motif = motifHints(seen.window);
    return seen;
}

} // namespace

class ResultTransientTest final : public QObject {
    Q_OBJECT

private slots:
    void resultWindowIsTransientForTheMainWindow();
    void versionWindowIsTooForComparison();
};

void ResultTransientTest::resultWindowIsTransientForTheMainWindow()
{
    WindowRig rig;
    rig.start();
    QTest::keyClick(rig.window.get(), Qt::Key_I, Qt::NoModifier); // the clock runs
    QCOMPARE(rig.lesson().state(), LessonState::Running);
    QCOMPARE(rig.tick(599), 599);

    Seen result;
    auto shown = whenModalOpens(QStringLiteral("frmResult"), [&](QWidget* window) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        result = look(window);
        window->close();
    });
    rig.window->tmrStart_Timer(); // the last tick opens the result window
    QVERIFY(shown->done());
    QCOMPARE(rig.lesson().state(), LessonState::Over);

    QVERIFY2(result.transientFor == rig.window->winId(),
             qPrintable(QStringLiteral("WM_TRANSIENT_FOR of the result window: 0x%1, the main window: 0x%2")
                            .arg(result.transientFor, 0, 16)
                            .arg(rig.window->winId(), 0, 16)));
    QVERIFY2(result.type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")), qPrintable(result.type));
    // Sizable, with every title-bar button.
    QVERIFY2(!result.normalHints.contains(QStringLiteral("maximum size")), qPrintable(result.normalHints));
    for (const unsigned function : {kFunctionResize, kFunctionMinimise, kFunctionMaximise, kFunctionClose}) {
        QVERIFY2((result.motif.functions & function) != 0,
                 qPrintable(QStringLiteral("functions %1 lack %2").arg(result.motif.functions).arg(function)));
    }
    for (const unsigned decoration : {kDecorationResize, kDecorationTitle, kDecorationMinimise, kDecorationMaximise}) {
        QVERIFY2((result.motif.decorations & decoration) != 0,
                 qPrintable(QStringLiteral("decorations %1 lack %2").arg(result.motif.decorations).arg(decoration)));
    }
}

void ResultTransientTest::versionWindowIsTooForComparison()
{
    // The version window has always been tied so; the result window is
    // held to the same.
    WindowRig rig;
    Seen about;
    auto shown = whenModalOpens(QStringLiteral("frmAbout"), [&](QWidget* window) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        about = look(window);
        window->close();
    });
    rig.action("mnuVersionInfo")->trigger();
    QVERIFY(shown->done());
    QCOMPARE(about.transientFor, rig.window->winId());
    QVERIFY2(about.type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")), qPrintable(about.type));
}

VORANTEL_XVFB_TEST_MAIN(ResultTransientTest)
#include "ResultTransientTest.moc"
