// Every label of the three windows keeps all the ink of its text inside its
// box, whichever face the desktop gives for the labels' Japanese Gothic and at
// whatever screen scale: nothing of a glyph is cut, no descender's tail, no
// top of a kanji, no digit of a counter at its largest.
//
// One run tests one face at one scale: VORANTEL_TEST_FACE names the face and
// the run gets a font configuration that knows that face's folder only, so
// the program's own substitution finds it as it would on such a desktop.
#include "WindowRig.h"

#include "lesson/MissTally.h"
#include "lesson/PromptSources.h"
#include "support/qt/FaceUnderTest.h"
#include "qt/BaselineLabel.h"
#include "qt/frmAbout.h"
#include "qt/frmResult.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace vorantel;
using vorantel::testing::Face;
using vorantel::testing::WindowRig;

namespace {

// Rows and columns of device pixels that differ from the background.
struct Ink {
    int top = 0, bottom = -1, left = 0, right = -1;
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
};

Ink inkIn(const QImage& image, const QRect& area, QRgb background)
{
    Ink ink{area.bottom() + 1, area.top() - 1, area.right() + 1, area.left() - 1};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((line[x] & 0xffffff) != (background & 0xffffff)) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

// The colour most of the area has: a label's background, transparent or not.
QRgb commonColour(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) & 0xffffff];
        }
    }
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            common = it.key();
            most = it.value();
        }
    }
    return common;
}

// The label's text drawn in a font and its colours on a canvas with room on
// every side: all the ink the text has. A glyph's antialiased edge may take a
// row or a column more or less as the text sits a fraction of a pixel higher
// or further right, so this is the least ink of a few such places: a label
// that shows fewer rows or columns than that has lost some.
Ink unclippedInk(const QLabel& label, const QFont& font, QRgb background, qreal scale)
{
    const int em = QFontInfo(font).pixelSize();
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(label.text()) + 2 * em, 3 * em);
    QImage canvas(size * scale, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(scale);
    const auto draw = [&](qreal dx, qreal dy) {
        canvas.fill(background);
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(label.palette().color(QPalette::Active, label.foregroundRole()));
        painter.drawText(QPointF(em + dx, 2 * em + dy), label.text());
        painter.end();
        return inkIn(canvas, canvas.rect(), background);
    };
    Ink least = draw(0, 0);
    int rows = least.rows();
    int columns = least.columns();
    for (int quarter = 1; quarter < 4; ++quarter) {
        const qreal step = quarter / (4 * scale); // a quarter of a device pixel
        rows = std::min(rows, draw(0, step).rows());
        columns = std::min(columns, draw(step, 0).columns());
    }
    least.bottom = least.top + rows - 1;
    least.right = least.left + columns - 1;
    return least;
}

QString describe(const Ink& ink)
{
    return ink.rows() > 0 ? QStringLiteral("%1 rows x %2 columns").arg(ink.rows()).arg(ink.columns())
                          : QStringLiteral("no ink");
}

} // namespace

class GlyphBoxesTest final : public QObject {
    Q_OBJECT

public:
    explicit GlyphBoxesTest(const Face& face) : face_(face) {}

private slots:
    void initTestCase();
    void labelsAreDrawnInTheFaceUnderTest();

    void mainWindowLabels_data();
    void mainWindowLabels();
    void resultWindowCaption();
    void versionWindowLabels_data();
    void versionWindowLabels();

    void cleanupTestCase();

private:
    // All the ink of the label's text is inside the label.
    void checkWholeInk(QLabel* label);

    const Face& face_;
    qreal scale_ = 1;
    std::unique_ptr<WindowRig> rig_;
};

void GlyphBoxesTest::initTestCase()
{
    rig_ = std::make_unique<WindowRig>();
    scale_ = rig_->window->devicePixelRatioF();
    qInfo("face %s at scale %g", face_.family, scale_);
}

