#include "RecordsChart.h"

#include "Appearance.h"
#include "DesignedWindow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorantel {
namespace {

QColor colour(const Rgb& rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

// The design's points as whole device pixels at scale: fonts are set in
// pixels here, since the chart is drawn on an image of the screen's pixels.
int pixelSize(double points, qreal scale)
{
    return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0 * scale)));
}

// font, made smaller until text is at most width pixels wide.
QFont fitted(QFont font, const QString& text, int width)
{
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > width) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

class Painter {
public:
    Painter(QImage& image, qreal scale, std::vector<RecordsChart::DrawnText>& texts)
        : painter_(&image), scale_(scale), texts_(texts)
    {}
    int px(int layoutPixels) const { return static_cast<int>(std::lround(layoutPixels * scale_)); }
    QPainter& painter() { return painter_; }

    // text with its left, centre or right (anchor -1, 0, 1) at x and its
    // ink centred on y or its top at y (middle false).
    void text(const QString& text, const QFont& font, const QColor& ink, int x, int y, int anchor, bool middle)
    {
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(text);
        const int left = anchor < 0 ? x : anchor == 0 ? x - width / 2 : x - width;
        const int baseline = middle ? y + (metrics.ascent() - metrics.descent()) / 2 : y + metrics.ascent();
        painter_.setFont(font);
        painter_.setPen(ink);
        painter_.drawText(QPoint(left, baseline), text);
        texts_.push_back({text, metrics.tightBoundingRect(text).translated(left, baseline)});
    }

private:
    QPainter painter_;
    qreal scale_;
    std::vector<RecordsChart::DrawnText>& texts_;
};

} // namespace

