// A group box drawn as Windows draws one: an etched edge all round in the
// 3-D highlight and shadow colours, its top through the middle of the
// caption's line, and the caption set into that edge, where it breaks it
// (design::kFrameShadow tells the places). The toolkit's own group box
// stands its caption above the box and draws its edge in its own colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QPointF>

namespace vorantel {

class EtchedFrame final : public QGroupBox {
    Q_OBJECT

public:
    EtchedFrame(const QString& caption, QWidget* parent);

    void setEdgeColours(const QColor& highlight, const QColor& shadow);

    // Where the edge and the caption lie, in the frame's device pixels: the
    // top edge's outer line starts at row top, each of its two lines is
    // thickness rows or columns, and the caption breaks the top edge from
    // column gapLeft to one before gapRight. The caption's origin on its
    // baseline, in the frame's own coordinates.
    struct Edge {
        int top = 0;
        int thickness = 1;
        int gapLeft = 0, gapRight = 0;
        QPointF caption;
    };
    Edge edge() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor highlight_{Qt::white};
    QColor shadow_{Qt::gray};
    // The edge as last worked out, for the caption, font and scale it was
    // worked out for: finding the caption's ink draws it.
    mutable Edge edge_;
    mutable QString edgeTitle_;
    mutable QFont edgeFont_;
    mutable qreal edgeScale_ = 0;
};

} // namespace vorantel