void GlyphBoxesTest::cleanupTestCase()
{
    rig_.reset();
}

void GlyphBoxesTest::labelsAreDrawnInTheFaceUnderTest()
{
    // Besides the folder's own families Qt lists the generic names only.
    const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
    for (const QString& family : QFontDatabase::families()) {
        if (generic.contains(family)) {
            continue;
        }
        QVERIFY2(family.startsWith(QString::fromLatin1(face_.foundry)),
                 qPrintable(family + " is known besides the face under test"));
    }
    QCOMPARE(QFontInfo(rig_->label("lblTxt")->font()).family(), QString::fromLatin1(face_.family));
    QCOMPARE(QFontInfo(labelFont(9)).family(), QString::fromLatin1(face_.family));
    // The run is at the scale it was asked for.
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    QCOMPARE(scale_, asked.isEmpty() ? 1.0 : asked.toDouble());
}

void GlyphBoxesTest::checkWholeInk(QLabel* label)
{
    const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.devicePixelRatio(), scale_);
    // Inside the border, where there is one.
    const QRect inside(label->contentsRect().topLeft() * scale_, label->contentsRect().size() * scale_);
    const QRgb background = commonColour(drawn, inside);
    const Ink shown = inkIn(drawn, inside, background);

    // The text may be drawn smaller than its font only where its ink at that
    // size is taller than the box.
    const QFont own = label->font();
    const Ink ownInk = unclippedInk(*label, own, background, scale_);
    QFont font = own;
    if (const auto* set = dynamic_cast<const BaselineLabel*>(label)) {
        font = set->line().font;
    }
    const int ownPixels = QFontInfo(own).pixelSize();
    const int pixels = QFontInfo(font).pixelSize();
    const Ink whole = pixels == ownPixels ? ownInk : unclippedInk(*label, font, background, scale_);

    // What a cut leaves: less ink than the text has, and ink on the edge it
    // was cut at. (Less ink alone may be a glyph's antialiased edge falling
    // a column short at another fraction of a pixel.)
    const bool rowsShort = shown.rows() < whole.rows();
    const bool columnsShort = shown.columns() < whole.columns();
    QStringList cuts;
    if (whole.rows() > 0 && shown.rows() <= 0) {
        cuts << QStringLiteral("all of it");
    }
    if (shown.rows() > 0 && rowsShort && shown.bottom == inside.bottom()) {
        cuts << QStringLiteral("at the bottom");
    }
    if (shown.rows() > 0 && rowsShort && shown.top == inside.top()) {
        cuts << QStringLiteral("at the top");
    }
    if (shown.rows() > 0 && columnsShort && shown.left == inside.left()) {
        cuts << QStringLiteral("at the left");
    }
    if (shown.rows() > 0 && columnsShort && shown.right == inside.right()) {
        cuts << QStringLiteral("at the right");
    }
    const QString report =
        QStringLiteral("%1 \"%2\" in %3 %4 px at scale %5%6: shows %7 of %8, %9 rows and %10 columns lost%11")
            .arg(label->objectName(), label->text(), QFontInfo(font).family())
            .arg(pixels)
            .arg(scale_)
            .arg(pixels == ownPixels ? QString() : QStringLiteral(" (its font is %1 px)").arg(ownPixels))
            .arg(describe(shown), describe(whole))
            .arg(cuts.isEmpty() ? 0 : whole.rows() - std::max(shown.rows(), 0))
            .arg(cuts.isEmpty() ? 0 : whole.columns() - std::max(shown.columns(), 0))
            .arg(cuts.isEmpty() ? QString() : QStringLiteral(", cut ") + cuts.join(QStringLiteral(", ")));
    qInfo("%s", qPrintable(report));
    QVERIFY2(whole.rows() > 0, qPrintable(report));
    QVERIFY2(cuts.isEmpty(), qPrintable(report));
    if (pixels != ownPixels) {
        QVERIFY2(
            pixels < ownPixels && ownInk.rows() > inside.height(),
            qPrintable(
                report +
                QStringLiteral(": drawn smaller though %1 rows fit in %2").arg(ownInk.rows()).arg(inside.height())));
    }
}

