// The three windows look as designed at 96 dpi: every control's place and
// size, caption, font, colour, alignment and tool tip, the menus with their
// access keys, the window flags, and the frame's etched edge with its
// caption set into it.
#include "WindowRig.h"

#include "design/WindowDesign.h"

#include "lesson/MissTally.h"
#include "support/ExpectedTexts.h"
#include "support/PictureMeasures.h"
#include "qt/Appearance.h"
#include "qt/BaselineLabel.h"
#include "qt/EtchedFrame.h"
#include "qt/frmAbout.h"
#include "qt/frmResult.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QFontMetricsF>
#include <QtMath>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

using namespace vorantel;
using vorantel::testing::kExpectedModes;
using vorantel::testing::WindowRig;

namespace {

// Turns a design table's UTF-8 text into a QString. The length is passed along because a
// string_view need not end in a zero byte.
QString qt(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Adding 7 before the whole-number division rounds to the nearest pixel: 7 twips give 14 / 15 = 0,
// 8 give 15 / 15 = 1, and 9750 give 650. It holds for values of zero and up only, as C++ division
// cuts towards zero. Place and size are rounded separately, so a right edge may lie a pixel away
// from its own rounded twips.
QRect px(int left, int top, int width, int height)
{
    // 15 twips to the pixel at 96 dpi, to the nearest pixel.
    return {(left + 7) / 15, (top + 7) / 15, (width + 7) / 15, (height + 7) / 15};
}

// One row per designed control of window, with its box in px at 96 dpi;
// without sizedToText, the labels sized to their text are left to their own test.
void addDesignedRows(const design::Window& window, bool sizedToText = true)
{
    // The caller must have added its columns first, a QString and then a QRect, in the order the
    // values are streamed here. The control's name serves twice: as the row's tag, where newRow
    // needs a zero-terminated string, and as the object name the test looks up.
    for (const design::Control& control : window.controls) {
        if (control.autoSize && !sizedToText) continue;
        const design::Box& box = control.box;
        QTest::newRow(control.name.data()) << qt(control.name) << px(box.left, box.top, box.width, box.height);
    }
}

// Searches the whole tree below window, so an option inside Frame1 is found as well as a direct
// child. The result is null when no widget has that object name.
QWidget* child(QWidget* window, const QString& name)
{
    return window->findChild<QWidget*>(name);
}

// What the real face is: the face drawn, not the one asked for.
QString drawnFamily(const QWidget* widget)
{
    // font().family() gives back the name that was asked for even if no such face is installed;
    // QFontInfo resolves it through the substitutes to the face in use. Tests therefore compare
    // both: kLabelFace as the request, IPAPGothic as the outcome.
    return QFontInfo(widget->font()).family();
}

// The colour drawn at a point given in device-independent pixels, whatever
// the screen's scale.
QColor colourAt(const QImage& image, int x, int y)
{
    // A grabbed image counts in device pixels. Half the scale is added to land in the middle of
    // the enlarged pixel instead of on its border: x = 5 reads column 5 at scale 1 and column 11,
    // of 10 and 11, at scale 2.
    const qreal scale = image.devicePixelRatio();
    return image.pixelColor(int(x * scale + scale / 2), int(y * scale + scale / 2));
}

// Expected scheme colours are read from the application's palette when asked for, not written down
// as numbers, so the checks hold under whatever colour scheme the tests run with.
QColor colourRole(QPalette::ColorRole role)
{
    return QApplication::palette().color(role);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is no test
// itself: it fills the table for the slot of the same name, which then runs once per row. The
// window tests build their windows as locals, so no window is carried from one test or row to the
// next; the application font is shared, and a test that changes it has to put it back.
class LayoutTest final : public QObject {
    Q_OBJECT

private slots:
    void substitutesAreRegisteredForTheLabelFace();

    void mainWindowGeometry_data();
    void mainWindowGeometry();
    void mainWindowLabels_data();
    void mainWindowLabels();
    void countersAreWhiteBoxesAndPromptsHaveBorders();
    void textsSitOnTheDesignBaseline_data();
    void textsSitOnTheDesignBaseline();
    void buttonsAndOptionsUseTheDefaultFont();
    void captionsBreakAsDesignedWhateverTheDesktopFont_data();
    void captionsBreakAsDesignedWhateverTheDesktopFont();
    void defaultFontDrawsJapaneseInAProportionalFace();
    void toolTips_data();
    void toolTips();
    void menus_data();
    void menus();
    void menusUseTheInterfaceFaceWhateverTheDesktopFont();
    void accessKeysOpenMenusAndChooseItems_data();
    void accessKeysOpenMenusAndChooseItems();
    void mainWindowIsFixedBlackCentredWithIcon();
    void focusOrderIsStartEndThenOptions();
    void screenPixelsShowTheScheme();
    void frameIsEtchedWithItsCaptionSetIntoIt();
    void clockIsAPrecise100msTimerThatStartsOff();
    void drawingScalesWithTheScreen();

    void resultWindowLayout_data();
    void resultWindowLayout();
    void resultWindowLook();
    void reportBoxHasItsEdgeAndItsTextJustInside();

    void versionWindowLayout_data();
    void versionWindowLayout();
    void versionWindowLook();
};

void LayoutTest::substitutesAreRegisteredForTheLabelFace()
{
    // Qt keeps the names in lower case.
    QCOMPARE(QFont::substitutes(kLabelFace), QStringList({"ipapgothic", "vl pgothic", "noto sans cjk jp"}));
}

void LayoutTest::mainWindowGeometry_data()
{
    QTest::addColumn<QString>("name");
    // Expected boxes come from the design table itself, so a control added there gets its row
    // without a change here. Places are relative to the parent widget, which is why the parent is
    // checked too.
    QTest::addColumn<QRect>("expected");
    // The design table's twips; the options are measured inside Frame1.
    for (const design::Control& control : design::kTyping.controls) {
        const design::Box& box = control.box;
        if (control.name == "lblTime") continue; // grows to the left: countersAreWhiteBoxes…
        QTest::newRow(control.name.data()) << qt(control.name) << px(box.left, box.top, box.width, box.height);
    }
}

void LayoutTest::mainWindowGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    WindowRig rig;
    QWidget* control = child(rig.window.get(), name);
    QVERIFY2(control != nullptr, qPrintable(name));
    if (auto* option = qobject_cast<QRadioButton*>(control);
        option != nullptr && control->width() != expected.width()) {
        // As on Windows, an option whose caption does not fit on one line
        // grows to the right, up to 4 pixels inside its frame, and no more
        // than the caption needs.
        const QRect box = control->geometry();
        // Everything but the width must still be as designed, so the designed width is put in
        // place of the real one before comparing. The three checks after it then judge the width
        // alone.
        QCOMPARE(QRect(box.topLeft(), QSize(expected.width(), box.height())), expected);
        QVERIFY2(box.width() > expected.width(), qPrintable(name));
        // QRect::right() is the last column inside the box, left + width - 1; adding 1 gives the
        // first column beyond it, which must leave 4 pixels of the frame free.
        QVERIFY2(box.right() + 1 <= control->parentWidget()->width() - 4, qPrintable(name));
        QStyleOptionButton style;
        style.initFrom(option);
        // initFrom copies only the general state of the widget, such as its rectangle and palette;
        // the caption has to be set by hand.
        style.text = option->text();
        const QRect contents = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
        const qreal caption = QFontMetricsF(option->font()).horizontalAdvance(option->text());
        // The growth must have been needed. contents.left() is the room the round button takes,
        // and box.width() - 1 - contents.right() the room kept free on the right. With a designed
        // width of 100, contents from 20 to the last column and so nothing free on the right, the
        // caption must be wider than 80 pixels, or the option had no reason to grow.
        QVERIFY2(contents.left() + caption > expected.width() - (box.width() - 1 - contents.right()),
                 qPrintable(name + QStringLiteral(" grew though its caption fits")));
    } else {
        QCOMPARE(control->geometry(), expected);
    }
    // Geometry is relative to the parent, so a control could have the right numbers in the wrong
    // place. The options must sit in Frame1; the rest, Frame1 included, in the client area.
    const QString parent = name.startsWith("optMode") ? QStringLiteral("Frame1") : QStringLiteral("client");
    QCOMPARE(control->parentWidget()->objectName(), parent);
}

void LayoutTest::mainWindowLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QColor>("colour");
    // A design colour is either a fixed RGB value or a role of the desktop's scheme. A role
    // without a case here gives an invalid QColor, which equals no valid palette colour, so a
    // label newly using such a role fails its row until the role is added.
    const auto colourOf = [](const design::Colour& colour) {
        if (const Rgb* rgb = std::get_if<Rgb>(&colour)) return QColor(rgb->r, rgb->g, rgb->b);
        switch (std::get<design::SchemeColour>(colour)) {
        case design::SchemeColour::HighlightText:
            return colourRole(QPalette::HighlightedText);
        case design::SchemeColour::ButtonText:
            return colourRole(QPalette::ButtonText);
        default:
            return QColor();
        }
    };
    // Alignments are stored as int because the column is declared so; QFETCH needs the very type
    // given to addColumn.
    const auto alignmentOf = [](design::Align align) {
        return align == design::Align::Left ? int(Qt::AlignLeft)
               : align == design::Align::Right ? int(Qt::AlignRight)
                                               : int(Qt::AlignHCenter);
    };
    for (const design::Control& control : design::kTyping.controls) {
        // The table also holds buttons, options and the frame. Their fonts and colours follow
        // other rules and are checked in buttonsAndOptionsUseTheDefaultFont.
        if (control.kind != design::Kind::Label) continue;
        QTest::newRow(control.name.data()) << qt(control.name) << qt(control.text) << control.font.points
                                           << alignmentOf(control.align) << colourOf(control.ink);
    }
}

void LayoutTest::mainWindowLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(double, points);
    QFETCH(int, alignment);
    QFETCH(QColor, colour);
    WindowRig rig;
    const auto* label = rig.window->findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().family(), kLabelFace);
    QCOMPARE(label->font().pointSizeF(), points);
    QVERIFY(label->font().bold());
    QCOMPARE(drawnFamily(label), QStringLiteral("IPAPGothic"));
    // The mask takes off the vertical flags, which the design table does not speak of; left in,
    // they would make the comparison fail.
    QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    // With Qt's default, AutoText, a text that looks like markup would be shown as rich text and
    // lose its brackets; PlainText shows each character as it stands.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void LayoutTest::countersAreWhiteBoxesAndPromptsHaveBorders()
{
    WindowRig rig;
    for (const char* name : {"lblTotal", "lblTrue", "lblFalse", "lblSpeed"}) {
        const QLabel* box = rig.label(name);
        // Both checks are needed: a palette colour alone paints nothing behind a label unless the
        // label also fills its own background.
        QVERIFY2(box->autoFillBackground(), name);
        // The boxes take the scheme's highlight text colour, not a fixed white, so the expected
        // value follows the scheme as well.
        QCOMPARE(box->palette().color(box->backgroundRole()), colourRole(QPalette::HighlightedText));
    }
    for (const char* name : {"lblTxt", "lblJpn", "lblMessage", "Label2", "lblTime", "Label7"}) {
        QVERIFY2(!rig.label(name)->autoFillBackground(), name); // transparent
    }
    for (const char* name : {"lblTxt", "lblJpn"}) {
        QCOMPARE(rig.label(name)->frameShape(), QFrame::Panel);
        QCOMPARE(rig.label(name)->lineWidth(), 1);
    }
    QCOMPARE(rig.label("lblMessage")->frameShape(), QFrame::NoFrame);
    // The seconds keep their right edge; the box grows left so that "60"
    // is not cut in IPA P Gothic.
    const QLabel* seconds = rig.label("lblTime");
    const design::Box& designed = design::find(design::kTyping, "lblTime")->box;
    const QRect box = px(designed.left, designed.top, designed.width, designed.height);
    // mainWindowGeometry leaves lblTime out, so its box is held here: the right edge and the top
    // are the designed ones, while the left edge may move.
    QCOMPARE(seconds->geometry().right(), box.right());
    QCOMPARE(seconds->geometry().top(), box.top());
    QVERIFY(seconds->width() >= seconds->fontMetrics().horizontalAdvance(QStringLiteral("60")));
    // The room to grow ends at the caption Label2. As right() is the last column the caption
    // takes, a strictly greater left edge means that the two share no column.
    QVERIFY(seconds->geometry().left() > rig.label("Label2")->geometry().right());
}

