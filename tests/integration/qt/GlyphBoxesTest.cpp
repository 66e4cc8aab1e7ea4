// Every label of the three windows keeps all the ink of its text inside its
// box, whichever face the desktop gives for the labels' Japanese Gothic and at
// whatever screen scale: nothing of a glyph is cut, no descender's tail, no
// top of a kanji, no digit of a counter at its largest. And every label, and
// the frame's caption, is drawn bold: its ink on the screen is as much more
// than the same text's drawn regular as a bold has, at every size and scale.
//
// The result window's report is bold as the labels are, line by line as its
// text box lays it out.
//
// One run tests one face at one scale: VORANTEL_TEST_FACE names the face and
// the run gets a font configuration that knows that face's folder only, so
// the program's own substitution finds it as it would on such a desktop.
#include "WindowRig.h"

#include "design/WindowDesign.h"
#include "lesson/MissTally.h"
#include "lesson/PromptSources.h"
#include "support/FontConfig.h"
#include "support/PictureMeasures.h"
#include "qt/EtchedFrame.h"
#include "qt/BaselineLabel.h"
#include "qt/SyntheticBold.h"
#include "qt/frmAbout.h"
#include "qt/frmResult.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace vorantel;
using vorantel::testing::WindowRig;

namespace {

struct Face {
    const char* key;       // VORANTEL_TEST_FACE
    const char* family;    // what the labels must be drawn in
    const char* directory; // the only fonts the run knows
    const char* foundry;   // how every family in that folder begins
    const char* package;   // the Debian package that brings it
};

// The faces the labels may get: the three substitutes in order, and the
// desktop's sans-serif where none of them is installed.
constexpr Face kFaces[] = {
    {"ipa", "IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic", "IPA", "fonts-ipafont-gothic"},
    {"vl", "VL PGothic", "/usr/share/fonts/truetype/vlgothic", "VL ", "fonts-vlgothic"},
    {"noto", "Noto Sans CJK JP", "/usr/share/fonts/opentype/noto", "Noto ", "fonts-noto-cjk"},
    {"dejavu", "DejaVu Sans", "/usr/share/fonts/truetype/dejavu", "DejaVu ", "fonts-dejavu-core"},
};

const Face* faceUnderTest()
{
    const QByteArray key = qgetenv("VORANTEL_TEST_FACE");
    for (const Face& face : kFaces) {
        if (key == face.key) {
            return &face;
        }
    }
    return nullptr;
}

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
// every side, as the labels draw it (a bold at the screen's pixel size): all
// the ink the text has. A glyph's antialiased edge may take a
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
        painter.setPen(label.palette().color(QPalette::Active, label.foregroundRole()));
        drawBoldable(painter, QPointF(em + dx, 2 * em + dy), label.text(), font);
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

// A face without a bold of its own is emboldened by 1/24 of the em on the
// screen, as GDI's simulated bold is (FreeType's strength): its ink grows by
// what growing its regular outlines by 1/48 em on every side adds, measured
// 0.89 to 1.04 times that in the labels' texts in IPA and VL P Gothic at
// scale 1, 1.5 and 2. The toolkit left to itself grows it by nothing at 64
// pixels and more (0.00) and by 1/36 and 1/48 em on a screen of scale 1.5
// and 2 (0.50 to 0.67, and 0.45 to 0.50).
constexpr double kLeastGrowth = 0.8, kMostGrowth = 1.25;
// A face with a bold of its own is drawn in it: Noto Sans CJK JP Bold lays
// 1.25 to 1.68 times its regular's ink in these texts, DejaVu Sans Bold 1.64
// to 1.76.
constexpr double kLeastOwnBoldInk = 1.2;

vorantel::testing::Picture pictureOf(const QImage& image, const QRect& area)
{
    vorantel::testing::Picture picture{area.width(), area.height(), {}};
    picture.rgb.reserve(std::size_t(area.width()) * std::size_t(area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            picture.rgb.push_back(image.pixel(x, y) & 0xffffff);
        }
    }
    return picture;
}

// The device pixels wholly inside a rectangle of device-independent ones.
QRect devicePixelsInside(const QRect& rect, qreal scale)
{
    return {QPoint(qCeil(rect.left() * scale), qCeil(rect.top() * scale)),
            QPoint(qFloor((rect.right() + 1) * scale) - 1, qFloor((rect.bottom() + 1) * scale) - 1)};
}

// The ink text lays in font's regular weight, rendered at the screen's
// pixel size. (A face of PostScript outlines, as Noto Sans CJK JP's, is
// darkened the more the fewer pixels its em has: scaled up from the layout's
// em, its regular would lay more ink than at the size on the screen.)
double regularInk(const QString& text, QFont font, QRgb ink, QRgb background, qreal scale)
{
    font.setBold(false);
    const int em = QFontInfo(font).pixelSize();
    const QSize size(QFontMetrics(font).horizontalAdvance(text) + 2 * em, 3 * em);
    QImage canvas(size * scale, QImage::Format_RGB32);
    canvas.fill(background);
    {
        QPainter painter(&canvas);
        painter.setFont(atDevicePixels(font, scale, canvas.logicalDpiY()));
        painter.setPen(QColor::fromRgb(ink));
        painter.drawText(QPointF(em, 2 * em) * scale, text);
    }
    return vorantel::testing::inkOf(pictureOf(canvas, canvas.rect()), ink & 0xffffff, background & 0xffffff);
}

// The ink emboldening text's regular outlines by 1/24 of the em adds: each
// outline grown by 1/48 em on every side, drawn as a path at the screen's
// pixel size, less the same outlines drawn as they are.
double emboldeningInk(const QString& text, QFont font, QRgb ink, QRgb background, qreal scale)
{
    font.setBold(false);
    const int em = QFontInfo(font).pixelSize();
    const QSize size(QFontMetrics(font).horizontalAdvance(text) + 2 * em, 3 * em);
    const QFont device = atDevicePixels(font, scale, 96);
    QPainterPath outlines;
    outlines.addText(QPointF(em, 2 * em) * scale, device, text);
    QPainterPathStroker stroker;
    stroker.setWidth(QFontInfo(device).pixelSize() / 24.0);
    stroker.setJoinStyle(Qt::MiterJoin);
    const QPainterPath grown = stroker.createStroke(outlines).united(outlines);
    const auto inkOfPath = [&](const QPainterPath& path) {
        QImage canvas(size * scale, QImage::Format_RGB32);
        canvas.fill(background);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, QColor::fromRgb(ink));
        painter.end();
        return vorantel::testing::inkOf(pictureOf(canvas, canvas.rect()), ink & 0xffffff, background & 0xffffff);
    };
    return inkOfPath(grown) - inkOfPath(outlines);
}