void GlyphBoxesTest::mainWindowLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const auto add = [](const char* name, const QString& text) {
        QTest::addRow("%s %s", name, qPrintable(text)) << QString::fromLatin1(name) << text;
    };
    const auto fromView = [](std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); };
    // Every fixed prompt, and generated ones of the tallest characters each
    // mode can draw at its longest: 13 lower-case letters, 8 letters and
    // symbols from "A" to "|", 9 digits.
    for (const std::string_view word : cppWords) {
        add("lblTxt", fromView(word));
    }
    for (const std::string_view word : faceWords) {
        add("lblTxt", fromView(word));
    }
    for (const std::string_view word : placeRomaji) {
        add("lblTxt", fromView(word));
    }
    add("lblTxt", QStringLiteral("gjpqybdfhklty"));
    add("lblTxt", QStringLiteral("Q[|{_gjy"));
    add("lblTxt", QStringLiteral("`^]jpqyW"));
    add("lblTxt", QStringLiteral("987654321"));
    // Every place's Japanese line: kanji, kana, full-width brackets.
    for (const std::string_view name : placeNames) {
        add("lblJpn", fromView(name));
    }
    add("lblMessage", QStringLiteral("Miss!!"));
    add("lblMessage", QStringLiteral("終了!"));
    add("Label2", QStringLiteral("残り時間"));
    add("lblTime", QStringLiteral("60"));
    add("lblTime", QStringLiteral("59"));
    add("lbltimePoint", QStringLiteral("．"));
    add("lblTime2", QStringLiteral("0"));
    add("lblTime2", QStringLiteral("9"));
    add("Label6", QStringLiteral("秒"));
    add("Label1", QStringLiteral("タイプ数"));
    add("Label3", QStringLiteral("正解数"));
    add("Label5", QStringLiteral("ミス数"));
    add("Label4", QStringLiteral("速度"));
    // The counters at the most a signed 16-bit counter holds.
    add("lblTotal", QStringLiteral("32767"));
    add("lblTrue", QStringLiteral("32767"));
    add("lblFalse", QStringLiteral("32767"));
    add("lblSpeed", QStringLiteral("32767"));
    add("lblSpeed", QStringLiteral("999.99"));
    add("Label7", QStringLiteral("文字/分"));
}

void GlyphBoxesTest::mainWindowLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QLabel* label = rig_->label(qPrintable(name));
    QVERIFY2(label != nullptr, qPrintable(name));
    const QString before = label->text();
    label->setText(text);
    checkWholeInk(label);
    label->setText(before);
}

void GlyphBoxesTest::resultWindowCaption()
{
    MissTally tally;
    frmResult result(tally);
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result));
    auto* caption = result.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(caption != nullptr);
    QCOMPARE(caption->text(), QStringLiteral("タイプミスをした文字"));
    checkWholeInk(caption);
}

void GlyphBoxesTest::versionWindowLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("lblTitle") << "lblTitle";
    QTest::newRow("lblCopyright") << "lblCopyright";
}

void GlyphBoxesTest::versionWindowLabels()
{
    QFETCH(QString, name);
    frmAbout about(rig_->window.get());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* label = about.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    checkWholeInk(label);
}

int main(int argc, char** argv)
{
    const Face* face = nullptr;
    const std::unique_ptr<QTemporaryDir> home = vorantel::testing::useFaceUnderTestOnly(face);
    if (!home) {
        return EXIT_FAILURE;
    }
    vorantel::installFontSubstitutions();
    QApplication app(argc, argv);
    vorantel::setUpJapaneseApplication(app);
    GlyphBoxesTest test(*face);
    return QTest::qExec(&test, argc, argv);
}

#include "GlyphBoxesTest.moc"
