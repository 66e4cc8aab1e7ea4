// Every entry of the report and every prompt is shown whole, in whichever
// face the desktop gives for the labels' Japanese Gothic and at whatever
// screen scale: a line of the report too wide for its box breaks only where
// one entry ends and the next begins, with as many entries on it as fit; a
// prompt wider than lblTxt is drawn smaller until all its ink is inside; the
// rest of a prompt holds still while it is typed; and the long mode caption
// breaks after "と", as on Windows.
//
// One run tests one face at one scale (VORANTEL_TEST_FACE, QT_SCALE_FACTOR),
// with a font configuration that knows that face's folder only.
#include "WindowRig.h"

#include "lesson/MissTally.h"
#include "lesson/PromptSources.h"
#include "lesson/Report.h"
#include "qt/BaselineLabel.h"
#include "qt/SyntheticBold.h"
#include "qt/frmResult.h"
#include "support/InkShift.h"
#include "support/qt/FaceUnderTest.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextLayout>

using namespace vorantel;
using vorantel::testing::Face;
using vorantel::testing::InkImage;
using vorantel::testing::WindowRig;

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Entries without the closing space of the last, which may stand past the
// edge of the line (a leading space, of the entry for the space character,
// stays).
QString withoutClosingSpace(QString entries)
{
    if (entries.endsWith(QChar(0x3000))) entries.chop(1);
    return entries;
}

// A generated prompt and the draws that make the mode generate it: the
// length from the first draw, each character from one more.
struct Generated {
    int mode;            // optMode index
    int lengthRange;     // the count n = nearest(r × lengthRange), n + 1 characters
    int codeRange, base; // codes nearest(r × codeRange + base)
};
constexpr Generated kRnd1{3, 12, 25, 97};
constexpr Generated kRnd2{4, 7, 59, 65};
constexpr Generated kNumber{5, 8, 9, 48};

// A draw r in [0, 1) whose nearest(r × range + base) is value.
double drawFor(int value, int base, int range)
{
    return std::max(0.0, (value - base - 0.25) / range);
}

std::vector<double> drawsFor(const Generated& mode, const QString& prompt)
{
    std::vector<double> draws{drawFor(int(prompt.size()) - 1, 0, mode.lengthRange)};
    for (const QChar c : prompt) {
        draws.push_back(drawFor(c.unicode(), mode.base, mode.codeRange));
    }
    return draws;
}

// Ink of a picture against its background: the largest difference of a
// colour channel.
InkImage inkOf(const QImage& picture, const QRect& area, QRgb background)
{
    InkImage ink{area.width(), area.height(), std::vector<int>(std::size_t(area.width()) * std::size_t(area.height()))};
    for (int y = 0; y < area.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(area.top() + y));
        for (int x = 0; x < area.width(); ++x) {
            const QRgb pixel = line[area.left() + x];
            ink.ink[std::size_t(y) * std::size_t(area.width()) + std::size_t(x)] =
                std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                          std::abs(qBlue(pixel) - qBlue(background))});
        }
    }
    return ink;
}

// Rows and columns that hold ink.
struct Extent {
    int top = 0, bottom = -1, left = 0, right = -1;
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
};

Extent extentOf(const InkImage& ink)
{
    Extent e{ink.height, -1, ink.width, -1};
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            if (ink.at(x, y) > 0) {
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
            }
        }
    }
    return e;
}

// A label's contents as the screen shows it, in device pixels.
InkImage shownInk(QLabel* label)
{
    const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = drawn.devicePixelRatio();
    const QRect contents = label->contentsRect();
    const QRect inside(qRound(contents.left() * scale), qRound(contents.top() * scale),
                       qRound((contents.right() + 1) * scale) - qRound(contents.left() * scale),
                       qRound((contents.bottom() + 1) * scale) - qRound(contents.top() * scale));
    return inkOf(drawn, inside, qRgb(0, 0, 0)); // lblTxt shows the black window through
}