// The characters of text the font's face has no glyph for.
QString glyphsMissing(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QString missing;
    for (const QChar character : text) {
        if (!metrics.inFont(character)) missing += character;
    }
    return missing;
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

    void labelsAreBold_data();
    void labelsAreBold();
    void frameCaptionIsBold();
    void resultAndVersionLabelsAreBold();
    void reportIsBold();

    void cleanupTestCase();

private:
    // All the ink of the label's text is inside the label.
    void checkWholeInk(QLabel* label);
    // The texts shown in area (device pixels of widget), each on a line of
    // its own, lay the ink of a bold.
    void checkBold(QWidget* widget, const QRect& area, const QStringList& texts, const QFont& font, const QColor& ink);
    void checkBoldLabel(QLabel* label);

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

void GlyphBoxesTest::checkBold(QWidget* widget, const QRect& area, const QStringList& texts, const QFont& font,
                               const QColor& ink)
{
    const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.devicePixelRatio(), scale_);
    const QRgb background = commonColour(drawn, area);
    const double shown = vorantel::testing::inkOf(pictureOf(drawn, area), ink.rgb() & 0xffffff, background);
    double regular = 0, emboldening = 0;
    for (const QString& text : texts) {
        regular += regularInk(text, font, ink.rgb(), background, scale_);
        emboldening += emboldeningInk(text, font, ink.rgb(), background, scale_);
    }
    const double growth = (shown - regular) / emboldening;
    const QFontInfo face(font);
    const bool ownBold = QFontDatabase::styles(face.family()).contains(QStringLiteral("Bold"));
    const QString report =
        QStringLiteral("%1 \"%2\" in %3 %4 %5 px at scale %6: ink %7 against %8 regular, %9 times, grown %10 "
                       "times as much as 1/24 em grows it")
            .arg(widget->objectName(), texts.join(QStringLiteral("\" \"")), face.family(), face.styleName())
            .arg(face.pixelSize())
            .arg(scale_)
            .arg(shown, 0, 'f', 0)
            .arg(regular, 0, 'f', 0)
            .arg(shown / regular, 0, 'f', 2)
            .arg(growth, 0, 'f', 2);
    qInfo("%s", qPrintable(report));
    QVERIFY2(regular > 0, qPrintable(report));
    if (ownBold) {
        QCOMPARE(face.styleName(), QStringLiteral("Bold"));
        QVERIFY2(shown / regular >= kLeastOwnBoldInk, qPrintable(report + QStringLiteral(": not bold")));
    } else {
        QVERIFY2(growth >= kLeastGrowth, qPrintable(report + QStringLiteral(": not as bold as designed")));
        QVERIFY2(growth <= kMostGrowth, qPrintable(report + QStringLiteral(": bolder than designed")));
    }
}