// The first character of each text decides how strict the test is. Rows beginning with a Latin
// letter, a digit or an ASCII sign must meet the baseline exactly; those beginning with kanji,
// kana or a full-width sign such as "．" may sit one pixel lower.
void LayoutTest::textsSitOnTheDesignBaseline_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("prompt with descenders") << "lblTxt"
                                            << "kagamihara";
    QTest::newRow("prompt of symbols") << "lblTxt"
                                       << "(;_;)/\"\"";
    QTest::newRow("place") << "lblJpn"
                           << "各務原（かがみはら）：岐阜県";
    QTest::newRow("miss") << "lblMessage"
                          << "Miss!!";
    QTest::newRow("end") << "lblMessage"
                         << "終了!";
    QTest::newRow("Label2") << "Label2"
                            << "残り時間";
    QTest::newRow("seconds") << "lblTime"
                             << "60";
    QTest::newRow("point") << "lbltimePoint"
                           << "．";
    QTest::newRow("tenths") << "lblTime2"
                            << "0";
    QTest::newRow("Label6") << "Label6"
                            << "秒";
    QTest::newRow("Label1") << "Label1"
                            << "タイプ数";
    QTest::newRow("counter") << "lblTotal"
                             << "32767";
    QTest::newRow("Label7") << "Label7"
                            << "文字/分";
}