RecordsChart::RecordsChart(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void RecordsChart::setSeries(const ChartSeries& series)
{
    series_ = series;
    drawn_ = {};
    update();
}

RecordsChart::Drawing RecordsChart::draw(qreal scale) const
{
    Drawing drawing;
    const int width = static_cast<int>(std::lround(this->width() * scale));
    const int height = static_cast<int>(std::lround(this->height() * scale));
    drawing.image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    drawing.image.fill(colour(design::kChartBackground));
    Painter paint(drawing.image, scale, drawing.texts);
    QPainter& painter = paint.painter();
    QFont font = designedFont(design::kChartFont);
    font.setPixelSize(pixelSize(design::kChartFont.points, scale));
    const design::Margins& margins = design::kChartPlotMargins;

    if (!series_.notice.empty()) {
        // The notice in the middle, broken where it must be.
        const QRect box(paint.px(8), 0, width - 2 * paint.px(8), height);
        const QString notice = fromUtf8(series_.notice);
        painter.setFont(font);
        painter.setPen(colour(design::kChartText));
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        painter.drawText(box, flags, notice);
        drawing.texts.push_back({notice, QFontMetrics(font).boundingRect(box, flags, notice)});
        painter.end();
        drawing.image.setDevicePixelRatio(scale);
        return drawing;
    }

    const int line = std::max(1, paint.px(1));
    const int left = paint.px(margins.left), top = paint.px(margins.top);
    const QRect plot(left, top, width - left - paint.px(margins.right), height - top - paint.px(margins.bottom));
    drawing.plot = plot;
    const int lessons = static_cast<int>(series_.keysPerMinuteValues.size());
    const QColor keysInk = colour(design::kChartKeysLine);
    const QColor accuracyInk = colour(design::kChartAccuracyLine);
    const QColor axisInk = colour(design::kChartAxis);
    const int gap = paint.px(4);

    // The grid at every step of keys per minute, tick marks on both sides.
    for (const Tick& tick : series_.keysPerMinuteTicks) {
        const int y = chartY(tick.value, series_.keysPerMinute, plot.top(), plot.height());
        painter.fillRect(plot.left(), y - line / 2, plot.width(), line, colour(design::kChartGrid));
        painter.fillRect(plot.left() - gap / 2, y - line / 2, gap / 2, line, axisInk);
        const QString label = fromUtf8(tick.label);
        paint.text(label, fitted(font, label, plot.left() - gap - line), keysInk, plot.left() - gap, y, 1, true);
    }
    for (const Tick& tick : series_.accuracyTicks) {
        const int y = chartY(tick.value, series_.accuracy, plot.top(), plot.height());
        painter.fillRect(plot.right() + 1, y - line / 2, gap / 2, line, axisInk);
        const QString label = fromUtf8(tick.label);
        const int room = width - (plot.right() + 1 + gap) - line;
        paint.text(label, fitted(font, label, room), accuracyInk, plot.right() + 1 + gap, y, -1, true);
    }
    // The plot's frame.
    painter.fillRect(plot.left(), plot.top(), plot.width(), line, axisInk);
    painter.fillRect(plot.left(), plot.bottom() + 1 - line, plot.width(), line, axisInk);
    painter.fillRect(plot.left(), plot.top(), line, plot.height(), axisInk);
    painter.fillRect(plot.right() + 1 - line, plot.top(), line, plot.height(), axisInk);

    // The dates under their lessons, with a tick mark below the frame.
    for (const DateTick& date : series_.dates) {
        const int x = chartX(date.lesson, lessons, plot.left(), plot.width());
        painter.fillRect(x - line / 2, plot.bottom() + 1, line, gap / 2, axisInk);
        const QString label = fromUtf8(date.label);
        const int half = QFontMetrics(font).horizontalAdvance(label) / 2 + line;
        const int centre = std::clamp(x, half, width - half);
        paint.text(label, font, colour(design::kChartText), centre, plot.bottom() + 1 + gap / 2 + line, 0, false);
    }

    // The series' names above the plot, each after a sample of its line.
    const int nameY = top / 2;
    const int sample = paint.px(16);
    const int lineWidth = std::max(1, paint.px(design::kChartLineWidth));
    const QString keysName = fromUtf8(design::kChartKeysTitle);
    const QString accuracyName = fromUtf8(design::kChartAccuracyTitle);
    painter.fillRect(plot.left(), nameY - lineWidth / 2, sample, lineWidth, keysInk);
    paint.text(keysName, font, keysInk, plot.left() + sample + gap, nameY, -1, true);
    const int accuracyWidth = QFontMetrics(font).horizontalAdvance(accuracyName);
    const int accuracyLeft = plot.right() + 1 - accuracyWidth;
    painter.fillRect(accuracyLeft - gap - sample, nameY - lineWidth / 2, sample, lineWidth, accuracyInk);
    paint.text(accuracyName, font, accuracyInk, accuracyLeft, nameY, -1, true);

    // The two lines, clipped to the plot.
    painter.setClipRect(plot);
    const auto drawSeries = [&](const std::vector<int>& values, const Axis& axis, const QColor& ink) {
        if (lessons > plot.width()) {
            // More lessons than columns of pixels: each column is filled from
            // the highest to the lowest of its lessons, joined to the last
            // lesson of the column before: what the line would cover, in
            // whole pixels, at the cost of one rectangle a column.
            int column = std::numeric_limits<int>::min();
            int highest = 0, lowest = 0, previous = 0;
            const auto fill = [&] {
                if (column != std::numeric_limits<int>::min()) {
                    painter.fillRect(column - lineWidth / 2, highest - lineWidth / 2, lineWidth,
                                     lowest - highest + lineWidth, ink);
                }
            };
            for (int i = 0; i < lessons; ++i) {
                const int x = chartX(i, lessons, plot.left(), plot.width());
                const int y = chartY(values[static_cast<std::size_t>(i)], axis, plot.top(), plot.height());
                if (x != column) {
                    fill();
                    highest = lowest = i == 0 ? y : previous;
                    column = x;
                }
                highest = std::min(highest, y);
                lowest = std::max(lowest, y);
                previous = y;
            }
            fill();
            return;
        }
        // Pixel centres: a line of whole pixels through each point's pixel,
        // with a dot on each lesson while they are few enough to tell apart.
        QPolygonF points;
        for (int i = 0; i < lessons; ++i) {
            points << QPointF(chartX(i, lessons, plot.left(), plot.width()) + 0.5,
                              chartY(values[static_cast<std::size_t>(i)], axis, plot.top(), plot.height()) + 0.5);
        }
        QPen pen(ink, lineWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(points);
        if (lessons <= design::kChartPointsUpTo) {
            const qreal radius = std::max(1.0, design::kChartPointRadius * scale) + lineWidth / 2.0;
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            for (const QPointF& point : points) painter.drawEllipse(point, radius, radius);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    };
    drawSeries(series_.accuracyValues, series_.accuracy, accuracyInk);
    drawSeries(series_.keysPerMinuteValues, series_.keysPerMinute, keysInk);
    painter.end();
    drawing.image.setDevicePixelRatio(scale);
    return drawing;
}

void RecordsChart::paintEvent(QPaintEvent*)
{
    const qreal scale = devicePixelRatioF();
    if (drawn_.isNull() || drawn_.devicePixelRatio() != scale) {
        drawn_ = draw(scale).image;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), drawn_);
    if (hasFocus()) {
        // The keyboard is here: a dotted frame just inside the edge.
        QPen pen(colour(design::kChartText), 0, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void RecordsChart::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void RecordsChart::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void RecordsChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    drawn_ = {};
}

} // namespace vorantel
