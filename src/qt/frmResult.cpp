#include "frmResult.h"

#include "Appearance.h"
#include "BaselineLabel.h"
#include "DesignedWindow.h"
#include "Icons.h"
#include "KeyText.h"
#include "ReportBox.h"
#include "ReportLayout.h"
#include "Twips.h"
#include "lesson/Report.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace vorantel {
namespace {

// A key that types a character, as the main window's key handler counts
// them. Delete arrives as DEL (127) under X, but it types nothing: it edits,
// so it still acts.
bool typesCharacter(const QKeyEvent& key)
{
    return !keyCodesOf(key).empty();
}

} // namespace

frmResult::frmResult(const MissTally& tally, QWidget* parent)
    // A dialog, so that the window manager keeps it tied to the main window
    // it blocks (WM_TRANSIENT_FOR on X11, a parented toplevel on Wayland):
    // above it, and without a task-bar entry of its own. Its border stays
    // sizable, with every title-bar button.
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(fromUtf8(design::kResult.name));
    setWindowTitle(fromUtf8(design::kResult.caption));
    setWindowIcon(programIcon());
    resize(designedClientSize(design::kResult));
    setBackground(this, designedColour(design::kResult.background));

    const design::Control& captionDesign = designed(design::kResult, "Label1");
    auto* caption = new BaselineLabel(fromUtf8(captionDesign.text), this);
    caption->setObjectName(fromUtf8(captionDesign.name));
    caption->setGeometry(designedRect(captionDesign.box));
    caption->setAlignment(designedAlignment(captionDesign.align));
    caption->setFont(designedFont(captionDesign.font));
    setTextColour(caption, designedColour(captionDesign.ink));

    const design::Control& resultDesign = designed(design::kResult, "lblResult");
    lblResult_ = new ReportBox(this);
    {
        // A line too wide for the box breaks between two entries only.
        auto* report = new QTextDocument(lblResult_);
        auto* layout = new ReportLayout(report);
        layout->setPaintDevice(lblResult_->viewport());
        report->setDocumentLayout(layout);
        lblResult_->setDocument(report);
    }
    lblResult_->setObjectName(fromUtf8(resultDesign.name));
    lblResult_->setGeometry(designedRect(resultDesign.box));
    lblResult_->setFont(designedFont(resultDesign.font));
    lblResult_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines break between entries, and an entry's closing full-width space
    // may stand past the edge; the box never scrolls sideways for it.
    lblResult_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblResult_->setTabChangesFocus(true);
    lblResult_->setAttribute(Qt::WA_InputMethodEnabled, false);
    {
        QPalette palette = lblResult_->palette();
        palette.setColor(QPalette::Base, designedColour(resultDesign.background.value_or(design::kBlack)));
        palette.setColor(QPalette::Text, designedColour(resultDesign.ink));
        lblResult_->setPalette(palette);
    }
    // The text box's edge as Windows draws it (its sunken client edge, in
    // the scheme's 3-D colours), the text a couple of pixels inside it.
    lblResult_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    lblResult_->document()->setDocumentMargin(design::kTextBoxMargin);
    lblResult_->setPlainText(QString::fromStdString(buildReport(tally)));
    lblResult_->installEventFilter(this);

    const design::Control& okDesign = designed(design::kResult, "cmdOk");
    cmdOk_ = new QPushButton(fromUtf8(okDesign.text), this);
    cmdOk_->setObjectName(fromUtf8(okDesign.name));
    cmdOk_->setGeometry(designedRect(okDesign.box));
    cmdOk_->setFont(designedFont(okDesign.font));
    // Neither default nor cancel: Enter and Space act on it only while it
    // holds the focus, as it does when the window opens. (An auto-default
    // button would become the dialog's default the first time it is focused.)
    cmdOk_->setAutoDefault(false);
    connect(cmdOk_, &QPushButton::clicked, this, &QDialog::accept);

    QWidget::setTabOrder(cmdOk_, lblResult_);
    cmdOk_->setFocus();
}

bool frmResult::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblResult_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && typesCharacter(*key)) {
                return true; // no typed character reaches the box
            }
        } else if (event->type() == QEvent::InputMethod) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmResult::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close the window: it has no cancel button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // OK acts when it is this window's focus, also before the window manager
    // has made the window active (hasFocus() would wait for that): Enter
    // typed the moment the window opens closes it, as Space does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == cmdOk_) {
        cmdOk_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmResult::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnFirstShow(this, placed_);
}

} // namespace vorantel
