// The result window's report box: a plain-text box whose lines are drawn as
// the labels draw their text, bold made at the screen's own pixel size (see
// SyntheticBold.h). Left to the plain-text box, a scaled screen would get the
// toolkit's bold of the layout's em: a third less of it at scale 1.5, half at
// scale 2. What the box holds, selects, copies and scrolls, where its lines
// break (ReportLayout) and where its caret stands are the plain box's own:
// only the glyphs are drawn here.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>

class QTextBlock;

namespace vorantel {

class ReportBox final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReportBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // One block's lines at offset (the block's top left in the viewport), its
    // part of the selection and, if it holds it, the caret, inside area.
    void drawBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset, const QRect& area,
                   const QAbstractTextDocumentLayout::PaintContext& context) const;
};

} // namespace vorantel