// All the ink the text has in font, drawn with room on every side: the least
// of a few places a fraction of a pixel apart, as an antialiased edge may
// take a row or a column more at one of them.
Extent wholeInk(const QString& text, const QFont& font, qreal scale)
{
    const int em = QFontInfo(font).pixelSize();
    const QSize size(qCeil(QFontMetricsF(font).horizontalAdvance(text)) + 2 * em, 3 * em);
    QImage canvas(size * scale, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(scale);
    Extent least;
    for (int quarter = 0; quarter < 4; ++quarter) {
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        painter.setPen(Qt::white);
        const qreal step = quarter / (4 * scale);
        // As the labels draw it: bold made at the screen's own pixel size.
        vorantel::drawBoldable(painter, QPointF(em + step, 2 * em + step), text, font);
        painter.end();
        const Extent e = extentOf(inkOf(canvas, canvas.rect(), qRgb(0, 0, 0)));
        if (quarter == 0 || e.rows() < least.rows()) least.top = e.top, least.bottom = e.bottom;
        if (quarter == 0 || e.columns() < least.columns()) least.left = e.left, least.right = e.right;
    }
    return least;
}

// Bands of rows with ink, separated by rows without.
QList<Extent> inkLines(const InkImage& ink)
{
    QList<Extent> lines;
    for (int y = 0; y < ink.height; ++y) {
        int left = ink.width, right = -1;
        for (int x = 0; x < ink.width; ++x) {
            if (ink.at(x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right < 0) continue;
        if (lines.isEmpty() || lines.last().bottom != y - 1) {
            lines.append({y, y, left, right});
        } else {
            Extent& line = lines.last();
            line.bottom = y;
            line.left = std::min(line.left, left);
            line.right = std::max(line.right, right);
        }
    }
    return lines;
}

} // namespace

class WholeTextTest final : public QObject {
    Q_OBJECT

public:
    explicit WholeTextTest(const Face& face) : face_(face) {}

private slots:
    void initTestCase();

    void reportBreaksOnlyBetweenEntries_data();
    void reportBreaksOnlyBetweenEntries();

    void widestPromptsAreWhole_data();
    void widestPromptsAreWhole();

    void promptHoldsStillWhileTyped_data();
    void promptHoldsStillWhileTyped();
    void nextPromptIsSetOnItsOwnLine();

    void longModeCaptionBreaksAfterTo();

private:
    const Face& face_;
    qreal scale_ = 1;
};

void WholeTextTest::initTestCase()
{
    const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
    for (const QString& family : QFontDatabase::families()) {
        if (!generic.contains(family)) {
            QVERIFY2(family.startsWith(QString::fromLatin1(face_.foundry)),
                     qPrintable(family + " is known besides the face under test"));
        }
    }
    QCOMPARE(QFontInfo(labelFont(12)).family(), QString::fromLatin1(face_.family));
    WindowRig rig;
    scale_ = rig.window->devicePixelRatioF();
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    QCOMPARE(scale_, asked.isEmpty() ? 1.0 : asked.toDouble());
    qInfo("face %s at scale %g", face_.family, scale_);
}

void WholeTextTest::reportBreaksOnlyBetweenEntries_data()
{
    QTest::addColumn<QList<int>>("counts"); // misses on the characters from space on
    // Two to five digits, on one character, a line, a line and one more,
    // half of them and all 94.
    for (const int count : {12, 229, 4096, 32767}) {
        for (const int characters : {1, 4, 5, 47, 94}) {
            QTest::addRow("%d characters, %d misses each", characters, count) << QList<int>(characters, count);
        }
    }
    // Counts of every length side by side, in two orders.
    QList<int> rising, falling;
    for (int i = 0; i < 94; ++i) {
        const int count = QList<int>{3, 42, 229, 4096, 32767}[i % 5];
        rising.append(count);
        falling.prepend(count);
    }
    QTest::newRow("94 characters, one to five digits") << rising;
    QTest::newRow("94 characters, five to one digits") << falling;
}

void WholeTextTest::reportBreaksOnlyBetweenEntries()
{
    QFETCH(QList<int>, counts);
    MissTally tally;
    for (int slot = 0; slot < int(counts.size()); ++slot) {
        for (int i = 0; i < counts[slot]; ++i) tally.charge(slot);
    }
    frmResult window(tally);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("lblResult"));
    QVERIFY(box != nullptr);
    QCOMPARE(QFontInfo(box->font()).family(), QString::fromLatin1(face_.family));

    // The text is the report's, whatever its lines: held, and copied.
    const QString report = QString::fromStdString(buildReport(tally));
    QCOMPARE(box->toPlainText(), QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->selectAll();
    box->copy();
    QCOMPARE(QApplication::clipboard()->text(), box->toPlainText());

    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(box->document()->documentLayout());
    QVERIFY(layout != nullptr);
    const QFontMetricsF metrics(box->font());
    int lines = 0, wrapped = 0;
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block); // as the box asks before it draws a block
        const QString text = block.text();
        // Where an entry begins: after the full-width space that closes one.
        QList<int> starts;
        for (int i = 0; i < text.size(); ++i) {
            if (i == 0 || text.at(i - 1) == QChar(0x3000)) starts.append(i);
        }
        const QTextLayout* set = block.layout();
        for (int i = 0; i < set->lineCount(); ++i) {
            const QTextLine line = set->lineAt(i);
            const QString shown = text.mid(line.textStart(), line.textLength());
            const QString where =
                QStringLiteral("line %1 \"%2\" of \"%3\" (%4 px wide)").arg(i).arg(shown, text).arg(line.width());
            QVERIFY2(line.textLength() == 0 || starts.contains(line.textStart()),
                     qPrintable(where + QStringLiteral(" begins inside an entry")));
            const int entries = int(std::count_if(starts.cbegin(), starts.cend(), [&](int s) {
                return s >= line.textStart() && s < line.textStart() + line.textLength();
            }));
            // Whole entries that fit: no more than the line holds (its
            // closing space may stand past the edge) ...
            QVERIFY2(entries <= 1 || metrics.horizontalAdvance(withoutClosingSpace(shown)) <= line.width(),
                     qPrintable(where + QStringLiteral(" is wider than the box")));
            // ... and as many as fit: the next entry would not.
            if (i + 1 < set->lineCount()) {
                const QTextLine next = set->lineAt(i + 1);
                const int nextEnd = [&] {
                    for (const int s : starts) {
                        if (s > next.textStart()) return s;
                    }
                    return int(text.size());
                }();
                const QString more = withoutClosingSpace(text.mid(line.textStart(), nextEnd - line.textStart()));
                QVERIFY2(metrics.horizontalAdvance(more) > line.width(),
                         qPrintable(where + QStringLiteral(" leaves room for the next entry")));
                ++wrapped;
            }
            ++lines;
        }
        QVERIFY2(set->lineCount() > 0 || text.isEmpty(), qPrintable(text));
    }
    qInfo("%d lines, %d of them broken before the line's end", lines, wrapped);
    // The box only ever scrolls up and down: a line's closing space past the
    // edge brings no scroll bar along the bottom, as none comes on Windows.
    QCoreApplication::processEvents(); // the box sets its scroll bars from the laid-out text
    QVERIFY2(!box->horizontalScrollBar()->isVisible(), "a scroll bar along the bottom of the box");
}

