#include "EtchedFrame.h"

#include "BaselineLabel.h"
#include "SyntheticBold.h"
#include "design/WindowDesign.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace vorantel {

EtchedFrame::EtchedFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void EtchedFrame::setEdgeColours(const QColor& highlight, const QColor& shadow)
{
    highlight_ = highlight;
    shadow_ = shadow;
    update();
}

EtchedFrame::Edge EtchedFrame::edge() const
{
    const qreal scale = devicePixelRatioF();
    if (edgeTitle_ == title() && edgeFont_ == font() && edgeScale_ == scale) return edge_;
    // The caption's line is one em of the design face, the edge through its
    // middle; lines one pixel thick at 96 dpi, whole pixels wider on a
    // larger scale, as the labels' borders grow.
    const int em = qRound(QFontInfo(font()).pixelSize() * scale);
    Edge edge;
    edge.top = em / 2;
    edge.thickness = std::max(1, qFloor(scale));
    const qreal indent = design::kFrameCaptionIndent * scale;
    const qreal pad = design::kFrameCaptionPad * scale;
    const qreal advance = QFontMetricsF(font()).horizontalAdvance(title()) * scale;
    edge.gapLeft = qFloor(indent);
    edge.gapRight = qCeil(indent + advance + 2 * pad);
    // On the design face's baseline, lower only as far as the real face's
    // ink needs to stay inside the frame.
    int baseline = designAscent(em);
    if (const BaselineLabel::Ink ink = BaselineLabel::inkOf(title(), font(), scale); !ink.empty()) {
        baseline = std::max(baseline, -ink.top);
    }
    edge.caption = QPointF((indent + pad) / scale, baseline / scale);
    edge_ = edge;
    edgeTitle_ = title();
    edgeFont_ = font();
    edgeScale_ = scale;
    return edge;
}

void EtchedFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Edge edge = this->edge();
    const qreal scale = devicePixelRatioF();
    {
        // In device pixels, so each line is whole pixels at every scale.
        painter.save();
        painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale), true);
        const int w = qRound(width() * scale), h = qRound(height() * scale), t = edge.thickness;
        const auto line = [&painter](int x, int y, int width, int height, const QColor& colour) {
            painter.fillRect(QRect(x, y, width, height), colour);
        };
        // As DrawEdge etches: outer line shadow above and left, highlight
        // below and right; the inner one the other way round. The lines
        // below and right come last and keep the corners.
        const int top = edge.top;
        line(0, top, w - t, t, shadow_);
        line(0, top, t, h - top - t, shadow_);
        line(t, top + t, w - 3 * t, t, highlight_);
        line(t, top + t, t, h - top - 3 * t, highlight_);
        line(t, h - 2 * t, w - 2 * t, t, shadow_);
        line(w - 2 * t, top + t, t, h - top - 2 * t, shadow_);
        line(0, h - t, w, t, highlight_);
        line(w - t, top, t, h - top, highlight_);
        // The caption's place, cleared of the edge.
        line(edge.gapLeft, 0, edge.gapRight - edge.gapLeft, top + 2 * t, palette().color(backgroundRole()));
        painter.restore();
    }
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    painter.setPen(palette().color(group, foregroundRole()));
    drawBoldable(painter, edge.caption, title(), font());
}

} // namespace vorantel
