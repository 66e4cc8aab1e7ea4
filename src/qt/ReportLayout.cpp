#include "ReportLayout.h"

#include "lesson/ReportLines.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <vector>

namespace vorantel {
namespace {

// The lines a block's text was set on, remembered with the block: a text
// edited in the box, another width or another font sets them again.
struct EntryLines final : QTextBlockUserData {
    QString text;
    qreal width = 0;
    QString font;
    QList<int> lengths;
};

} // namespace

ReportLayout::ReportLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QList<int> ReportLayout::entryLines(const QTextBlock& block, qreal width) const
{
    const QString text = block.text();
    const QFont font = block.charFormat().font().resolve(document()->defaultFont());
    auto* remembered = static_cast<EntryLines*>(block.userData());
    if (remembered != nullptr && remembered->text == text && remembered->width == width &&
        remembered->font == font.key()) {
        return remembered->lengths;
    }

    // Each entry measured on one unbroken line of the block's own text and
    // font, so that the widths add up as the line will draw them.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    const std::vector<std::size_t> starts = entryStarts(units);
    QList<int> lengths;
    if (!starts.empty()) {
        QTextLayout measure(text, font, paintDevice());
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(QTextOption::NoWrap);
        measure.setTextOption(option);
        measure.beginLayout();
        QTextLine whole = measure.createLine();
        whole.setNumColumns(int(text.size()));
        measure.endLayout();
        std::vector<EntryWidth> entries;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const int from = int(starts[k]);
            const int to = k + 1 < starts.size() ? int(starts[k + 1]) : int(text.size());
            const qreal end = whole.cursorToX(to);
            const bool closed = text.at(to - 1) == QChar(kEntryGap);
            entries.push_back({end - whole.cursorToX(from), closed ? end - whole.cursorToX(to - 1) : 0});
        }
        const std::vector<std::size_t> firsts = wrapEntries(entries, width);
        for (std::size_t line = 0; line < firsts.size(); ++line) {
            const int from = int(starts[firsts[line]]);
            const int to = line + 1 < firsts.size() ? int(starts[firsts[line + 1]]) : int(text.size());
            lengths.append(to - from);
        }
    }
    auto* lines = new EntryLines;
    lines->text = text;
    lines->width = width;
    lines->font = font.key();
    lines->lengths = lengths;
    QTextBlock owner = block;
    owner.setUserData(lines); // the block owns it, and frees the one before
    return lengths;
}

bool ReportLayout::wrappedByEntries(const QTextBlock& block) const
{
    const QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0) {
        return false;
    }
    const QList<int> lengths = entryLines(block, layout->lineAt(0).width());
    if (lengths.isEmpty()) {
        return true; // an empty line: nothing to break
    }
    if (lengths.size() != layout->lineCount()) {
        return false;
    }
    for (int i = 0; i < layout->lineCount(); ++i) {
        if (layout->lineAt(i).textLength() != lengths[i]) {
            return false;
        }
    }
    return true;
}

void ReportLayout::wrap(const QTextBlock& block) const
{
    // The plain layout first, when the block has none: its lines have the
    // width the box gives them.
    ensureBlockLayout(block);
    if (wrappedByEntries(block)) {
        return;
    }
    QTextLayout* layout = block.layout();
    const qreal width = layout->lineAt(0).width();
    const QList<int> lengths = entryLines(block, width);
    // The lines as the plain layout places them, each ending where an entry does.
    const qreal margin = document()->documentMargin();
    const int linesBefore = document()->lineCount();
    qreal height = 0;
    layout->beginLayout();
    for (const int length : lengths) {
        QTextLine line = layout->createLine();
        line.setLeadingIncluded(true);
        line.setNumColumns(length, width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0) {
            height += qCeil(line.leading());
        }
    }
    layout->endLayout();
    QTextBlock counted = block;
    counted.setLineCount(block.isVisible() ? layout->lineCount() : 0);
    // The box measures its scroll range in lines: tell it the new count once
    // it is done with what it is doing (it may be measuring that range now).
    if (document()->lineCount() != linesBefore && !sizeChangePosted_) {
        sizeChangePosted_ = true;
        auto* self = const_cast<ReportLayout*>(this);
        QTimer::singleShot(0, self, [self] {
            self->sizeChangePosted_ = false;
            emit self->documentSizeChanged(self->documentSize());
        });
    }
}

QRectF ReportLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (block.isValid()) {
        wrap(block);
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

} // namespace vorantel
