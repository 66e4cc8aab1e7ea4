#include "frmTyping.h"

#include "Appearance.h"
#include "BaselineLabel.h"
#include "FaultReport.h"
#include "Icons.h"
#include "KeyText.h"
#include "ModeOption.h"
#include "ShowHelp.h"
#include "Twips.h"
#include "DesignedWindow.h"
#include "EtchedFrame.h"
#include "PlayerRecords.h"
#include "frmAbout.h"
#include "frmRecords.h"
#include "lesson/PromptSources.h"
#include "lesson/Shell.h"
#include "records/RecordStore.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace vorantel {
namespace {

// The controls of one kind, in the design's order.
std::vector<const design::Control*> designedOf(design::Kind kind)
{
    std::vector<const design::Control*> found;
    for (const design::Control& control : design::kTyping.controls) {
        if (control.kind == kind) found.push_back(&control);
    }
    return found;
}

// The kind of a store's notice: each is told once while the game runs.
std::string noticeKind(const StoreOutcome& outcome)
{
    return std::to_string(static_cast<int>(outcome.damage)) + (outcome.setAsideAs.empty() ? "-kept" : "-aside") +
           (outcome.recordLost ? "-lost" : "") + (outcome.readFailed ? "-unread" : "");
}

} // namespace

frmTyping::frmTyping(SoundPlayer& sound, RandomSource& random, std::chrono::milliseconds tickInterval, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(fromUtf8(design::kTyping.name));
    setWindowTitle(fromUtf8(design::kTyping.caption));
    setWindowIcon(programIcon());
    // Romaji keys arrive as plain characters even with a Japanese IME on.
    setAttribute(Qt::WA_InputMethodEnabled, false);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(designedClientSize(design::kTyping));
    setBackground(client, designedColour(design::kTyping.background));
    setCentralWidget(client);
    buildControls(client);
    buildModeFrame(client);
    buildMenus();
    // Client area fixed; the menu bar comes on top of it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    controls_.tmrStart = new QTimer(this);
    controls_.tmrStart->setObjectName(QStringLiteral("tmrStart"));
    controls_.tmrStart->setInterval(tickInterval); // design::kClockIntervalMs in the game
    controls_.tmrStart->setTimerType(Qt::PreciseTimer);
    connect(controls_.tmrStart, &QTimer::timeout, this, &frmTyping::tmrStart_Timer);

    display_ = std::make_unique<WindowDisplay>(controls_);
    shell_ = std::make_unique<WindowShell>(this, [this] { exitApplication(0); });
    shell_->setOnModalsClosed([this] { tellRecordsNotices(); });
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
    for (const design::Control* design : designedOf(design::Kind::Label)) {
        auto* label = new BaselineLabel(fromUtf8(design->text), client);
        label->setObjectName(fromUtf8(design->name));
        label->setGeometry(designedRect(design->box));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(designedAlignment(design->align));
        label->setFont(designedFont(design->font));
        setTextColour(label, designedColour(design->ink));
        if (design->background) {
            setBackground(label, designedColour(*design->background));
        }
        if (design->border) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
        }
        if (design->field == Label::lblTime) {
            // "60" is wider in IPA P Gothic than the designed box; the label
            // grows to the left, away from its right-aligned edge, rather
            // than cut the first digit.
            QRect box = label->geometry();
            box.setLeft(std::min(box.left(), box.right() - label->fontMetrics().horizontalAdvance(label->text())));
            label->setGeometry(box);
        }
        if (design->field) {
            controls_.labels[static_cast<std::size_t>(*design->field)] = label;
        }
    }

    const auto makeButton = [client](std::string_view name) {
        const design::Control& design = designed(design::kTyping, name);
        auto* made = new QPushButton(fromUtf8(design.text), client);
        made->setObjectName(fromUtf8(design.name));
        made->setGeometry(designedRect(design.box));
        made->setToolTip(fromUtf8(design.toolTip));
        return made;
    };
    controls_.cmdStart = makeButton("cmdStart");
    connect(controls_.cmdStart, &QPushButton::clicked, this, &frmTyping::cmdStart_Click);
    controls_.cmdEnd = makeButton("cmdEnd");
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
    const design::Control& frameDesign = designed(design::kTyping, "Frame1");
    auto* frame = new EtchedFrame(fromUtf8(frameDesign.text), client);
    frame->setObjectName(fromUtf8(frameDesign.name));
    frame->setGeometry(designedRect(frameDesign.box));
    frame->setFont(designedFont(frameDesign.font));
    frame->setToolTip(fromUtf8(frameDesign.toolTip));
    setTextColour(frame, designedColour(frameDesign.ink));
    frame->setEdgeColours(designedColour(frameDesign.ink), designedColour(design::kFrameShadow));
    setBackground(frame, designedColour(frameDesign.background.value_or(design::kBlack)));

    optModeGroup_ = new QButtonGroup(this);
    optModeGroup_->setExclusive(true);
    for (const design::Control* design : designedOf(design::Kind::Option)) {
        const int index = design->optionIndex;
        auto* option = new ModeOption(fromUtf8(design->text), frame);
        option->setObjectName(fromUtf8(design->name));
        option->setGeometry(designedRect(design->box));
        option->setToolTip(fromUtf8(design->toolTip));
        option->setFont(designedFont(design->font));
        option->setFocusPolicy(Qt::StrongFocus);
        setTextColour(option, designedColour(design->ink));
        setBackground(option, designedColour(design->background.value_or(design::kBlack)));
        option->growToCaption(frame->width(), fromUtf8(design->firstLine));
        optModeGroup_->addButton(option, index);
        controls_.optMode[static_cast<std::size_t>(index - kFirstMode)] = option;
    }
    // clicked, unlike toggled, comes from the player only: a click, Space,
    // or an arrow key moving through the group.
    connect(optModeGroup_, &QButtonGroup::idClicked, this, &frmTyping::optMode_Click);

    // The keyboard order of the design.
    std::vector<const design::Control*> order;
    for (const design::Control& control : design::kTyping.controls) {
        if (control.tabOrder > 0) order.push_back(&control);
    }
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    QWidget* previous = nullptr;
    for (const design::Control* control : order) {
        auto* widget = findChild<QWidget*>(fromUtf8(control->name));
        if (previous && widget) QWidget::setTabOrder(previous, widget);
        if (widget) previous = widget;
    }
}

