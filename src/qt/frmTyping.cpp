#include "frmTyping.h"

#include "Appearance.h"
#include "BaselineLabel.h"
#include "FaultReport.h"
#include "Icons.h"
#include "KeyText.h"
#include "ModeOption.h"
#include "ShowHelp.h"
#include "Twips.h"
#include "TypingLayout.h"
#include "frmAbout.h"
#include "lesson/PromptSources.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace vorantel {
namespace {

QColor inkColour(Ink ink)
{
    switch (ink) {
    case Ink::HighlightText:
        return schemeColour(QPalette::HighlightedText);
    case Ink::ButtonText:
        return schemeColour(QPalette::ButtonText);
    case Ink::PaleYellow:
        return {255, 255, 128};
    case Ink::Orange:
        return {255, 128, 0};
    case Ink::Red:
        return {255, 0, 0};
    }
    return {};
}

// optMode 1 to 6 inside Frame1, two columns of three.
constexpr QPoint kOptionPlaces[] = {{240, 240}, {1680, 240}, {240, 720}, {1680, 720}, {240, 1200}, {1680, 1200}};

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

frmTyping::frmTyping(SoundPlayer& sound, RandomSource& random, std::chrono::milliseconds tickInterval, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmTyping"));
    setWindowTitle(QStringLiteral("Vorantel Ver. 1.0"));
    setWindowIcon(programIcon());
    // Romaji keys arrive as plain characters even with a Japanese IME on.
    setAttribute(Qt::WA_InputMethodEnabled, false);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsSize(9750, 5655));
    setBackground(client, Qt::black);
    setCentralWidget(client);
    buildControls(client);
    buildModeFrame(client);
    buildMenus();
    // Client area fixed; the menu bar comes on top of it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    controls_.tmrStart = new QTimer(this);
    controls_.tmrStart->setObjectName(QStringLiteral("tmrStart"));
    controls_.tmrStart->setInterval(tickInterval);
    controls_.tmrStart->setTimerType(Qt::PreciseTimer);
    connect(controls_.tmrStart, &QTimer::timeout, this, &frmTyping::tmrStart_Timer);

    display_ = std::make_unique<WindowDisplay>(controls_);
    shell_ = std::make_unique<WindowShell>(this, [this] { exitApplication(0); });
    lesson_ = std::make_unique<Lesson>(*display_, sound, *shell_, random);

    controls_.cmdStart->setFocus();
    for (QWidget* control : keyboardControls()) {
        control->installEventFilter(this); // to see them enabled and disabled
    }
    // The load step. A fault here leaves the constructor for main to report.
    lesson_->load();
}

frmTyping::~frmTyping() = default;

void frmTyping::buildControls(QWidget* client)
{
    for (const LabelLayout& design : kTypingLabels) {
        auto* label = new BaselineLabel(QString::fromUtf8(design.text), client);
        label->setObjectName(QString::fromLatin1(design.name));
        label->setGeometry(twipsRect(design.left, design.top, design.width, design.height));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(design.alignment);
        label->setFont(labelFont(design.points));
        setTextColour(label, inkColour(design.ink));
        if (design.opaque) {
            setBackground(label, schemeColour(QPalette::HighlightedText));
        }
        if (design.border) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
        }
        if (design.field == Label::lblTime) {
            // "60" is wider in IPA P Gothic than the designed box; the label
            // grows to the left, away from its right-aligned edge, rather
            // than cut the first digit.
            QRect box = label->geometry();
            box.setLeft(std::min(box.left(), box.right() - label->fontMetrics().horizontalAdvance(label->text())));
            label->setGeometry(box);
        }
        if (design.field) {
            controls_.labels[static_cast<std::size_t>(*design.field)] = label;
        }
    }

    controls_.cmdStart = new QPushButton(QStringLiteral("開始"), client);
    controls_.cmdStart->setObjectName(QStringLiteral("cmdStart"));
    controls_.cmdStart->setGeometry(twipsRect(1395, 4470, 1455, 375));
    controls_.cmdStart->setToolTip(QStringLiteral("頑張ってね～。"));
    connect(controls_.cmdStart, &QPushButton::clicked, this, &frmTyping::cmdStart_Click);

    controls_.cmdEnd = new QPushButton(QStringLiteral("終了"), client);
    controls_.cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    controls_.cmdEnd->setGeometry(twipsRect(3075, 4470, 1455, 375));
    controls_.cmdEnd->setToolTip(QStringLiteral("もう終わりなの？"));
    connect(controls_.cmdEnd, &QPushButton::clicked, this, &frmTyping::cmdEnd_Click);

    for (QPushButton* button : {controls_.cmdStart, controls_.cmdEnd}) {
        // The window has no default button; Enter, like Space, acts on the
        // focused one (outside a dialog auto-default means only that).
        button->setAutoDefault(true);
        button->setFocusPolicy(Qt::StrongFocus);
    }
}