void WholeTextTest::widestPromptsAreWhole_data()
{
    QTest::addColumn<QString>("prompt");
    // The widest character of each random mode in this face, as often as the
    // mode can draw it; and a few wide ones of the issue by name.
    const QFont font = labelFont(48);
    const QFontMetricsF metrics(font);
    const auto widest = [&](char first, char last) {
        char found = first;
        for (char c = first; c <= last; ++c) {
            if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(QChar(found))) found = c;
        }
        return found;
    };
    const auto add = [](const QString& prompt) { QTest::newRow(qPrintable(prompt)) << prompt; };
    add(QString(13, QChar(widest('a', 'z'))));
    add(QString(8, QChar(widest('A', '|'))));
    add(QString(9, QChar(widest('0', '9'))));
    add(QStringLiteral("mmmmmmmmmmmmm"));
    add(QStringLiteral("wwwwwwwwwwwww"));
    add(QStringLiteral("WWWWWWWWWWWWW"));
    add(QStringLiteral("WWWWWWWW"));
    add(QStringLiteral("MMMMMMMM"));
    add(QStringLiteral("_`_`_`_`"));
    for (const std::string_view word : placeRomaji) {
        add(fromView(word));
    }
    for (const std::string_view word : cppWords) {
        add(fromView(word));
    }
}