void LayoutTest::textsSitOnTheDesignBaseline()
{
    // In IPA P Gothic, the face the layout keeps its look in, every text
    // sits at its own size where ＭＳ Ｐゴシック set it: the baseline that face's
    // ascent below the top of the box, inside the border; a pixel lower at
    // most, where IPA's kanji and kana reach higher than the design face's.
    QFETCH(QString, name);
    QFETCH(QString, text);
    WindowRig rig;
    // line() belongs to BaselineLabel, not to QLabel, so the cast also proves that the window uses
    // the class that places its own baseline.
    auto* label = dynamic_cast<BaselineLabel*>(rig.label(qPrintable(name)));
    QVERIFY2(label != nullptr, qPrintable(name));
    // The text is set directly, without playing a lesson; line() is asked afterwards, so that it
    // speaks of the new text.
    label->setText(text);
    const int pixels = QFontInfo(label->font()).pixelSize();
    const BaselineLabel::Line line = label->line();
    QCOMPARE(QFontInfo(line.font).family(), QStringLiteral("IPAPGothic"));
    // The line carries a font of its own. It must have the label's pixel size: a text made smaller
    // to fit its box would meet the baseline check and still look wrong.
    QCOMPARE(QFontInfo(line.font).pixelSize(), pixels);
    // contentsRect() leaves out the label's frame, so for the bordered prompts the ascent is
    // counted from inside the 1 pixel border, and for the others from the top of the label.
    const int designed = label->contentsRect().top() + designAscent(pixels);
    QVERIFY2(line.baseline >= designed && line.baseline <= designed + 1,
             qPrintable(QStringLiteral("baseline %1, designed %2").arg(line.baseline).arg(designed)));
    // "(;_;)" begins with code 40 and is compared exactly, while "．" begins with U+FF0E and is
    // held only to the range above. The text must not be empty, as at(0) needs a first character.
    if (text.at(0).unicode() < 128) {
        QCOMPARE(line.baseline, qreal(designed)); // Latin letters and digits: exactly
    }
}

// Relies on the start-up step having run before the test does. The face is judged by what is
// drawn, through QFontInfo, since the name asked for says nothing about which glyphs are there.
void LayoutTest::defaultFontDrawsJapaneseInAProportionalFace()
{
    // Debian's default face, DejaVu Sans, has no Japanese: the captions of
    // the buttons and options must not fall back to the fixed-pitch IPA
    // Gothic glyph by glyph.
    const QFontInfo info(QApplication::font());
    QVERIFY2(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Japanese), qPrintable(info.family()));
    QVERIFY(!info.fixedPitch());
    // Family and size are noted before the second call, so that a call which chose anew, or
    // changed the size on the way, shows up.
    const double size = QApplication::font().pointSizeF();
    vorantel::useJapaneseDefaultFont(); // a second call keeps what the first chose
    QCOMPARE(QApplication::font().pointSizeF(), size);
    QCOMPARE(QFontInfo(QApplication::font()).family(), info.family());
}

void LayoutTest::buttonsAndOptionsUseTheDefaultFont()
{
    WindowRig rig;
    const auto* frame = rig.window->findChild<QGroupBox*>("Frame1");
    QCOMPARE(frame->title(), QStringLiteral("ゲームモード"));
    QCOMPARE(frame->font().family(), kLabelFace);
    QCOMPARE(frame->font().pointSizeF(), 9.0);
    // The caption's ink is the scheme's light colour but the ground is a fixed black, so only the
    // first is taken from the palette.
    QCOMPARE(frame->palette().color(QPalette::WindowText), colourRole(QPalette::Light));
    QCOMPARE(frame->palette().color(frame->backgroundRole()), QColor(Qt::black));

    QList<QWidget*> controls{rig.button("cmdStart"), rig.button("cmdEnd")};
    for (int index = 1; index <= 6; ++index) {
        controls.append(rig.option(index));
    }
    for (QWidget* control : controls) {
        QCOMPARE(control->font().family(), kLabelFace);
        // Face and size are the game's own interface font, not the desktop's, which keeps the
        // captions within their designed boxes.
        QCOMPARE(control->font().pointSizeF(), kInterfacePoints);
        QVERIFY(!control->font().bold());
        QCOMPARE(drawnFamily(control), QStringLiteral("IPAPGothic"));
    }
    QCOMPARE(rig.button("cmdStart")->text(), QStringLiteral("開始"));
    QCOMPARE(rig.button("cmdEnd")->text(), QStringLiteral("終了"));
    for (int index = 1; index <= 6; ++index) {
        QRadioButton* option = rig.option(index);
        // Options are numbered from 1 and the table from 0: optMode6 goes with kExpectedModes[5].
        QCOMPARE(option->text(), qt(kExpectedModes[std::size_t(index - 1)].caption));
        QCOMPARE(option->palette().color(QPalette::WindowText), colourRole(QPalette::Light));
        QCOMPARE(option->palette().color(option->backgroundRole()), QColor(Qt::black));
        // Without this flag Qt would leave the option's ground to whatever lies beneath it, and
        // the black set in its palette would not be painted by the option itself.
        QVERIFY(option->autoFillBackground());
    }
}

