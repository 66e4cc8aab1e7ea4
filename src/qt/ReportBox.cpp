#include "ReportBox.h"

#include "SyntheticBold.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace vorantel {

ReportBox::ReportBox(QWidget* parent) : QPlainTextEdit(parent) {}

void ReportBox::paintEvent(QPaintEvent* event)
{
    // The viewport's ground is filled before this is called. The box has no
    // block backgrounds, extra selections, input-method text, overwrite caret
    // or placeholder to draw.
    QPainter painter(viewport());
    QPointF offset = contentOffset();
    // As the plain box clips: nothing of a selection in the right margin.
    QRect area = event->rect();
    const qreal textRight = offset.x() +
                            std::max<qreal>(viewport()->width(), document()->documentLayout()->documentSize().width()) -
                            document()->documentMargin() + cursorWidth();
    area.setRight(std::min(area.right(), int(textRight)));
    painter.setClipRect(area);
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        // Asked first: ReportLayout sets the block's lines when it is asked.
        const QRectF box = blockBoundingRect(block).translated(offset);
        if (block.isVisible() && box.bottom() >= area.top() && box.top() <= area.bottom()) {
            drawBlock(painter, block, offset, area, context);
        }
        offset.ry() += box.height();
        if (offset.y() > viewport()->height()) {
            break;
        }
    }
}

void ReportBox::drawBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset, const QRect& area,
                          const QAbstractTextDocumentLayout::PaintContext& context) const
{
    const QTextLayout* layout = block.layout();
    if (layout == nullptr) {
        return;
    }
    const int first = block.position();
    const QColor text = context.palette.color(QPalette::Text);

    // The selection's ground, laid by the text layout as the plain box has it
    // lay it, under glyphs of no colour: the glyphs are drawn below.
    QList<QTextLayout::FormatRange> grounds;
    QList<QColor> inks;
    for (const QAbstractTextDocumentLayout::Selection& selection : context.selections) {
        // Where it begins and ends in the block, before or past it as it may be.
        const int start = selection.cursor.selectionStart() - first;
        const int end = selection.cursor.selectionEnd() - first;
        if (start >= end || start >= block.length() || end <= 0) {
            continue;
        }
        QTextLayout::FormatRange ground{start, end - start, selection.format};
        ground.format.setForeground(Qt::transparent);
        grounds.append(ground);
        const QBrush ink = selection.format.foreground();
        inks.append(ink.style() != Qt::NoBrush ? ink.color() : text);
    }
    if (!grounds.isEmpty()) {
        painter.save();
        painter.setPen(Qt::transparent);
        layout->draw(&painter, offset, grounds, area);
        painter.restore();
    }

    // Each line's glyphs: between the places a selection's ends have on the
    // line in the selection's colour, elsewhere in the text's.
    const QFont font = block.charFormat().font().resolve(document()->defaultFont()); // as ReportLayout sets it
    const QPointF origin = offset + layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int from = line.textStart();
        const int to = from + line.textLength();
        const QString shown = block.text().mid(from, line.textLength());
        const QPointF baseline = origin + QPointF(line.cursorToX(from), line.y() + line.ascent());
        QPainterPath selected;
        for (qsizetype k = 0; k < grounds.size(); ++k) {
            const int start = std::max(grounds[k].start, from);
            const int end = std::min(grounds[k].start + grounds[k].length, to);
            if (start >= end) {
                continue;
            }
            const qreal left = origin.x() + line.cursorToX(start);
            QPainterPath part;
            part.addRect(QRectF(left, origin.y() + line.y(), origin.x() + line.cursorToX(end) - left, line.height()));
            painter.save();
            painter.setClipPath(part, Qt::IntersectClip);
            painter.setPen(inks[k]);
            drawBoldable(painter, baseline, shown, font);
            painter.restore();
            selected.addPath(part);
        }
        painter.save();
        if (!selected.isEmpty()) {
            QPainterPath rest;
            rest.addRect(QRectF(area));
            painter.setClipPath(rest - selected, Qt::IntersectClip);
        }
        painter.setPen(text);
        drawBoldable(painter, baseline, shown, font);
        painter.restore();
    }

    // The box is never read-only: its caret shows while it holds the focus.
    const int caret = context.cursorPosition - first;
    if (caret >= 0 && caret < block.length()) {
        painter.setPen(text);
        layout->drawCursor(&painter, offset, caret, cursorWidth());
    }
}

} // namespace vorantel
