/*
 * Draws a label's text on one line whose baseline comes from the font's design ascent and from the
 * ink the glyphs really leave, not from QLabel's own layout. Painting asks for the line, which
 * picks font size and baseline for a source text and measures ink by drawing it off screen. Text
 * set through showText() that is the tail of the previous source keeps that source's line, so the
 * rest neither jumps nor changes size. Ink is in device pixels, while box and baseline are in
 * logical ones. The const methods cache their last results under text, font and scale.
 */
#include "BaselineLabel.h"

#include "SyntheticBold.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace vorantel {
namespace {

// Glyphs may reach this far around the line: room enough on the canvas the
// ink is measured on.
constexpr int kRoomAboveEm = 2;
constexpr int kRoomBelowEm = 1;
constexpr int kRoomBesideEm = 1;
// Ink beyond this many pixels from the start of a line is not measured: far
// wider than any box, and the canvas stays small whatever the text.
constexpr int kMeasuredWidth = 4096;

// Even the faintest antialiased pixel counts as ink. The cast needs an image format of 32 bits a
// pixel.
bool rowHasInk(const QImage& image, int y)
{
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    return std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; });
}

bool columnHasInk(const QImage& image, int x, int top, int bottom)
{
    for (int y = top; y <= bottom; ++y) {
        if (qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Rounds to nearest in whole numbers by adding half a divisor first: with units 7 of 8, 10 pixels
// would give (140 + 8) / 16 = 9 for 8.75.
int designAscent(int pixelSize)
{
    return (2 * pixelSize * kDesignAscentUnits + kDesignEmUnits) / (2 * kDesignEmUnits);
}

BaselineLabel::BaselineLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // The automatic format could take text that looks like markup for rich text, but measuring and
    // painting here treat every text as plain.
    setTextFormat(Qt::PlainText);
}

// Edges are relative to the pen origin on the baseline, with bottom and right one past the last
// inked pixel. With the origin at row 40 and ink in rows 22 to 41, top is -18 and bottom is 2.
BaselineLabel::Ink BaselineLabel::inkOf(const QString& text, const QFont& font, qreal scale)
{
    if (text.isEmpty()) {
        return {};
    }
    const int em = std::max(QFontInfo(font).pixelSize(), 1);
    const int advance = std::min(qCeil(QFontMetricsF(font).horizontalAdvance(text)), kMeasuredWidth);
    const QPoint origin(kRoomBesideEm * em, kRoomAboveEm * em);
    const QSize size(advance + 2 * kRoomBesideEm * em, (kRoomAboveEm + kRoomBelowEm) * em);
    QImage canvas(QSize(qCeil(size.width() * scale), qCeil(size.height() * scale)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&canvas);
        painter.setPen(Qt::black);
        drawBoldable(painter, origin, text, font); // as paintEvent draws it
    }
    int top = 0;
    while (top < canvas.height() && !rowHasInk(canvas, top)) {
        ++top;
    }
    if (top == canvas.height()) {
        return {}; // spaces only
    }
    int bottom = canvas.height() - 1;
    // Needs no bound: row top is known to have ink, so this scan and the two column scans must
    // stop.
    while (!rowHasInk(canvas, bottom)) {
        --bottom;
    }
    int left = 0;
    while (!columnHasInk(canvas, left, top, bottom)) {
        ++left;
    }
    int right = canvas.width() - 1;
    while (!columnHasInk(canvas, right, top, bottom)) {
        --right;
    }
    const QPoint deviceOrigin = (QPointF(origin) * scale).toPoint();
    return {top - deviceOrigin.y(), bottom + 1 - deviceOrigin.y(), left - deviceOrigin.x(),
            right + 1 - deviceOrigin.x()};
}

// Only the label's own font is cached; a trial size from lineFor() is measured directly and leaves
// that entry in place.
BaselineLabel::Ink BaselineLabel::ink(const QFont& font) const
{
    const qreal scale = devicePixelRatioF();
    if (font != this->font()) {
        return inkOf(text(), font, scale);
    }
    if (inkText_ != text() || inkFont_ != font || inkScale_ != scale) {
        inkText_ = text();
        inkFont_ = font;
        inkScale_ = scale;
        ink_ = inkOf(inkText_, font, scale);
    }
    return ink_;
}

void BaselineLabel::showText(const QString& shown)
{
    // Must be read before shown_ and the text change, since lineSource() compares the two. Going
    // from "static" to "tatic" keeps "static" as the source; an empty text, which would end any
    // string, resets it.
    const QString source = lineSource();
    lineSource_ = !shown.isEmpty() && source.endsWith(shown) ? source : shown;
    shown_ = shown;
    setText(shown);
}

QString BaselineLabel::lineSource() const
{
    // A text set past showText() sets its own line.
    return text() == shown_ ? lineSource_ : text();
}

// Font and baseline come from the source, but the ink is that of the text on show, because
// paintEvent() shifts the line sideways by it.
BaselineLabel::Line BaselineLabel::line() const
{
    const QString source = lineSource();
    Line line = lineFor(source);
    if (source != text()) {
        const qreal scale = devicePixelRatioF();
        if (restText_ != text() || restFont_ != line.font || restScale_ != scale) {
            restText_ = text();
            restFont_ = line.font;
            restScale_ = scale;
            restInk_ = inkOf(restText_, line.font, scale);
        }
        line.ink = restInk_;
    }
    return line;
}

BaselineLabel::Line BaselineLabel::lineFor(const QString& source) const
{
    const qreal scale = devicePixelRatioF();
    const QRect box = contentsRect();
    // The box is part of the key because both the shrinking and the baseline depend on it.
    if (lineText_ == source && lineFont_ == font() && lineScale_ == scale && lineBox_ == box) {
        return line_;
    }
    lineText_ = source;
    lineFont_ = font();
    lineScale_ = scale;
    lineBox_ = box;
    // The box in device pixels, its bottom and right one past its last row
    // and column.
    const int top = qRound(box.top() * scale);
    const int bottom = qRound((box.bottom() + 1) * scale);
    const int width = qRound((box.right() + 1) * scale) - qRound(box.left() * scale);
    const auto inkOfSource = [&](const QFont& font) {
        return source == text() ? ink(font) : inkOf(source, font, scale);
    };
    Line line{font(), inkOfSource(font()), 0};
    // Smaller only when nothing else fits: the ink is taller or wider than
    // the box.
    int pixels = QFontInfo(line.font).pixelSize();
    while ((line.ink.height() > bottom - top || line.ink.right - line.ink.left > width) && pixels > 1) {
        line.font.setPixelSize(--pixels);
        line.ink = inkOfSource(line.font);
    }
    int baseline = qRound((box.top() + designAscent(QFontInfo(line.font).pixelSize())) * scale);
    if (!line.ink.empty()) {
        // The bottom is settled first, so that the top wins if ink is still too tall at one pixel.
        // In a box from 0 to 20, ink from -14 to 5 moves a baseline of 17 up to 15.
        baseline = std::min(baseline, bottom - line.ink.bottom);
        baseline = std::max(baseline, top - line.ink.top);
    }
    line.baseline = baseline / scale;
    line_ = line;
    return line;
}

// The height is the em split at the design ascent, each part enlarged where ink reaches further.
// At scale 1, 12 pixels with ascent 10 and ink from -11 to 3 give 11 + 3 = 14, plus margins.
QSize BaselineLabel::sizeHint() const
{
    const qreal scale = devicePixelRatioF();
    const QSize natural = QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int pixels = QFontInfo(font()).pixelSize();
    const int ascent = designAscent(pixels);
    const Ink extent = ink(font());
    const int above = std::max(ascent, qCeil(-extent.top / scale));
    const int below = std::max(pixels - ascent, qCeil(extent.bottom / scale));
    const int inkWidth = qCeil((extent.right - std::min(extent.left, 0)) / scale);
    const int width = std::max(natural.width(), inkWidth + margins.left() + margins.right());
    return {width, above + below + margins.top() + margins.bottom()};
}

QSize BaselineLabel::minimumSizeHint() const
{
    return sizeHint();
}

void BaselineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QString shown = text();
    if (shown.isEmpty()) {
        return;
    }
    const Line set = line();
    const QRect box = contentsRect();
    const qreal advance = QFontMetricsF(set.font).horizontalAdvance(shown);
    qreal x = box.left();
    // Only horizontal alignment matters here; the height comes from the baseline alone.
    if (alignment() & Qt::AlignRight) {
        x = box.left() + box.width() - advance;
    } else if (alignment() & Qt::AlignHCenter) {
        x = box.left() + (box.width() - advance) / 2;
    }
    // A glyph that overhangs its advance (a bold "V" at the left edge) moves
    // in by the overhang, if the ink fits the width at all.
    const qreal scale = devicePixelRatioF();
    const Ink& extent = set.ink; // measured with the line, not again on every paint
    const qreal left = box.left() * scale;
    const qreal right = (box.right() + 1) * scale;
    // Ink wider than the box keeps the aligned position.
    if (!extent.empty() && extent.right - extent.left <= right - left) {
        if (x * scale + extent.left < left) {
            x = (left - extent.left) / scale;
        } else if (x * scale + extent.right > right) {
            x = (right - extent.right) / scale;
        }
    }
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    painter.setPen(palette().color(group, foregroundRole()));
    drawBoldable(painter, QPointF(x, set.baseline), shown, set.font);
}

} // namespace vorantel