void frmTyping::buildModeFrame(QWidget* client)
{
    const QColor highlight3d = schemeColour(QPalette::Light);

    auto* frame = new QGroupBox(QStringLiteral("ゲームモード"), client);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twipsRect(5940, 2880, 3135, 1935));
    frame->setFont(labelFont(9));
    frame->setToolTip(QStringLiteral("お好きなモードを選択してください。"));
    setTextColour(frame, highlight3d);
    setBackground(frame, Qt::black);

    optModeGroup_ = new QButtonGroup(this);
    optModeGroup_->setExclusive(true);
    for (int index = kFirstMode; index <= kLastMode; ++index) {
        const ModeInfo& mode = kModes[static_cast<std::size_t>(index - kFirstMode)];
        const QPoint place = kOptionPlaces[index - kFirstMode];
        auto* option = new ModeOption(fromView(mode.caption), frame);
        option->setObjectName(QStringLiteral("optMode%1").arg(index));
        option->setGeometry(twipsRect(place.x(), place.y(), 1335, 495));
        option->setToolTip(fromView(mode.toolTip));
        option->setFont(defaultFont());
        option->setFocusPolicy(Qt::StrongFocus);
        setTextColour(option, highlight3d);
        setBackground(option, Qt::black);
        optModeGroup_->addButton(option, index);
        controls_.optMode[static_cast<std::size_t>(index - kFirstMode)] = option;
    }
    // clicked, unlike toggled, comes from the player only: a click, Space,
    // or an arrow key moving through the group.
    connect(optModeGroup_, &QButtonGroup::idClicked, this, &frmTyping::optMode_Click);

    QWidget::setTabOrder(controls_.cmdStart, controls_.cmdEnd);
    QWidget* previous = controls_.cmdEnd;
    for (QRadioButton* option : controls_.optMode) {
        QWidget::setTabOrder(previous, option);
        previous = option;
    }
}

void frmTyping::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setFocusPolicy(Qt::NoFocus);

    QMenu* menuGame = bar->addMenu(QStringLiteral("ゲーム(&G)"));
    menuGame->setObjectName(QStringLiteral("menuGame"));
    QAction* menuGameStart = menuGame->addAction(QStringLiteral("始めから(&N)"));
    menuGameStart->setObjectName(QStringLiteral("menuGameStart"));
    connect(menuGameStart, &QAction::triggered, this, &frmTyping::menuGameStart_Click);
    QAction* menuEnd = menuGame->addAction(QStringLiteral("終了(&E)"));
    menuEnd->setObjectName(QStringLiteral("menuEnd"));
    connect(menuEnd, &QAction::triggered, this, &frmTyping::menuEnd_Click);

    QMenu* mnuHelp = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QAction* mnuVersionInfo = mnuHelp->addAction(QStringLiteral("バージョン情報(&A)"));
    mnuVersionInfo->setObjectName(QStringLiteral("mnuVersionInfo"));
    connect(mnuVersionInfo, &QAction::triggered, this, &frmTyping::mnuVersionInfo_Click);
    QAction* mnuDispHelpFile = mnuHelp->addAction(QStringLiteral("ヘルプファイルを表示(&H)"));
    mnuDispHelpFile->setObjectName(QStringLiteral("mnuDispHelpFile"));
    connect(mnuDispHelpFile, &QAction::triggered, this, &frmTyping::mnuDispHelpFile_Click);
}

