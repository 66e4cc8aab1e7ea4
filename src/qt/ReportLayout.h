// The report's text box sets its lines as the plain-text layout does, but
// breaks a line too wide for the box only between two entries: "l：229回"
// never ends one line with "l：" and begins the next with "229回". The text
// itself (what the box holds, copies and selects) is the report's, unchanged.
#pragma once

#include <QPlainTextDocumentLayout>

namespace vorantel {

class ReportLayout final : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit ReportLayout(QTextDocument* document);

    // Every caller of the plain-text layout asks a block's rectangle before
    // it reads the block's lines: the lines are set here, by entries.
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // Whether the block's lines are set by entries for the width they have.
    bool wrappedByEntries(const QTextBlock& block) const;

private:
    // The length of each line the block's text takes on lines of width.
    QList<int> entryLines(const QTextBlock& block, qreal width) const;
    void wrap(const QTextBlock& block) const;

    mutable bool sizeChangePosted_ = false;
};

} // namespace vorantel
