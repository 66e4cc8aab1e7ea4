// picChart: the progress chart of a mode's lessons, keys per minute and
// accuracy, oldest left, with both axes' ticks, the series' names and the
// dates under it; or the notice of the records library where there are fewer
// than two lessons. Drawn in whole device pixels at the screen's scale, so
// its lines and text stay sharp at 1, 1.5 and 2.
#pragma once

#include "records/RecordsView.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace vorantel {

class RecordsChart final : public QWidget {
    Q_OBJECT

public:
    explicit RecordsChart(QWidget* parent = nullptr);

    void setSeries(const ChartSeries& series);
    const ChartSeries& series() const { return series_; }

    // A text the chart drew: what, and the box of its ink in device pixels.
    struct DrawnText {
        QString text;
        QRect ink;
    };
    struct Drawing {
        QImage image;                // device pixels, its device pixel ratio set
        QRect plot;                  // the plot area, device pixels
        std::vector<DrawnText> texts; // ticks, names, dates, or the notice
    };
    // The chart as drawn at scale (device pixels per pixel of the layout).
    Drawing draw(qreal scale) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    ChartSeries series_;
    // The last drawing, kept while the series, size and scale stay: ten
    // thousand lessons make a long line to draw again on every expose.
    mutable QImage drawn_;
};

} // namespace vorantel