void LayoutTest::captionsBreakAsDesignedWhateverTheDesktopFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    // An empty family stands for leaving the application's font alone; the size of 0 in this row
    // is never used.
    QTest::newRow("no desktop font") << QString() << 0.0;
    QTest::newRow("GNOME's Cantarell 11") << QStringLiteral("Cantarell") << 11.0;
    QTest::newRow("a large Japanese theme font") << QStringLiteral("Noto Sans CJK JP") << 16.0;
    QTest::newRow("a large Latin theme font") << QStringLiteral("DejaVu Sans") << 14.0;
}

void LayoutTest::captionsBreakAsDesignedWhateverTheDesktopFont()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    const QFont before = QApplication::font();
    if (!family.isEmpty()) {
        // The desktop's font, as the platform theme hands it to the program
        // before the window is built; the start-up step then keeps a
        // Japanese face for the toolkit's own texts.
        QFont desktop(family);
        desktop.setPointSizeF(points);
        QApplication::setFont(desktop);
        vorantel::useJapaneseDefaultFont();
    }
    WindowRig rig;
    // Put back before the first check, because a failing QVERIFY returns from the function at once
    // and would leave the foreign font to the tests that follow. The window was built under the
    // desktop's font, which is the moment that matters; fonts the controls were given themselves
    // are not undone by it.
    QApplication::setFont(before);

    // Only the caption in the box too narrow for it takes a second line.
    for (int index = 1; index <= 6; ++index) {
        QRadioButton* option = rig.option(index);
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = option->text();
        const QRect contents = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
        const QFontMetrics metrics(option->font());
        // Lays the caption out with word wrap inside the style's contents rectangle, so the result
        // tells how much room the text needs when broken there, which may be more than there is.
        const QRect needed = metrics.boundingRect(contents, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                                                  option->text());
        // Between n lines there are only n - 1 leadings, so one is added back before dividing.
        // With a line spacing of 13 that includes a leading of 1, two lines are 25 high: (25 + 1)
        // / 13 = 2.
        const int lines = qRound(double(needed.height() + metrics.leading()) / metrics.lineSpacing());
        const int designed = option->text() == QStringLiteral("英大小文字と記号") ? 2 : 1;
        QVERIFY2(lines == designed, qPrintable(QStringLiteral("%1 takes %2 lines").arg(option->text()).arg(lines)));
        // The number of lines alone is not enough: two lines may be counted right and still be
        // taller than the box. Both directions must fit.
        QVERIFY2(needed.width() <= contents.width() && needed.height() <= contents.height(),
                 qPrintable(QStringLiteral("%1 is cut: it needs %2 x %3 of %4 x %5")
                                .arg(option->text())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(contents.width())
                                .arg(contents.height())));
    }
    for (const char* name : {"cmdStart", "cmdEnd"}) {
        QPushButton* button = rig.button(name);
        // The caption must stay under the button's width less 4 pixels, which keeps room for the
        // edge on both sides.
        QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width() - 4, name);
    }
}

void LayoutTest::toolTips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    QTest::newRow("cmdStart") << "cmdStart"
                              << "頑張ってね～。";
    QTest::newRow("cmdEnd") << "cmdEnd"
                            << "もう終わりなの？";
    QTest::newRow("Frame1") << "Frame1"
                            << "お好きなモードを選択してください。";
    // The options' tips are taken from the table that also supplies their captions, so a change to
    // a mode is made in one place; the tips of the buttons and the frame are written out here.
    for (int index = 1; index <= 6; ++index) {
        const QString name = QStringLiteral("optMode%1").arg(index);
        QTest::newRow(qPrintable(name)) << name << qt(kExpectedModes[std::size_t(index - 1)].toolTip);
    }
}

void LayoutTest::toolTips()
{
    QFETCH(QString, name);
    QFETCH(QString, tip);
    WindowRig rig;
    QCOMPARE(child(rig.window.get(), name)->toolTip(), tip);
}

void LayoutTest::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    // items and captions run in parallel: entry i of one is the object name, entry i of the other
    // the text of the same menu item, both in the order shown in the menu.
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("menuGame") << "menuGame"
                              << "ゲーム(&G)" << QStringList{"menuGameStart", "mnuRecords", "menuEnd"}
                              << QStringList{"始めから(&N)", "成績(&R)", "終了(&E)"};
    QTest::newRow("mnuHelp") << "mnuHelp"
                             << "ヘルプ(&H)" << QStringList{"mnuVersionInfo", "mnuDispHelpFile"}
                             << QStringList{"バージョン情報(&A)", "ヘルプファイルを表示(&H)"};
}

void LayoutTest::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    WindowRig rig;
    const auto* found = rig.window->findChild<QMenu*>(menu);
    QVERIFY(found != nullptr);
    QCOMPARE(found->title(), caption);
    // A menu may exist as a child of the window without being shown; its own action must be on the
    // menu bar for the player to reach it.
    QVERIFY(rig.window->menuBar()->actions().contains(found->menuAction()));
    // Must come before the loop, which uses at(i) on the menu's actions and may not go past their
    // end. Separators are actions too, so an added one changes the count and fails here.
    QCOMPARE(found->actions().size(), items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(found->actions().at(i)->objectName(), items.at(i));
        QCOMPARE(found->actions().at(i)->text(), captions.at(i));
        QVERIFY(found->actions().at(i)->isEnabled());
    }
}