void frmTyping::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setFocusPolicy(Qt::NoFocus);
    // In the game's own interface face, as the buttons: a Japanese desktop's
    // default face may be a fixed-pitch Gothic (VL Gothic answers for
    // "sans-serif" in Japanese), whose Latin access keys "(G)" look set in
    // another face than the captions. A popup takes no font from its parent.
    bar->setFont(interfaceFont());

    using Handler = void (frmTyping::*)();
    const std::map<std::string_view, Handler> handlers{
        {"menuGameStart", &frmTyping::menuGameStart_Click},
        {"mnuRecords", &frmTyping::mnuRecords_Click},
        {"menuEnd", &frmTyping::menuEnd_Click},
        {"mnuVersionInfo", &frmTyping::mnuVersionInfo_Click},
        {"mnuDispHelpFile", &frmTyping::mnuDispHelpFile_Click},
    };
    for (const design::Menu& designMenu : design::kTypingMenus) {
        QMenu* menu = bar->addMenu(fromUtf8(designMenu.caption));
        menu->setObjectName(fromUtf8(designMenu.name));
        menu->setFont(interfaceFont());
        for (const design::MenuItem& item : designMenu.items) {
            QAction* action = menu->addAction(fromUtf8(item.caption));
            action->setObjectName(fromUtf8(item.name));
            connect(action, &QAction::triggered, this, handlers.at(item.name));
        }
    }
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
    tellRecordsNotices();
}

void frmTyping::menuEnd_Click()
{
    const ResultHold hold(*this);
    guarded([this] { lesson_->quit(); });
}

void frmTyping::setRecords(PlayerRecords* records)
{
    if (records_ != nullptr) disconnect(records_, nullptr, this, nullptr);
    records_ = records;
    lesson_->setLog(records != nullptr ? &records->log() : nullptr);
    if (records != nullptr) connect(records, &PlayerRecords::told, this, &frmTyping::recordsTold);
}

void frmTyping::mnuRecords_Click()
{
    // Like the version window: the lesson's clock goes on meanwhile, and a
    // lesson that ends keeps its result window back until this one closes.
    const ResultHold hold(*this);
    int mode = kFirstMode;
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        if (kModes[i].key == lesson_->gameMode()) mode = kFirstMode + static_cast<int>(i);
    }
    frmRecords records(records_, mode, this);
    shell_->showModal(records);
}

void frmTyping::recordsTold(const StoreOutcome& outcome)
{
    const std::string text = noticeText(outcome);
    if (text.empty() || !toldKinds_.insert(noticeKind(outcome)).second) return;
    notices_.append(QString::fromStdString(text));
    tellRecordsNotices();
}

void frmTyping::tellRecordsNotices()
{
    if (notices_.isEmpty() || telling_ || exiting_ || faulted_) return;
    // Never in the way of the keys: not while a lesson is being played, not
    // over another window (the result window above all); its closing or the
    // lesson's end brings the notice.
    const LessonState state = lesson_->state();
    if (state == LessonState::Armed || state == LessonState::Running || state == LessonState::Paused) return;
    if (QApplication::activeModalWidget() != nullptr) return;
    telling_ = true;
    while (!notices_.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), notices_.takeFirst(),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("recordsNotice"));
        shell_->showModal(box);
    }
    telling_ = false;
    settleKeyboard();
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