void GlyphBoxesTest::checkBoldLabel(QLabel* label)
{
    QVERIFY(label != nullptr);
    if (const QString missing = glyphsMissing(label->text(), label->font()); !missing.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("the face has no glyph for %1: the label shows boxes").arg(missing)));
    }
    QFont font = label->font();
    if (const auto* set = dynamic_cast<const BaselineLabel*>(label)) {
        font = set->line().font;
    }
    // Inside the border, clear of its pixels at a fractional scale.
    checkBold(label, devicePixelsInside(label->contentsRect(), scale_), {label->text()}, font,
              label->palette().color(QPalette::Active, label->foregroundRole()));
}

void GlyphBoxesTest::labelsAreBold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Every label of the main window with its text as the window opens, or
    // one a lesson gives it; the counters also at their widest.
    for (const design::Control& control : design::kTyping.controls) {
        if (control.kind != design::Kind::Label) continue;
        QString text = QString::fromUtf8(control.text.data(), qsizetype(control.text.size()));
        if (control.name == "lblTxt") text = QStringLiteral("kagamihara");
        if (control.name == "lblJpn") text = QStringLiteral("各務原（かがみはら）：岐阜県");
        if (control.name == "lblMessage") text = QStringLiteral("Miss!!");
        QTest::addRow("%s %s", control.name.data(), qPrintable(text))
            << QString::fromLatin1(control.name.data()) << text;
        if (control.field && control.background) {
            QTest::addRow("%s 32767", control.name.data()) << QString::fromLatin1(control.name.data())
                                                           << QStringLiteral("32767");
        }
    }
    QTest::newRow("lblTxt symbols") << "lblTxt" << "(;_;)/\"\"";
    QTest::newRow("lblMessage end") << "lblMessage" << "終了!";
}

void GlyphBoxesTest::labelsAreBold()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QLabel* label = rig_->label(qPrintable(name));
    QVERIFY2(label != nullptr, qPrintable(name));
    const QString before = label->text();
    label->setText(text);
    checkBoldLabel(label);
    label->setText(before);
}