void LayoutTest::menusUseTheInterfaceFaceWhateverTheDesktopFont()
{
    // A Japanese desktop's default face may be fixed-pitch (IPA Gothic, VL
    // Gothic): the start-up step keeps it, as it has Japanese, but the menus,
    // like the buttons, take the game's own interface face, every letter of
    // their captions and access keys in the one proportional face.
    const QFont before = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("IPAGothic"), 10));
    vorantel::useJapaneseDefaultFont();
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("IPAGothic"));
    WindowRig rig;
    // The window keeps what it was built with, so the font can go back now, before the checks on
    // the menus, any of which may end the test early.
    QApplication::setFont(before);
    QList<QWidget*> menus{rig.window->menuBar()};
    for (const design::Menu& designed : design::kTypingMenus) {
        // The menus are listed from the design, so a menu added there is checked with the others.
        // The menu bar comes first in the list because its titles are drawn by it, not by the
        // menus.
        menus.append(rig.window->findChild<QMenu*>(qt(designed.name)));
    }
    for (QWidget* menu : menus) {
        QCOMPARE(menu->font(), interfaceFont());
        QCOMPARE(drawnFamily(menu), QStringLiteral("IPAPGothic"));
        QStringList captions;
        for (const QAction* action : menu->actions()) captions << action->text();
        for (const QString& caption : captions) {
            // QFontInfo names only the main face. Where that face lacks a character, Qt takes the
            // glyph from another one without a word, so each caption is laid out and the face of
            // every glyph run is read.
            QTextLayout layout(caption, menu->font());
            layout.beginLayout();
            // glyphRuns() has nothing to give until a line has been created between beginLayout()
            // and endLayout().
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun& run : layout.glyphRuns()) {
                QVERIFY2(run.rawFont().familyName().compare(QStringLiteral("IPAPGothic"), Qt::CaseInsensitive) == 0,
                         qPrintable(caption + QStringLiteral(" in ") + run.rawFont().familyName()));
            }
        }
    }
}

void LayoutTest::accessKeysOpenMenusAndChooseItems_data()
{
    // Keys are kept as int and turned back into Qt::Key when pressed. Alt+H followed by H shows
    // that the same letter may open a menu and then choose an item in it: the second press goes to
    // the open menu.
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("itemKey");
    QTest::addColumn<QString>("item");
    QTest::newRow("Alt+G N") << int(Qt::Key_G) << "menuGame" << int(Qt::Key_N) << "menuGameStart";
    QTest::newRow("Alt+G E") << int(Qt::Key_G) << "menuGame" << int(Qt::Key_E) << "menuEnd";
    QTest::newRow("Alt+H A") << int(Qt::Key_H) << "mnuHelp" << int(Qt::Key_A) << "mnuVersionInfo";
    QTest::newRow("Alt+H H") << int(Qt::Key_H) << "mnuHelp" << int(Qt::Key_H) << "mnuDispHelpFile";
}

void LayoutTest::accessKeysOpenMenusAndChooseItems()
{
    QFETCH(int, menuKey);
    QFETCH(QString, menu);
    QFETCH(int, itemKey);
    QFETCH(QString, item);
    WindowRig rig;
    auto* action = rig.window->findChild<QAction*>(item);
    QVERIFY(action != nullptr);
    // Only which item the key reaches is asked here, not what it does.
    action->disconnect();
    // The spy has to be made after the disconnect(), which drops every connection of the action's
    // signals and would drop the spy's as well.
    QSignalSpy triggered(action, &QAction::triggered);

    // The key is sent to the window's QWindow, not to a widget, so it passes through Qt's own
    // handling of access keys before any control sees it.
    QTest::keyClick(rig.handle(), Qt::Key(menuKey), Qt::AltModifier);
    // The menu need not be open when keyClick returns; QTRY_VERIFY runs the event loop until it
    // is, or fails after its time-out.
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
    // An open menu is a window of its own and takes the keyboard, so the second key goes to the
    // popup's handle without Alt.
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key(itemKey));
    QTRY_COMPARE(triggered.count(), 1);
    // Waits for the menu to close, so that no popup is left open when the row ends.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

