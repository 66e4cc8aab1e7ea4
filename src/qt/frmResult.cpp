#include "frmResult.h"

#include "Appearance.h"
#include "BaselineLabel.h"
#include "Icons.h"
#include "KeyText.h"
#include "Twips.h"
#include "lesson/Report.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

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
    setObjectName(QStringLiteral("frmResult"));
    setWindowTitle(QStringLiteral("レッスン結果"));
    setWindowIcon(programIcon());
    resize(twipsSize(4515, 3735));
    // The system menu-text colour: black in the standard scheme.
    setBackground(this, schemeColour(QPalette::WindowText));

    auto* caption = new BaselineLabel(QStringLiteral("タイプミスをした文字"), this);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->setGeometry(twipsRect(1230, 360, 2055, 255));
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setFont(labelFont(9.75));
    setTextColour(caption, Qt::white);

    lblResult_ = new QPlainTextEdit(this);
    lblResult_->setObjectName(QStringLiteral("lblResult"));
    lblResult_->setGeometry(twipsRect(240, 720, 4095, 2205));
    lblResult_->setFont(labelFont(12));
    lblResult_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblResult_->setTabChangesFocus(true);
    lblResult_->setAttribute(Qt::WA_InputMethodEnabled, false);
    {
        QPalette palette = lblResult_->palette();
        palette.setColor(QPalette::Base, Qt::black);
        // The system window-background colour: white in the standard scheme.
        palette.setColor(QPalette::Text, schemeColour(QPalette::Base));
        lblResult_->setPalette(palette);
    }
    lblResult_->setPlainText(QString::fromStdString(buildReport(tally)));
    lblResult_->installEventFilter(this);

    cmdOk_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setGeometry(twipsRect(1650, 3120, 1215, 375));
    cmdOk_->setFont(defaultFont());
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