void GlyphBoxesTest::frameCaptionIsBold()
{
    auto* frame = rig_->window->findChild<EtchedFrame*>(QStringLiteral("Frame1"));
    QVERIFY(frame != nullptr);
    if (const QString missing = glyphsMissing(frame->title(), frame->font()); !missing.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("the face has no glyph for %1: the caption shows boxes").arg(missing)));
    }
    const EtchedFrame::Edge edge = frame->edge();
    // The caption's place, where it breaks the edge: nothing else is drawn there.
    const QRect area(QPoint(edge.gapLeft, 0), QPoint(edge.gapRight - 1, 2 * (edge.top + edge.thickness) - 1));
    checkBold(frame, area, {frame->title()}, frame->font(),
              frame->palette().color(QPalette::Active, QPalette::WindowText));
}

void GlyphBoxesTest::resultAndVersionLabelsAreBold()
{
    MissTally tally;
    frmResult result(tally);
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result));
    checkBoldLabel(result.findChild<QLabel*>(QStringLiteral("Label1")));
    frmAbout about(rig_->window.get());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    for (const char* name : {"lblTitle", "lblCopyright"}) {
        checkBoldLabel(about.findChild<QLabel*>(QString::fromLatin1(name)));
    }
}

void GlyphBoxesTest::reportIsBold()
{
    // Entries of one to five digits, with descenders, capitals and digits,
    // on more lines than one and all of them in view.
    MissTally tally;
    const std::pair<char, int> misses[] = {{'0', 7}, {'W', 42}, {'g', 229}, {'j', 3}, {'p', 1024}, {'y', 32767}};
    for (const auto& [character, count] : misses) {
        for (int i = 0; i < count; ++i) tally.charge(character - MissTally::kFirstCode);
    }
    frmResult result(tally);
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result));
    auto* box = result.findChild<QPlainTextEdit*>(QStringLiteral("lblResult"));
    QVERIFY(box != nullptr);
    // Its lines as the box lays them out, each wholly inside the box.
    QStringList lines;
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        box->document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString text = block.text().mid(line.textStart(), line.textLength());
            if (!text.trimmed().isEmpty()) lines << text;
        }
    }
    QVERIFY2(lines.size() > 1, qPrintable(lines.join(QLatin1Char('|'))));
    if (const QString missing = glyphsMissing(lines.join(QString()), box->font()); !missing.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("the face has no glyph for %1: the report shows boxes").arg(missing)));
    }
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    checkBold(box, devicePixelsInside(box->viewport()->geometry(), scale_), lines, box->font(),
              box->palette().color(QPalette::Active, QPalette::Text));
}

int main(int argc, char** argv)
{
    const Face* face = faceUnderTest();
    if (face == nullptr) {
        std::fprintf(stderr, "set VORANTEL_TEST_FACE to ipa, vl, noto or dejavu\n");
        return EXIT_FAILURE;
    }
    if (!QFileInfo(QString::fromLatin1(face->directory)).isDir()) {
        std::fprintf(stderr, "no %s: install %s (scripts/install-deps test)\n", face->directory, face->package);
        return EXIT_FAILURE;
    }
    // A home of its own, so that no user font or setting of the machine
    // comes in, and a font configuration with the system's usual rules that
    // knows the one folder.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return EXIT_FAILURE;
    }
    const QString config = home.filePath(QStringLiteral("fonts.conf"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(config));
            return EXIT_FAILURE;
        }
        const std::string text = vorantel::testing::oneFolderFontConfig(
            face->directory, home.filePath(QStringLiteral("cache")).toStdString());
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    qputenv("FONTCONFIG_FILE", config.toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        qputenv(variable, home.path().toLocal8Bit());
    }

    vorantel::installFontSubstitutions();
    QApplication app(argc, argv);
    vorantel::setUpJapaneseApplication(app);
    GlyphBoxesTest test(*face);
    return QTest::qExec(&test, argc, argv);
}

#include "GlyphBoxesTest.moc"