template <class Call> void frmTyping::guarded(Call&& call)
{
    if (exiting_ || faulted_) {
        return;
    }
    try {
        call();
    } catch (const std::exception& error) {
        fault(error);
    }
}

class frmTyping::ResultHold {
public:
    explicit ResultHold(frmTyping& window) : window_(window) { window_.shell_->holdResults(); }
    ~ResultHold()
    {
        window_.guarded([this] { window_.shell_->releaseResults(); });
    }
    ResultHold(const ResultHold&) = delete;
    ResultHold& operator=(const ResultHold&) = delete;

private:
    frmTyping& window_;
};

void frmTyping::fault(const std::exception& error)
{
    if (exiting_ || faulted_) {
        return;
    }
    // From here no handler runs on the corrupt state, not even while the
    // report's box is open.
    faulted_ = true;
    controls_.tmrStart->stop();
    reportFault(this, error);
    exitApplication(kFaultExitCode);
}

void frmTyping::exitApplication(int exitCode)
{
    if (exiting_) {
        return;
    }
    exiting_ = true;
    controls_.tmrStart->stop();
    hide();
    emit exitRequested(exitCode);
}

void frmTyping::cmdStart_Click()
{
    guarded([this] { lesson_->start(); });
}

void frmTyping::cmdEnd_Click()
{
    guarded([this] { lesson_->endProgram(); });
}

void frmTyping::optMode_Click(int index)
{
    guarded([this, index] { lesson_->chooseMode(index); });
}

void frmTyping::menuGameStart_Click()
{
    guarded([this] { lesson_->startOver(); });
}

void frmTyping::menuEnd_Click()
{
    const ResultHold hold(*this);
    guarded([this] { lesson_->quit(); });
}

void frmTyping::mnuVersionInfo_Click()
{
    const ResultHold hold(*this);
    frmAbout about(this);
    shell_->showModal(about);
}

void frmTyping::mnuDispHelpFile_Click()
{
    guarded([this] { showHelp(this); });
}

void frmTyping::tmrStart_Timer()
{
    guarded([this] { lesson_->tick(); });
}

std::vector<QWidget*> frmTyping::keyboardControls() const
{
    std::vector<QWidget*> controls = {controls_.cmdStart, controls_.cmdEnd};
    controls.insert(controls.end(), controls_.optMode.begin(), controls_.optMode.end());
    return controls;
}

void frmTyping::settleKeyboard()
{
    const std::vector<QWidget*> controls = keyboardControls();
    const bool controlCanTakeIt =
        std::any_of(controls.begin(), controls.end(), [](const QWidget* control) { return control->isEnabled(); });
    if (!controlCanTakeIt) {
        // With no widget holding the keyboard, the menu bar would keep it
        // after its keyboard navigation, and so would the window's memory of
        // its focus after a box: every later key lost.
        if (focusWidget() != this) {
            setFocus(Qt::OtherFocusReason);
        }
    } else if (focusWidget() == this) {
        clearFocus();
    }
}

bool frmTyping::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        settleKeyboard();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmTyping::holdsKeyboard() const
{
    const QWidget* focus = focusWidget();
    return focus == nullptr || focus == this;
}

void frmTyping::keyPressEvent(QKeyEvent* event)
{
    // One call per character the game counts; a surrogate pair is one
    // character. Delete, Ctrl+Space and the like type none.
    const std::vector<std::int32_t> codes = keyCodesOf(*event);
    // Alt or the logo key with a letter is a command, not a character (X
    // still gives it the letter's text); AltGr is no Alt here.
    const bool command = (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (!holdsKeyboard() || codes.empty() || command) {
        // Shift, arrows, function keys; or a key a focused control let pass.
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    for (const std::int32_t code : codes) {
        guarded([this, code] { lesson_->keyPress(code); });
        if (exiting_) {
            return;
        }
    }
}

void frmTyping::inputMethodEvent(QInputMethodEvent* event)
{
    // Composition and commit text are never judged as keys.
    event->accept();
}

void frmTyping::closeEvent(QCloseEvent* event)
{
    event->accept();
    exitApplication(0);
}

void frmTyping::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    centreOnFirstShow(this, placed_);
}

} // namespace vorantel