void LayoutTest::mainWindowIsFixedBlackCentredWithIcon()
{
    WindowRig rig;
    frmTyping& window = *rig.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Vorantel Ver. 1.0"));
    QCOMPARE(window.centralWidget()->size(), QSize(650, 377)); // 9750 x 5655 twips
    // The client area starts right under the menu bar, so the window's height is the designed 377
    // plus the bar's, which depends on the font and style and is therefore asked for, not written
    // down.
    QCOMPARE(window.centralWidget()->y(), window.menuBar()->height());
    // Equal limits are what make the window fixed: with no range between them the user cannot drag
    // its border.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.size(), QSize(650, 377 + window.menuBar()->height()));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QCOMPARE(window.windowType(), Qt::Window);
    QVERIFY(!window.windowIcon().isNull());
    // Lists are compared in order, so the small size must come first.
    QCOMPARE(window.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    const QWidget* client = window.centralWidget();
    QCOMPARE(client->palette().color(client->backgroundRole()), QColor(Qt::black));
    const QPoint centre = window.frameGeometry().center();
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    // Whole-pixel centres of odd and even sizes may differ by one in each direction: an offset of
    // (1, 1) has the length 2 and passes. The frame's geometry is used because the title bar
    // counts when the window is centred.
    QVERIFY2((centre - screenCentre).manhattanLength() <= 2, "not centred on the screen");
}

void LayoutTest::focusOrderIsStartEndThenOptions()
{
    WindowRig rig;
    QCOMPARE(QApplication::focusWidget(), rig.button("cmdStart"));
    // The focus chain: the two buttons, then the options in index order;
    // nothing else of the window takes the keyboard.
    QStringList chain;
    QWidget* widget = rig.button("cmdStart");
    // The chain is a ring through all the window's widgets, labels too, so the loop ends when it
    // meets cmdStart again. Testing at the end lets the first button be recorded before it stops
    // the loop.
    do {
        if (widget->focusPolicy() & Qt::TabFocus) {
            chain << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != rig.button("cmdStart"));
    QCOMPARE(chain, (QStringList{"cmdStart", "cmdEnd", "optMode1", "optMode2", "optMode3", "optMode4", "optMode5",
                                 "optMode6"}));
    // The ring above shows only what the Tab key can reach. A widget that takes focus by a click
    // alone would slip past it, so each widget with any focus policy must be in the list.
    for (QWidget* control : rig.window->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus) {
            QVERIFY2(chain.contains(control->objectName()), qPrintable(control->objectName()));
        }
    }
    // The option group is one stop of the Tab key.
    QStringList visited;
    // Three presses from cmdStart: to cmdEnd, to one option, and back to cmdStart. Were each
    // option a stop, the third press would land on another option. Which option is reached is not
    // asked, only that it is one.
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(rig.handle(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited.mid(0, 1), QStringList{"cmdEnd"});
    QVERIFY(visited.at(1).startsWith("optMode"));
    QCOMPARE(visited.at(2), QStringLiteral("cmdStart"));
}

void LayoutTest::screenPixelsShowTheScheme()
{
    WindowRig rig;
    // Only the client area is grabbed, so positions count from below the menu bar and agree with
    // the controls' geometry.
    const QImage image = rig.window->centralWidget()->grab().toImage();
    // Black window, white counter boxes, and pale yellow inside the prompt
    // border only where text is drawn.
    QCOMPARE(colourAt(image, 5, 5), QColor(Qt::black));
    const QRect total = rig.label("lblTotal")->geometry();
    QCOMPARE(colourAt(image, total.left() + 2, total.top() + 2), QColor(Qt::white));
    const QRect frame = rig.window->findChild<QWidget*>("Frame1")->geometry();
    // The frame's edge is two pixels wide, on the last two columns and rows; three pixels in from
    // right() and bottom() lies just inside it.
    QCOMPARE(colourAt(image, frame.right() - 3, frame.bottom() - 3), QColor(Qt::black));
}

void LayoutTest::frameIsEtchedWithItsCaptionSetIntoIt()
{
    // Run at scale 1 and 2, as drawingScalesWithTheScreen.
    WindowRig rig;
    auto* frame = rig.window->findChild<QGroupBox*>("Frame1");
    QVERIFY(frame != nullptr);
    const qreal scale = frame->devicePixelRatioF();
    // A fixed 32-bit format makes pixel() give the same kind of value on each platform. The top
    // byte is masked off here and in the colours below, so that only red, green and blue are
    // compared.
    const QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    vorantel::testing::Picture picture{image.width(), image.height(), {}};
    for (int y = 0; y < image.height(); ++y) {
        // Pixels go in row by row from the top, so the one at (x, y) has the index y * width + x.
        for (int x = 0; x < image.width(); ++x) picture.rgb.push_back(image.pixel(x, y) & 0xffffff);
    }
    const design::Control& designed = *design::find(design::kTyping, "Frame1");
    QVERIFY(designed.ink == design::Colour(design::SchemeColour::Highlight3D));
    const QRgb highlight = colourRole(QPalette::Light).rgb() & 0xffffff;
    const QRgb shadow = colourRole(QPalette::Dark).rgb() & 0xffffff;
    const QRgb ground = QColor(Qt::black).rgb() & 0xffffff;
    // Each of the edge's two lines a pixel at 96 dpi, whole pixels more on a
    // larger scale.
    const int line = std::max(1, qFloor(scale));
    const vorantel::testing::FrameEdges edges = vorantel::testing::frameEdges(picture, highlight, shadow, ground, 2 * line);
    // Built before the checks, so that whichever one fails shows all the measures. With no gap
    // there is no first one to read, hence the -1.
    const QString report = QStringLiteral("top %1, missing left %2 right %3 bottom %4, %5 gaps from %6, caption %7..%8 x %9..%10")
                               .arg(edges.top)
                               .arg(edges.leftMissing)
                               .arg(edges.rightMissing)
                               .arg(edges.bottomMissing)
                               .arg(edges.topGaps.size())
                               .arg(edges.topGaps.empty() ? -1 : edges.topGaps.front().first)
                               .arg(edges.caption.top)
                               .arg(edges.caption.bottom)
                               .arg(edges.caption.left)
                               .arg(edges.caption.right);
    // The top edge through the middle of the caption's line, one em of the
    // design face: its shadow line, then its highlight line.
    const int em = qRound(QFontInfo(frame->font()).pixelSize() * scale);
    // 9 points are 12 pixels at 96 dpi. At scale 1 the shadow lies on row 6 and the highlight on
    // row 7, so the measured top is 12 / 2 + 1 = 7. At scale 2 the shadow takes rows 12 and 13 and
    // the top is 24 / 2 + 2 = 14. The row just above the top is therefore shadow.
    QVERIFY2(edges.top == em / 2 + line, qPrintable(report));
    QCOMPARE(image.pixel(0, edges.top - 1) & 0xffffff, shadow);
    // At the bottom right corner the highlight is the outer line, the other half of the etched
    // look.
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1) & 0xffffff, highlight);
    // Unbroken all round but where the caption stands.
    QVERIFY2(edges.leftMissing == 0 && edges.rightMissing == 0 && edges.bottomMissing == 0, qPrintable(report));
    const int indent = qRound(design::kFrameCaptionIndent * scale);
    // The furthest the gap may reach: the indent, the pad on both sides of the caption and the
    // caption's own width, rounded up so that a part of a pixel still counts as inside.
    const int end = qCeil((design::kFrameCaptionIndent + 2 * design::kFrameCaptionPad +
                           QFontMetricsF(frame->font()).horizontalAdvance(frame->title())) *
                          scale);
    QVERIFY2(!edges.topGaps.empty() && std::abs(edges.topGaps.front().first - indent) <= 1, qPrintable(report));
    // The gap may be measured in several pieces; each has to lie within the stretch set aside for
    // the caption, or the edge is broken elsewhere.
    for (const auto& [first, last] : edges.topGaps) {
        QVERIFY2(first >= indent - 1 && last <= end, qPrintable(report));
    }
    // The caption set into the edge, in the frame's ink, not above the box.
    QVERIFY2(!edges.caption.empty() && edges.caption.left >= indent, qPrintable(report));
    // The caption must reach both above and below the edge's line, which proves that it is set
    // into the edge and not merely near it.
    QVERIFY2(edges.caption.top < edges.top && edges.caption.bottom > edges.top, qPrintable(report));
    QCOMPARE(frame->palette().color(QPalette::WindowText), colourRole(QPalette::Light));
}

