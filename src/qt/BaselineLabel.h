// A one-line label of plain text that keeps its whole text inside its box in
// whatever face the desktop draws the labels' Japanese Gothic with.
//
// The boxes of the layout are fixed in twips and were drawn for ＭＳ Ｐゴシック,
// whose line is exactly one em high with the baseline 220/256 em below its
// top. The faces drawn instead (IPA P Gothic, VL P Gothic, Noto Sans CJK JP,
// the desktop's sans-serif) keep its widths but not its heights: set at the
// top of the box by their own, larger ascent, descenders and often whole
// lines fall below the box. This label sets the line on the design face's
// baseline instead, moves it only as far as the real ink of the text needs to
// stay inside the box, and draws it smaller only if the ink is taller or
// wider than the box itself. Horizontally it aligns the text as QLabel does,
// and moves it in only by the overhang of a glyph that would stick out of
// the box. A text shown through showText() that is the end of the one shown
// before (a prompt with its first letters typed) keeps the line that one was
// set on, its size and its baseline, so what is left holds still.
#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

namespace vorantel {

// ＭＳ Ｐゴシック's vertical metrics: ascent and descent in units of its em.
inline constexpr int kDesignEmUnits = 256;
inline constexpr int kDesignAscentUnits = 220;

// The design face's ascent in pixels at a font's pixel size.
int designAscent(int pixelSize);

class BaselineLabel final : public QLabel {
public:
    explicit BaselineLabel(const QString& text, QWidget* parent = nullptr);

    // Shows text. While it is the end of the text shown before (the same text
    // with its beginning taken away), the line stays set for that one.
    void showText(const QString& text);

    // Sized to its text: the design face's line, taller only where the real
    // ink needs it, and at least as wide as the ink.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The extent of a text's ink around its origin on the baseline, in
    // device pixels at the scale given (top is negative, above the baseline;
    // bottom and right are one past the last inked row and column).
    struct Ink {
        int top = 0, bottom = 0, left = 0, right = 0;
        bool empty() const { return bottom <= top; }
        int height() const { return bottom - top; }
    };
    static Ink inkOf(const QString& text, const QFont& font, qreal scale);

    // Where the text is set inside the contents: the font it is drawn with
    // (the label's own unless the ink of the text the line is set for is
    // taller or wider than the box), the ink of the text in that font, and the
    // baseline, in the label's coordinates: a whole device pixel, so at a
    // fractional scale or 2 it may lie between two of the layout's pixels.
    struct Line {
        QFont font;
        Ink ink;
        qreal baseline = 0;
    };
    Line line() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ink ink(const QFont& font) const;
    // The text the line is set for: the one showText() began with while what
    // is shown is the end of it, else the text shown.
    QString lineSource() const;
    Line lineFor(const QString& source) const;

    // The ink of the text in the label's own font, measured once a text, and
    // the line set from it, once a text and box.
    mutable QString inkText_;
    mutable QFont inkFont_;
    mutable qreal inkScale_ = 0;
    mutable Ink ink_;
    mutable QString lineText_;
    mutable QFont lineFont_;
    mutable qreal lineScale_ = 0;
    mutable QRect lineBox_;
    mutable Line line_;
    // What showText() was last given, and the text its line is set for.
    QString shown_;
    QString lineSource_;
    // The ink of the text shown where the line is set for another.
    mutable QString restText_;
    mutable QFont restFont_;
    mutable qreal restScale_ = 0;
    mutable Ink restInk_;
};

} // namespace vorantel
