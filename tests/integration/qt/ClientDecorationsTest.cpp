// Where the game draws its own title bars (natively on GNOME), each window
// gets one bar of GNOME's height at its top with the window's title and one
// button, close, that closes the window; the window's contents move down
// whole below it (the designed client area is neither cut nor moved within
// itself), and only a sizable window gets edges to resize it by.
#include "WindowRig.h"

#include "design/WindowDesign.h"
#include "lesson/MissTally.h"
#include "qt/ClientDecorations.h"
#include "qt/frmAbout.h"
#include "qt/frmResult.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vorantel;
using namespace vorantel::testing;

namespace {

// The bar's buttons and the edges that resize the window.
QList<QAbstractButton*> barButtons(const ClientTitleBar* bar)
{
    return bar->findChildren<QAbstractButton*>();
}
int grips(const QWidget* window)
{
    return int(window->findChildren<QWidget*>(QStringLiteral("titleBarGrip"), Qt::FindDirectChildrenOnly).size());
}

void verifyBar(QWidget* window)
{
    auto* bar = window->findChild<ClientTitleBar*>();
    QVERIFY2(bar != nullptr, qPrintable(window->objectName()));
    QCOMPARE(bar->geometry(), QRect(0, 0, window->width(), ClientTitleBar::kHeight));
    QCOMPARE(barButtons(bar).size(), 1);
    QCOMPARE(barButtons(bar).first(), bar->closeButton());
    QVERIFY(bar->closeButton()->geometry().right() < window->width());
    QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    QCOMPARE(bar->closeButton()->focusPolicy(), Qt::NoFocus);
}

} // namespace

class ClientDecorationsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { new ClientDecorations(*qApp); }
    void mainWindowKeepsItsClientAreaBelowTheBar();
    void closeEndsTheGameAsTheTitleBarsCloseDoes();
    void quitQuestionsBarClosesItAsNo();
    void placedWindowsMoveTheirControlsDown();
    void onlyASizableWindowHasEdges();
};

void ClientDecorationsTest::mainWindowKeepsItsClientAreaBelowTheBar()
{
    WindowRig rig;
    verifyBar(rig.window.get());
    QApplication::processEvents(); // the layout, after the margin
    auto* client = rig.window->centralWidget();
    const QSize designed = client->size();
    QCOMPARE(rig.window->menuBar()->y(), ClientTitleBar::kHeight);
    QCOMPARE(client->y(), ClientTitleBar::kHeight + rig.window->menuBar()->height());
    QCOMPARE(rig.window->height(), client->y() + designed.height());
    QCOMPARE(rig.window->width(), designed.width());
    QCOMPARE(grips(rig.window.get()), 0); // fixed size
    // The keyboard stays with the controls.
    QCOMPARE(QApplication::focusWidget(), rig.button("cmdStart"));
}

void ClientDecorationsTest::closeEndsTheGameAsTheTitleBarsCloseDoes()
{
    WindowRig rig;
    int quits = 0;
    QObject::connect(rig.window.get(), &frmTyping::exitRequested, [&] { ++quits; });
    rig.window->findChild<ClientTitleBar*>()->closeButton()->click();
    QCOMPARE(quits, 1);
}

void ClientDecorationsTest::quitQuestionsBarClosesItAsNo()
{
    WindowRig rig;
    QList<QRect> buttons;
    auto question = whenModalOpens(QStringLiteral("quitQuestion"), [&](QWidget* box) {
        verifyBar(box);
        QApplication::processEvents(); // the layout, after the margin
        for (auto* button : box->findChildren<QPushButton*>()) {
            buttons.append(QRect(button->mapTo(box, QPoint(0, 0)), button->size()));
        }
        QVERIFY(box->height() > ClientTitleBar::kHeight + box->findChild<QLabel*>("qt_msgbox_label")->height());
        box->findChild<ClientTitleBar*>()->closeButton()->click();
    });
    int quits = 0;
    QObject::connect(rig.window.get(), &frmTyping::exitRequested, [&] { ++quits; });
    rig.action("menuEnd")->trigger();
    QVERIFY(question->done());
    QCOMPARE(quits, 0); // closed as No: the game goes on
    QVERIFY(!buttons.isEmpty());
    for (const QRect& button : buttons) QVERIFY(button.top() >= ClientTitleBar::kHeight);
}

void ClientDecorationsTest::placedWindowsMoveTheirControlsDown()
{
    frmAbout about;
    const QRect okBefore = about.findChild<QPushButton*>("cmdOK")->geometry();
    const QSize sizeBefore = about.size();
    about.show();
    verifyBar(&about);
    QCOMPARE(about.findChild<QPushButton*>("cmdOK")->geometry(), okBefore.translated(0, ClientTitleBar::kHeight));
    QCOMPARE(about.size(), sizeBefore + QSize(0, ClientTitleBar::kHeight));
    QCOMPARE(about.minimumSize(), about.maximumSize());

    MissTally tally;
    frmResult result(tally);
    const QRect textBefore = result.findChild<QPlainTextEdit*>("lblResult")->geometry();
    result.show();
    verifyBar(&result);
    QCOMPARE(result.findChild<QPlainTextEdit*>("lblResult")->geometry(),
             textBefore.translated(0, ClientTitleBar::kHeight));
    // Shown a second time: decorated once.
    result.hide();
    result.show();
    QCOMPARE(result.findChildren<ClientTitleBar*>().size(), 1);
    QCOMPARE(result.findChild<QPlainTextEdit*>("lblResult")->geometry(),
             textBefore.translated(0, ClientTitleBar::kHeight));
}

void ClientDecorationsTest::onlyASizableWindowHasEdges()
{
    MissTally tally;
    frmResult result(tally);
    result.show();
    QCOMPARE(grips(&result), 5);
    frmAbout about;
    about.show();
    QCOMPARE(grips(&about), 0);
}

VORANTEL_WINDOW_TEST_MAIN(ClientDecorationsTest)
#include "ClientDecorationsTest.moc"