void LayoutTest::clockIsAPrecise100msTimerThatStartsOff()
{
    // No rig here: the window is built but never shown, so the clock is seen as the constructor
    // leaves it. The sound and the random source are declared first and thus outlive the window
    // that is given them.
    vorantel::testing::FakeSound sound;
    vorantel::testing::ScriptedRandom random;
    frmTyping window(sound, random);
    const auto* clock = window.findChild<QTimer*>("tmrStart");
    QVERIFY(clock != nullptr);
    QCOMPARE(clock->interval(), 100);
    // Qt's default, the coarse timer, may be off by some 5 per cent, about 5 ms in each 100, which
    // would add up over a lesson.
    QCOMPARE(clock->timerType(), Qt::PreciseTimer);
    QVERIFY(!clock->isActive());
}

void LayoutTest::drawingScalesWithTheScreen()
{
    // Run at QT_SCALE_FACTOR 1 and 2: the layout is in device-independent
    // pixels, and the drawing has as many device pixels more as the scale.
    WindowRig rig;
    QWidget* client = rig.window->centralWidget();
    const qreal scale = client->devicePixelRatioF();
    // Proves that the scale asked for has really reached the window; without that the checks below
    // would pass at scale 1 and say nothing about 2.
    QCOMPARE(scale,
             qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0);
    const QImage image = client->grab().toImage();
    // At scale 2 the image is 1300 x 754 device pixels, while the layout still counts 650 x 377.
    QCOMPARE(image.size(), QSize(qRound(650 * scale), qRound(377 * scale)));
    // Fonts are in points, so they grow with the layout.
    QCOMPARE(QFontInfo(rig.label("lblTxt")->font()).pixelSize(), 64);
}

void LayoutTest::resultWindowLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");
    // All controls of this window are included, as sizedToText is left at its default.
    addDesignedRows(design::kResult);
}

void LayoutTest::resultWindowLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    MissTally tally;
    // The window is built on the tally, so the tally is declared first and outlives it. An empty
    // one will do, as only places are checked.
    frmResult result(tally);
    result.show();
    QCOMPARE(child(&result, name)->geometry(), expected);
    // Sizable: the controls keep their places and sizes.
    result.resize(640, 480);
    QTRY_COMPARE(result.size(), QSize(640, 480));
    QCOMPARE(child(&result, name)->geometry(), expected);
}

void LayoutTest::resultWindowLook()
{
    MissTally tally;
    frmResult result(tally);
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result));
    QCOMPARE(result.windowTitle(), QStringLiteral("レッスン結果"));
    QCOMPARE(result.size(), QSize(301, 249)); // 4515 x 3735 twips
    // Unequal limits are the opposite of the main window's: here the user may change the size.
    QVERIFY(result.minimumSize() != result.maximumSize());
    QVERIFY(result.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(result.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!result.windowIcon().isNull());
    QCOMPARE(result.palette().color(result.backgroundRole()), colourRole(QPalette::WindowText));

    const auto* caption = result.findChild<QLabel*>("Label1");
    QCOMPARE(caption->text(), QStringLiteral("タイプミスをした文字"));
    QCOMPARE(caption->font().pointSizeF(), 9.75);
    QVERIFY(caption->font().bold());
    QCOMPARE(drawnFamily(caption), QStringLiteral("IPAPGothic"));
    QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(int(caption->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    QVERIFY(!caption->autoFillBackground());

    const auto* box = result.findChild<QPlainTextEdit*>("lblResult");
    QCOMPARE(box->font().pointSizeF(), 12.0);
    QVERIFY(box->font().bold());
    QCOMPARE(drawnFamily(box), QStringLiteral("IPAPGothic"));
    QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::black));
    // Text and ground come from different sources: the ground is a fixed black and the text the
    // scheme's Base colour, normally the ground of text fields.
    QCOMPARE(box->palette().color(QPalette::Text), colourRole(QPalette::Base));
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(box->verticalScrollBar()->isVisible());
    QVERIFY(!box->isReadOnly());
    // An empty tally gives an empty report, with no heading or message in its place.
    QVERIFY(box->toPlainText().isEmpty());

    const auto* ok = result.findChild<QPushButton*>("cmdOk");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // The whole font is compared with the application's, unlike the version window's button, which
    // has the label face at a size of its own.
    QCOMPARE(ok->font(), QApplication::font());
    QCOMPARE(QApplication::focusWidget(), ok);
    // Enter acts on it only while it holds the focus: it is no default button.
    result.findChild<QPlainTextEdit*>("lblResult")->setFocus();
    QVERIFY(!ok->isDefault());
    const QPoint centre = result.frameGeometry().center();
    QVERIFY((centre - result.screen()->availableGeometry().center()).manhattanLength() <= 2);
}

