/*
 * Sizes and paints a radio button from the contents rectangle its style reports. Growing changes
 * only the width; painting then wraps the caption within whatever width that left.
 */
#include "ModeOption.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QtMath>

#include <algorithm>

namespace vorantel {

ModeOption::ModeOption(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

// Font, position and starting width are read once here, so they must be set before the call.
void ModeOption::growToCaption(int frameWidth, const QString& firstLine)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    // QRect::right() is the last pixel inside: at width 100 with contents 20 to 97, around is 20 +
    // 2 = 22.
    const int around = contents.left() + (width() - 1 - contents.right());
    const QFontMetricsF metrics(font());
    int wanted = around + qCeil(metrics.horizontalAdvance(text()));
    // The edge Windows keeps the options inside their frame.
    constexpr int kFrameInset = 4;
    const int limit = frameWidth - kFrameInset - x();
    if (wanted > limit && !firstLine.isEmpty()) {
        wanted = around + qCeil(metrics.horizontalAdvance(firstLine));
    }
    if (wanted > width()) {
        // Never shrinks: at width 80, wanted 120 and limit 70, the width stays 80.
        resize(std::max(width(), std::min(wanted, limit)), height());
    }
}

void ModeOption::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);

    // The indicator as the style draws it; the caption drawn here, wrapped.
    QStyleOptionButton indicator = option;
    indicator.text.clear();
    // Focus is shown by the frame drawn around the text below.
    indicator.state &= ~QStyle::State_HasFocus;
    indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

    constexpr int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // Cut to contents, since a caption wrapped onto too many lines measures taller than the
    // button.
    const QRect textRect = painter.boundingRect(contents, flags, text()).intersected(contents);
    painter.drawItemText(contents, flags, palette(), isEnabled(), text(), QPalette::WindowText);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect.adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace vorantel
