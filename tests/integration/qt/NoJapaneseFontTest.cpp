// On a desktop with no Japanese font at all (fontconfig knows only DejaVu),
// the windows still come up and draw every label in a fallback face, and a
// lesson plays as anywhere else.
#include "WindowRig.h"

#include "lesson/Lesson.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

// Pixels of the label's own rendering that differ from its first pixel.
int inkOf(QLabel* label)
{
    const QImage image = label->grab().toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += image.pixel(x, y) != image.pixel(0, 0) ? 1 : 0;
        }
    }
    return ink;
}

} // namespace

class NoJapaneseFontTest final : public QObject {
    Q_OBJECT

private slots:
    void setUpHasNoJapaneseFace();
    void labelsDrawInAFallbackFace_data();
    void labelsDrawInAFallbackFace();
    void aLessonPlays();
};

void NoJapaneseFontTest::setUpHasNoJapaneseFace()
{
    QVERIFY2(qEnvironmentVariableIsSet("FONTCONFIG_FILE"), "run through ctest: it sets the font configuration");
    const QStringList families = QFontDatabase::families();
    qInfo("font families: %s", qPrintable(families.join(QStringLiteral(", "))));
    QVERIFY(!families.isEmpty());
    for (const QString& family : families) {
        QVERIFY2(!family.contains(QStringLiteral("IPA")) && !family.contains(QStringLiteral("Gothic")),
                 qPrintable(family));
        QVERIFY2(QFontDatabase::writingSystems(family).indexOf(QFontDatabase::Japanese) < 0, qPrintable(family));
    }
}

void NoJapaneseFontTest::labelsDrawInAFallbackFace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Japanese caption") << "Label2"
                                      << "残り時間";
    QTest::newRow("full-width point") << "lbltimePoint"
                                      << "．";
    QTest::newRow("digits") << "lblTime"
                            << "60";
}

void NoJapaneseFontTest::labelsDrawInAFallbackFace()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    WindowRig rig;
    auto* label = rig.window->findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    const QFontInfo face(label->font());
    qInfo("%s asks for %s and gets %s", qPrintable(name), qPrintable(label->font().family()),
          qPrintable(face.family()));
    // The system's sans-serif rule leads to DejaVu's sans face.
    QCOMPARE(face.family(), QStringLiteral("DejaVu Sans"));
    // Something is drawn: glyphs, or the fallback's boxes for what it lacks.
    QVERIFY(inkOf(label) > 0);
}

void NoJapaneseFontTest::aLessonPlays()
{
    WindowRig rig;
    rig.start();
    QWindow* handle = rig.window->windowHandle();
    for (const QChar c : QStringLiteral("int~")) {
        QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(rig.lesson().typeCount(), 4);
    QCOMPARE(rig.lesson().correctCount(), 3);
    QVERIFY(inkOf(rig.label("lblTxt")) > 0);
    auto closed = whenModalOpens(QStringLiteral("frmResult"), [](QWidget* result) {
        QVERIFY(inkOf(result->findChild<QLabel*>(QStringLiteral("Label1"))) > 0);
        static_cast<QDialog*>(result)->accept();
    });
    QCOMPARE(rig.tick(600), 600);
    QVERIFY(closed->done());
    QCOMPARE(rig.lesson().state(), LessonState::Over);
    QCOMPARE(rig.ended->count(), 0);
}

VORANTEL_WINDOW_TEST_MAIN(NoJapaneseFontTest)
#include "NoJapaneseFontTest.moc"