void LayoutTest::reportBoxHasItsEdgeAndItsTextJustInside()
{
    // Run at scale 1 and 2. The box's sunken edge shows all round on the
    // window's black: two lines of a pixel each (on every screen, as Windows
    // draws it), two pixels wide in the layout; the report's first entry
    // starts the text box's margin inside it.
    MissTally tally;
    // The tally counts characters from kFirstCode, so the letter is passed as its distance from
    // there. One miss is enough to give the report a first line to measure.
    tally.charge('i' - MissTally::kFirstCode);
    frmResult result(tally);
    result.show();
    QVERIFY(QTest::qWaitForWindowExposed(&result));
    auto* box = result.findChild<QPlainTextEdit*>("lblResult");
    const qreal scale = box->devicePixelRatioF();
    const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = box->palette().color(QPalette::Base).rgb();
    QCOMPARE(box->frameWidth(), 2);
    // Two different measures: the drawn lines take 2 device pixels at every scale, while the space
    // kept for the edge grows with it, 2 pixels at scale 1 and 4 at scale 2.
    const int lines = 2;
    const int edge = qRound(box->frameWidth() * scale);
    int hidden = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < lines; ++y) {
            // Adds 1 for each pixel of the outer two rows that shows the box's ground, where the
            // edge should be. The corners are counted in both loops, which does no harm as the sum
            // has to be 0.
            hidden += image.pixel(x, y) == ground;
            hidden += image.pixel(x, image.height() - 1 - y) == ground;
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < lines; ++x) {
            hidden += image.pixel(x, y) == ground;
            hidden += image.pixel(image.width() - 1 - x, y) == ground;
        }
    }
    QCOMPARE(hidden, 0);
    QCOMPARE(image.pixel(edge, edge), ground); // inside the edge: the box's ground
    // The first entry's ink: "i" stands at the margin, its dot below it.
    const QRgb ink = box->palette().color(QPalette::Text).rgb();
    // Both start beyond the image, so if no ink is found they stay there and the upper limits
    // below fail, instead of the test passing on nothing.
    int left = image.width(), top = image.height();
    for (int y = edge; y < image.height() - edge; ++y) {
        // Only the left half is searched, which keeps the scroll bar on the right out of it.
        for (int x = edge; x < image.width() / 2; ++x) {
            // Only pixels of the full ink colour count. Blended ones at a letter's rim are passed
            // over, so the ink may seem to begin a little late; the upper limits below leave room
            // for that.
            if (image.pixel(x, y) != ink) continue;
            left = std::min(left, x);
            top = std::min(top, y);
        }
    }
    const int margin = qRound(design::kTextBoxMargin * scale);
    QVERIFY2(left >= edge + margin && left <= edge + margin + qRound(2 * scale),
             qPrintable(QStringLiteral("the text begins %1 px inside the edge").arg(left - edge)));
    // More room is given downwards than sideways, 4 pixels against 2, because a line of text has
    // space above its letters.
    QVERIFY2(top >= edge + margin && top <= edge + margin + qRound(4 * scale),
             qPrintable(QStringLiteral("the text's ink begins %1 px below the edge").arg(top - edge)));
}

void LayoutTest::versionWindowLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");
    // lblTitle and lblCopyright take the size of their text, which depends on the font, so their
    // places are checked in versionWindowLook instead.
    addDesignedRows(design::kAbout, /*sizedToText=*/false);
}

void LayoutTest::versionWindowLayout()
{
    QFETCH(QString, name);
    QFETCH(QRect, expected);
    frmAbout about;
    // The window is never shown, so the places must already be right when the constructor returns.
    QCOMPARE(child(&about, name)->geometry(), expected);
}

void LayoutTest::versionWindowLook()
{
    WindowRig rig;
    // The main window is passed as the parent; the check on transientParent() below depends on it.
    frmAbout about(rig.window.get());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(about.size(), QSize(348, 162)); // 5220 x 2430 twips
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QCOMPARE(about.windowType(), Qt::Dialog);
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // A dialog of the main window: window managers give it no task-bar entry.
    QCOMPARE(about.windowHandle()->transientParent(), rig.handle());
    // A fixed place on the screen, not centred, not relative to the main window.
    QCOMPARE(about.geometry().topLeft(), about.screen()->geometry().topLeft() + QPoint(156, 129));
    QCOMPARE(about.palette().color(about.backgroundRole()), QColor(Qt::black));
    QVERIFY(!about.windowIcon().isNull());
    // Two icons made from the same image data would share a key; different keys show that the
    // window has an icon of its own and has not taken over its parent's.
    QVERIFY(about.windowIcon().cacheKey() != rig.window->windowIcon().cacheKey());

    const auto* title = about.findChild<QLabel*>("lblTitle");
    QCOMPARE(title->text(), QStringLiteral("Vorantel Ver. 1.0"));
    QCOMPARE(title->pos(), QPoint(80, 40));
    QCOMPARE(title->font().pointSizeF(), 14.25);
    QCOMPARE(drawnFamily(title), QStringLiteral("IPAPGothic"));
    QCOMPARE(title->size(), title->sizeHint()); // sized to its text
    const auto* notice = about.findChild<QLabel*>("lblCopyright");
    QCOMPARE(notice->text(), qt(design::kMakersNotice));
    QCOMPARE(notice->font().pointSizeF(), 11.25);
    QCOMPARE(notice->size(), notice->sizeHint());
    QCOMPARE(notice->y(), 80);
    const design::Box& noticeBox = design::find(design::kAbout, "lblCopyright")->box;
    // The notice is as wide as its text, so its left edge is not fixed; what stays is the middle
    // of the designed box. Halving an odd or even width may shift the middle by one pixel, which
    // is allowed for.
    QVERIFY(std::abs(notice->geometry().center().x() -
                     px(noticeBox.left, noticeBox.top, noticeBox.width, noticeBox.height).center().x()) <= 1);
    for (const QLabel* label : {title, notice}) {
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    const auto* picture = about.findChild<QLabel*>("Image1");
    QCOMPARE(picture->pixmap().size(), QSize(32, 32));
    const auto* ok = about.findChild<QPushButton*>("cmdOK");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->font().family(), kLabelFace);
    QCOMPARE(ok->font().pointSizeF(), 9.75);
    QVERIFY(!ok->font().bold());
    // Enter closes in on this button wherever the focus is in the dialog, unlike the OK button of
    // the result window.
    QVERIFY(ok->isDefault());

    // The white tile behind the picture, the white frame inset around it all.
    const QImage image = about.grab().toImage();
    QCOMPARE(colourAt(image, 25, 33), QColor(Qt::white));
    // Along row 60 the frame's left line is white at column 9 and over by column 11, where the
    // black ground begins again. The point (4, 4) lies outside the frame, which shows that it is
    // inset and not drawn along the window's border.
    QCOMPARE(colourAt(image, 9, 60), QColor(Qt::white));
    QCOMPARE(colourAt(image, 11, 60), QColor(Qt::black));
    QCOMPARE(colourAt(image, 4, 4), QColor(Qt::black));
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc makes for it has to be
// included here, after the class; without it the test slots could not be found or linked.
VORANTEL_WINDOW_TEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