void WholeTextTest::widestPromptsAreWhole()
{
    QFETCH(QString, prompt);
    WindowRig rig;
    auto* label = dynamic_cast<BaselineLabel*>(rig.label("lblTxt"));
    QVERIFY(label != nullptr);
    label->setText(prompt);
    const InkImage shown = shownInk(label);
    const Extent ink = extentOf(shown);
    const QFont drawn = label->line().font;
    const Extent whole = wholeInk(prompt, drawn, scale_);
    const int pixels = QFontInfo(drawn).pixelSize(), own = QFontInfo(label->font()).pixelSize();
    const QString report = QStringLiteral("\"%1\" at %2 px of %3 (scale %4): shows %5 x %6 of %7 x %8 in %9 x %10")
                               .arg(prompt)
                               .arg(pixels)
                               .arg(own)
                               .arg(scale_)
                               .arg(ink.columns())
                               .arg(ink.rows())
                               .arg(whole.columns())
                               .arg(whole.rows())
                               .arg(shown.width)
                               .arg(shown.height);
    qInfo("%s", qPrintable(report));
    // Nothing of it is lost: every column and row of its ink shows, but
    // perhaps one antialiased edge.
    QVERIFY2(ink.columns() >= whole.columns() - 1 && ink.rows() >= whole.rows() - 1, qPrintable(report));
    QVERIFY2(ink.left > 0 || ink.right < shown.width - 1 || ink.columns() >= whole.columns(), qPrintable(report));
    // Smaller only where its ink does not fit the box at the label's size,
    // and no smaller than fits.
    QVERIFY2(pixels <= own, qPrintable(report));
    if (pixels < own) {
        const Extent atOwn = wholeInk(prompt, label->font(), scale_);
        QVERIFY2(atOwn.columns() > shown.width || atOwn.rows() > shown.height,
                 qPrintable(report + QStringLiteral(": drawn smaller though it fits")));
        QFont larger = drawn;
        larger.setPixelSize(pixels + 1);
        const Extent atLarger = wholeInk(prompt, larger, scale_);
        QVERIFY2(atLarger.columns() > shown.width - 1 || atLarger.rows() > shown.height - 1,
                 qPrintable(report + QStringLiteral(": a pixel larger would fit")));
    }
}

void WholeTextTest::promptHoldsStillWhileTyped_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("prompt");
    const auto fixed = [](int mode, auto list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const QString word = fromView(list[i]);
            if (word.size() > 1) {
                QTest::addRow("%s", qPrintable(word))
                    << mode << QList<double>{(double(i) + 0.5) / double(list.size())} << word;
            }
        }
    };
    fixed(1, cppWords);
    fixed(2, faceWords);
    fixed(6, placeRomaji);
    const auto generated = [](const Generated& mode, const QString& prompt) {
        const std::vector<double> draws = drawsFor(mode, prompt);
        QTest::addRow("%s", qPrintable(prompt)) << mode.mode << QList<double>(draws.begin(), draws.end()) << prompt;
    };
    // Descenders and the tallest ink at either end, and a prompt drawn smaller.
    generated(kRnd1, QStringLiteral("gjpqybdfhklty"));
    generated(kRnd1, QStringLiteral("ytlkhfdbyqpjg"));
    generated(kRnd1, QStringLiteral("mmmmmmmmmmmmm"));
    generated(kRnd1, QStringLiteral("aeiouy"));
    generated(kRnd2, QStringLiteral("Q[|{_gjy"));
    generated(kRnd2, QStringLiteral("`^]jpqyW"));
    generated(kRnd2, QStringLiteral("WWWWWWWW"));
    generated(kNumber, QStringLiteral("987654321"));
}

