/*
 * Builds the records window from the design tables and shows one mode's lessons at a time. The
 * constructor makes the controls, reads the records once into all_ and shows the first mode; a
 * later choice in the combo box goes through showMode, which works from all_ without reading
 * again. What the read had to tell is kept until the window is shown, then told from the event
 * loop. Export takes its own path: it loads the records afresh, whatever mode is on view, and
 * writes them all as CSV.
 */
#include "frmRecords.h"

#include "Appearance.h"
#include "BaselineLabel.h"
#include "DesignedWindow.h"
#include "Icons.h"
#include "KeyMap.h"
#include "PlayerRecords.h"
#include "RecordsChart.h"
#include "Twips.h"
#include "lesson/Shell.h"
#include "records/CsvExport.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace vorantel {
namespace {

const design::Control& part(std::string_view name)
{
    return designed(design::kRecords, name);
}

// Gives the widget the design's name and box and hands back the same pointer, so that a control
// can be made and placed in one expression. The name matters beyond looks: the constructor finds
// the widgets again by it when it sets the keyboard order.
template <class Widget> Widget* placed(Widget* widget, const design::Control& design)
{
    widget->setObjectName(fromUtf8(design.name));
    widget->setGeometry(designedRect(design.box));
    return widget;
}

// A list cell: the column's alignment across, centred up and down.
Qt::Alignment cellAlignment(design::Align align)
{
    // Only the horizontal flag of the design's alignment is kept, so right and top becomes right
    // and vertically centred.
    return (designedAlignment(align) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

QLabel* figureLabel(std::string_view name, QWidget* parent)
{
    const design::Control& design = part(name);
    auto* label = placed(new BaselineLabel(fromUtf8(design.text), parent), design);
    // Plain text keeps a figure containing a character such as < from being taken as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(designedAlignment(design.align));
    label->setFont(designedFont(design.font));
    setTextColour(label, designedColour(design.ink));
    return label;
}

} // namespace

// The records object is kept but not owned: exportTo calls it again, so it must outlive this
// window. With none given, all_ stays empty, the load outcome stays at its default and the window
// opens without records.
frmRecords::frmRecords(PlayerRecords* records, int mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      records_(records)
{
    setObjectName(fromUtf8(design::kRecords.name));
    setWindowTitle(fromUtf8(design::kRecords.caption));
    setWindowIcon(programIcon());
    setFixedSize(designedClientSize(design::kRecords));
    setBackground(this, designedColour(design::kRecords.background));

    // The mode's caption hands its access key (M) on to the choice.
    const design::Control& captionDesign = part("Label1");
    auto* caption = placed(new QLabel(fromUtf8(captionDesign.text), this), captionDesign);
    caption->setFont(designedFont(captionDesign.font));
    setTextColour(caption, designedColour(captionDesign.ink));

    const design::Control& modeDesign = part("cboMode");
    cboMode_ = placed(new QComboBox(this), modeDesign);
    cboMode_->setFont(designedFont(modeDesign.font));
    for (std::string_view item : modeDesign.items) cboMode_->addItem(fromUtf8(item));
    // The popup has room for every mode at once and needs no scrolling.
    cboMode_->setMaxVisibleItems(static_cast<int>(modeDesign.items.size()));
    caption->setBuddy(cboMode_);

    lblLessons_ = figureLabel("lblLessons", this);
    lblBest_ = figureLabel("lblBest", this);
    lblAverage_ = figureLabel("lblAverage", this);

    picChart_ = placed(new RecordsChart(this), part("picChart"));
    picChart_->setAccessibleName(QStringLiteral("打鍵/分と正確率のグラフ"));
    picKeys_ = placed(new KeyMap(this), part("picKeys"));
    picKeys_->setAccessibleName(QStringLiteral("ミスしたキー"));

    const design::Control& listDesign = part("lstLessons");
    lstLessons_ = placed(new QTreeWidget(this), listDesign);
    lstLessons_->setFont(designedFont(listDesign.font));
    lstLessons_->setRootIsDecorated(false);
    lstLessons_->setUniformRowHeights(true);
    lstLessons_->setItemsExpandable(false);
    lstLessons_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstLessons_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstLessons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A bar that is always there keeps the room for the columns the same, however many rows a mode
    // has.
    lstLessons_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstLessons_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstLessons_->setColumnCount(static_cast<int>(listDesign.columns.size()));
    {
        QStringList headers;
        for (const design::ListColumn& column : listDesign.columns) headers << fromUtf8(column.caption);
        lstLessons_->setHeaderLabels(headers);
        QHeaderView* header = lstLessons_->header();
        // A tree's header stretches its last column by default, which would override the width set
        // below.
        header->setStretchLastSection(false);
        header->setSectionsMovable(false);
        for (int i = 0; i < static_cast<int>(listDesign.columns.size()); ++i) {
            const design::ListColumn& column = listDesign.columns[static_cast<std::size_t>(i)];
            header->resizeSection(i, twips(column.width));
            lstLessons_->headerItem()->setTextAlignment(i, cellAlignment(column.align));
        }
        QPalette palette = lstLessons_->palette();
        palette.setColor(QPalette::Base, designedColour(listDesign.background.value_or(design::kBlack)));
        palette.setColor(QPalette::Text, designedColour(listDesign.ink));
        lstLessons_->setPalette(palette);
    }

    const auto makeButton = [this](std::string_view name) {
        const design::Control& design = part(name);
        auto* button = placed(new QPushButton(fromUtf8(design.text), this), design);
        button->setFont(designedFont(design.font));
        // Neither is the default: Enter presses the one that holds the
        // keyboard, and nothing elsewhere (keyPressEvent).
        button->setAutoDefault(false);
        return button;
    };
    cmdExport_ = makeButton("cmdExport");
    cmdClose_ = makeButton("cmdClose");
    connect(cmdExport_, &QPushButton::clicked, this, &frmRecords::cmdExport_Click);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);

    // The keyboard order of the design.
    std::vector<const design::Control*> order;
    // Controls without a positive tabOrder stay out of the chain. Pointers are collected because
    // the design's own list must keep its order.
    for (const design::Control& control : design::kRecords.controls) {
        if (control.tabOrder > 0) order.push_back(&control);
    }
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    QWidget* previous = nullptr;
    for (const design::Control* control : order) {
        // Every control in the order must have been made above under its design name, since the
        // result is used unchecked.
        auto* widget = findChild<QWidget*>(fromUtf8(control->name));
        widget->setFocusPolicy(Qt::StrongFocus);
        // The chain is built pair by pair: for A, B, C the calls are A to B, then B to C.
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }

    // The records are read now, as the window opens.
    if (records_ != nullptr) {
        LoadResult loaded = records_->load();
        all_ = std::move(loaded.records);
        // Kept for showEvent, as a box opened here would come before the window it belongs to.
        loadOutcome_ = loaded.outcome;
    }
    // Modes count from 1 and combo indexes from 0. With six modes listed, a mode of 0 becomes 1
    // and 9 becomes 6; 3 selects index 2. The list must hold at least one mode for the range to be
    // valid.
    const int first = std::clamp(mode, 1, static_cast<int>(modeDesign.items.size()));
    cboMode_->setCurrentIndex(first - 1);
    // Called directly because setCurrentIndex signals nothing when the index is already current,
    // as 0 is once the items are added. Connecting only afterwards keeps the other modes from
    // being filled in twice.
    showMode(first);
    connect(cboMode_, &QComboBox::currentIndexChanged, this, [this](int index) { showMode(index + 1); });
    cboMode_->setFocus();
}

// Rebuilds the view from all_ and hands its parts to the figures, chart, key map and list, so all
// of them show the same mode. view_ keeps the result for view().
void frmRecords::showMode(int mode)
{
    view_ = recordsView(all_, mode);
    lblLessons_->setText(fromUtf8(view_.lessons));
    lblBest_->setText(fromUtf8(view_.best));
    lblAverage_->setText(fromUtf8(view_.average));
    picChart_->setSeries(view_.chart);
    picKeys_->setKeys(view_.keys);

    const design::Control& listDesign = part("lstLessons");
    // Deletes the previous mode's items, which the tree owns; the new ones become its own in
    // addTopLevelItems.
    lstLessons_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(view_.rows.size()));
    for (const LessonRow& row : view_.rows) {
        auto* item = new QTreeWidgetItem;
        // The index runs over both the row's cells and the design's columns, so the design needs
        // at least kLessonColumns columns.
        for (int i = 0; i < kLessonColumns; ++i) {
            item->setText(i, fromUtf8(row[static_cast<std::size_t>(i)]));
            item->setTextAlignment(i, cellAlignment(listDesign.columns[static_cast<std::size_t>(i)].align));
        }
        items.append(item);
    }
    lstLessons_->addTopLevelItems(items);
    // The first row becomes current, giving the arrow keys a place to start; a mode without
    // lessons has none.
    if (!items.isEmpty()) lstLessons_->setCurrentItem(items.front());
}

bool frmRecords::exportTo(const QString& path, QString* error)
{
    // Every record as the file holds it now, the lessons of every mode.
    std::vector<LessonRecord> records = all_;
    // The fresh load replaces the copy of all_, so lessons saved since the window opened are
    // included. Its outcome is not kept, and the view stays as it was.
    if (records_ != nullptr) records = records_->load().records;
    const std::string csv = recordsCsv(records);
    QSaveFile file(path);
    // The steps run in order and stop at the first failure. QSaveFile writes to a temporary file
    // and replaces the target only in commit, so after a failed open or a short write an existing
    // file at path keeps its old content.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
                         file.commit();
    if (!written && error != nullptr) *error = file.errorString();
    return written;
}

void frmRecords::cmdExport_Click()
{
    QFileDialog dialog(this, fromUtf8(design::kExportTitle));
    dialog.setObjectName(QStringLiteral("exportDialog"));
    // Qt's own dialog, in Japanese through Qt's translations, the same on
    // every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(fromUtf8(design::kExportFilter));
    // A name typed without a suffix gets one: lessons becomes lessons.csv.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QDir::home());
    dialog.selectFile(fromUtf8(design::kExportFileName));
    // A cancelled dialog ends here with nothing written and nothing said.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString error;
    if (!exportTo(dialog.selectedFiles().constFirst(), &error)) {
        QMessageBox box(QMessageBox::Warning, fromUtf8(design::kRecords.caption),
                        fromUtf8(design::kExportFailed) + error, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("exportFailed"));
        box.exec();
    }
}

// Enter is dealt with here and never reaches QDialog, which would look for a default button to
// press. A button that is not auto-default lets Enter pass, so it arrives here from the focused
// button too.
void frmRecords::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // Enter presses the button that holds the keyboard; elsewhere nothing.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        event->accept();
        return;
    }
    // Esc closes the window, as 閉じる does (QDialog's reject).
    QDialog::keyPressEvent(event);
}

void frmRecords::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!told_ && loadOutcome_.anythingToTell()) {
        // Set before the box opens, so that hiding and showing the window again does not queue a
        // second notice.
        told_ = true;
        // Once the window is up, over it.
        QTimer::singleShot(0, this, &frmRecords::tellLoadOutcome);
    }
}

void frmRecords::tellLoadOutcome()
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                    QString::fromStdString(noticeText(loadOutcome_)), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("recordsNotice"));
    box.exec();
}

} // namespace vorantel