void WholeTextTest::promptHoldsStillWhileTyped()
{
    QFETCH(int, mode);
    QFETCH(QList<double>, draws);
    QFETCH(QString, prompt);
    WindowRig rig(std::vector<double>(draws.begin(), draws.end()));
    rig.start(mode);
    QCOMPARE(rig.text("lblTxt"), prompt);
    QLabel* label = rig.label("lblTxt");
    const int em = qRound(QFontInfo(label->font()).pixelSize() * scale_);
    InkImage before = shownInk(label);
    double mostUnlike = 0;
    for (int typed = 1; typed < prompt.size(); ++typed) {
        vorantel::testing::typeKey(rig.handle(), prompt.at(typed - 1).unicode());
        QCOMPARE(rig.text("lblTxt"), prompt.mid(typed));
        const InkImage after = shownInk(label);
        const vorantel::testing::InkShift shift = vorantel::testing::restShift(before, after, 2 * em);
        const QString report = QStringLiteral("\"%1\" after %2 key(s): the rest moved %3 row(s) down, %4 column(s) "
                                              "left, its columns %5 unlike")
                                   .arg(prompt)
                                   .arg(typed)
                                   .arg(-shift.dy)
                                   .arg(shift.dx)
                                   .arg(shift.columnMismatch, 0, 'f', 3);
        QVERIFY2(shift.found, qPrintable(report));
        QVERIFY2(shift.dy == 0, qPrintable(report));
        // The same glyphs at the same size: what differs is the edges of
        // glyphs that came to lie a fraction of a pixel further left.
        QVERIFY2(shift.columnMismatch < 0.3, qPrintable(report));
        mostUnlike = std::max(mostUnlike, shift.columnMismatch);
        before = after;
    }
    qInfo("\"%s\": still through %d keys, its columns at most %.3f unlike", qPrintable(prompt), int(prompt.size()) - 1,
          mostUnlike);
}

void WholeTextTest::nextPromptIsSetOnItsOwnLine()
{
    // A prompt whose brackets reach far above and below the line, typed out;
    // the next one is its end (the draws repeat their last, which drew an
    // "a": five of them), and is set on its own line all the same, not on
    // the line of the one before.
    const QString prompt = QStringLiteral("|{aaaaa");
    WindowRig rig(drawsFor(kRnd2, prompt));
    rig.start(kRnd2.mode);
    auto* label = dynamic_cast<BaselineLabel*>(rig.label("lblTxt"));
    QVERIFY(label != nullptr);
    QCOMPARE(rig.text("lblTxt"), prompt);
    const BaselineLabel::Line first = label->line();
    vorantel::testing::typeKeys(rig.handle(), prompt);
    const QString next = rig.text("lblTxt");
    QCOMPARE(next, QStringLiteral("aaaaa"));
    qInfo("the baseline of \"%s\" at %g, of \"%s\" at %g", qPrintable(prompt), first.baseline, qPrintable(next),
          label->line().baseline);
    BaselineLabel alone(next);
    alone.setGeometry(label->geometry());
    alone.setFont(label->font());
    alone.setFrameStyle(label->frameStyle());
    alone.setLineWidth(label->lineWidth());
    alone.setAlignment(label->alignment());
    const BaselineLabel::Line own = alone.line();
    QCOMPARE(label->line().baseline, own.baseline);
    QCOMPARE(QFontInfo(label->line().font).pixelSize(), QFontInfo(own.font).pixelSize());
}

void WholeTextTest::longModeCaptionBreaksAfterTo()
{
    WindowRig rig;
    QRadioButton* option = rig.option(4);
    QCOMPARE(option->text(), QStringLiteral("英大小文字と記号"));
    QStyleOptionButton style;
    style.initFrom(option);
    style.text = option->text();
    const QRect contents = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
    const QImage drawn = option->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect caption(qRound(contents.left() * scale_), 0, drawn.width() - qRound(contents.left() * scale_),
                        drawn.height());
    const QList<Extent> lines = inkLines(inkOf(drawn, caption, qRgb(0, 0, 0)));
    const qreal em = QFontInfo(option->font()).pixelSize() * scale_;
    QStringList widths;
    for (const Extent& line : lines) widths << QString::number(line.columns() / em, 'f', 2);
    const QString report =
        QStringLiteral("%1 line(s) of %2 em").arg(lines.size()).arg(widths.join(QStringLiteral(", ")));
    qInfo("%s", qPrintable(report));
    QVERIFY2(lines.size() == 2, qPrintable(report));
    // "記号" alone takes nearly two ems of ink, "と記号" well over two, "号" one.
    QVERIFY2(lines[1].columns() < 2.4 * em && lines[1].columns() > 1.5 * em,
             qPrintable(report + QStringLiteral(": the second line is not 記号")));
    QVERIFY2(lines[0].columns() > 5.3 * em,
             qPrintable(report + QStringLiteral(": the first line is not 英大小文字と")));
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
    WholeTextTest test(*face);
    return QTest::qExec(&test, argc, argv);
}

#include "WholeTextTest.moc"
