// The records window as designed, at the screen's scale (run at 1, 1.5 and
// 2): every control's place, kind and keyboard order, the mode's figures, the
// chart and the keyboard map drawn from a known set of records (each key's
// colour step and tool tip, every axis label whole and sharp), the export;
// opened by Alt+G, R during a lesson (the clock goes on, the next key is
// judged) and after one (which it shows); and what the player is told when
// the records' folder cannot be written or the file is damaged: once, never
// over the result window or during a lesson.
#include "WindowRig.h"

#include "design/WindowDesign.h"
#include "qt/DesignedWindow.h"
#include "qt/KeyMap.h"
#include "qt/PlayerRecords.h"
#include "qt/RecordsChart.h"
#include "qt/Twips.h"
#include "qt/frmRecords.h"
#include "records/Crc32.h"
#include "records/CsvExport.h"
#include "records/RecordStore.h"
#include "records/RecordsPath.h"
#include "support/records/RecordSamples.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeWidget>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

using namespace vorantel;
using vorantel::testing::pressKey;
using vorantel::testing::typeKeys;
using vorantel::testing::whenModalOpens;
using vorantel::testing::WindowRig;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMay1 = 1'714'539'802; // 2024-05-01 14:03:22 in Tokyo
constexpr std::int64_t kDay = 86'400;

LessonRecord lesson(int mode, std::int64_t at, int typed, int correct, std::map<char, int> misses = {})
{
    LessonRecord r;
    r.finishedAt = {at, 540};
    r.mode = mode;
    r.typed = typed;
    r.correct = correct;
    r.missed = typed - correct;
    for (const auto& [character, count] : misses) {
        r.misses[static_cast<std::size_t>(character - LessonRecord::kFirstCode)] = static_cast<std::int16_t>(count);
    }
    return r;
}

// Three lessons of 英小文字 (mode 3) with 100 misses between them: "a" 50 and
// "A" 10 on the A key (60 %), "q" 20 (20 %), space 15 (15 %), "|" 3 and "\"
// 1 on the ¥ key (4 %), "1" 1 (1 %); one lesson of 数字 (mode 5); and one of
// C++ terms (mode 1) whose 50 misses of "q" count in mode 1 only.
std::vector<LessonRecord> knownRecords()
{
    return {lesson(3, kMay1, 150, 110, {{'a', 30}, {'A', 10}}),
            lesson(1, kMay1 + 3600, 300, 250, {{'q', 50}}),
            lesson(3, kMay1 + kDay, 200, 160, {{'q', 20}, {' ', 15}, {'|', 3}, {'\\', 1}, {'1', 1}}),
            lesson(5, kMay1 + kDay + 60, 90, 80, {{'7', 10}}),
            lesson(3, kMay1 + 2 * kDay, 180, 160, {{'a', 20}})};
}

int keyNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kJisKeys.size(); ++i) {
        if (kJisKeys[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

QColor qcolour(const Rgb& rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

QString qt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A records file of the test's own, filled with records.
struct RecordsFolder {
    explicit RecordsFolder(const std::vector<LessonRecord>& records = {})
    {
        path = fs::path(dir.path().toStdString()) / "vorantel" / kRecordsFileName;
        if (records.empty()) return;
        const auto file = openRecordsFile(path);
        RecordStore store(*file);
        for (const LessonRecord& record : records) {
            if (store.append(record).anythingToTell()) qWarning("a known record could not be written");
        }
    }
    QTemporaryDir dir;
    fs::path path;
};

std::vector<LessonRecord> stored(const fs::path& path)
{
    const auto file = openRecordsFile(path);
    return RecordStore(*file).load().records;
}

// Alt+menuKey, then itemKey in the open menu, as a player does.
void chooseMenuItem(WindowRig& rig, Qt::Key menuKey, Qt::Key itemKey)
{
    QTest::keyClick(rig.handle(), menuKey, Qt::AltModifier);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000)) {
        qWarning("the menu did not open");
        return;
    }
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), itemKey);
}

// Plays a lesson of the rig to its end with keys, and closes its result.
void playLesson(WindowRig& rig, const QString& keys)
{
    rig.button("cmdStart")->setFocus();
    pressKey(rig.handle(), Qt::Key_Space, QStringLiteral(" "));
    typeKeys(rig.handle(), keys);
    auto result = whenModalOpens(QStringLiteral("frmResult"), [](QWidget* window) { window->close(); });
    rig.tick(kLessonTenths);
    if (!result->done()) qWarning("the lesson showed no result");
}

bool noticeShown()
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal->objectName() == QStringLiteral("recordsNotice");
}

// Lets the queued outcomes of the records' writer reach the window.
void settle(PlayerRecords& records)
{
    records.waitIdle();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class RecordsWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void theMenuOpensItBetweenStartOverAndQuit();
    void startUpReadsNoRecordsTheWindowDoes();
    void layoutIsTheDesigns();
    void keyboardOrderAndAccessKey();
    void figuresOfTheChosenMode();
    void listShowsTheLastLessonsNewestFirst();
    void chartIsDrawnFromTheRecordsWithEveryLabelWhole();
    void chartGivesItsNoticeForOneLessonOrNone();
    void aLongHistoryIsDrawnInEveryColumnOfThePlot();
    void everyKeyHasItsColourStepAndToolTip();
    void arrowKeysReadEveryKeyWithoutAMouse();
    void exportWritesEveryRecord();
    void enterPressesOnlyAFocusedButtonAndEscCloses();
    void openedDuringALessonTheClockGoesOnAndTheNextKeyIsJudged();
    void aLessonEndingMeanwhileShowsItsResultAfterwards();
    void openedAfterALessonItShowsThatLesson();
    void anUnwritableFolderLosesTheRecordWithOneNoticeAfterTheResult();
    void aDamagedFileIsSetAsideAndToldOnce();
    void aDamagedFileIsToldWhenTheWindowReadsIt();
};

void RecordsWindowTest::theMenuOpensItBetweenStartOverAndQuit()
{
    WindowRig rig;
    const auto* game = rig.window->findChild<QMenu*>(QStringLiteral("menuGame"));
    QVERIFY(game != nullptr);
    QCOMPARE(game->actions().size(), 3);
    QCOMPARE(game->actions().at(1)->objectName(), QStringLiteral("mnuRecords"));
    QCOMPARE(game->actions().at(1)->text(), QStringLiteral("成績(&R)"));
    // Without records the window opens all the same, with no lessons.
    int lessons = -1;
    auto shown = whenModalOpens(QStringLiteral("frmRecords"), [&](QWidget* window) {
        lessons = qobject_cast<frmRecords*>(window)->view().summary.lessons;
        window->close();
    });
    chooseMenuItem(rig, Qt::Key_G, Qt::Key_R);
    QVERIFY(shown->done());
    QCOMPARE(lessons, 0);
}

// The real file, counting how often it is read and locked.
class CountingFile final : public RecordsFile {
public:
    explicit CountingFile(const fs::path& path) : file_(openRecordsFile(path)) {}
    FileRead read() override
    {
        ++reads;
        return file_->read();
    }
    Lock lock(std::span<const std::uint8_t> initial, Wait wait) override
    {
        ++locks;
        return file_->lock(initial, wait);
    }
    std::string name() const override { return file_->name(); }
    std::atomic<int> reads{0}, locks{0};

private:
    std::unique_ptr<RecordsFile> file_;
};

void RecordsWindowTest::startUpReadsNoRecordsTheWindowDoes()
{
    RecordsFolder folder(vorantel::testing::progressRecords(500));
    auto counted = std::make_unique<CountingFile>(folder.path);
    CountingFile& file = *counted;
    PlayerRecords records(std::move(counted));
    WindowRig rig;
    rig.window->setRecords(&records);
    QCoreApplication::processEvents();
    QCOMPARE(file.reads.load(), 0);
    QCOMPARE(file.locks.load(), 0);
    int lessons = 0;
    auto shown = whenModalOpens(QStringLiteral("frmRecords"), [&](QWidget* window) {
        lessons = qobject_cast<frmRecords*>(window)->view().summary.lessons;
        window->close();
    });
    chooseMenuItem(rig, Qt::Key_G, Qt::Key_R);
    QVERIFY(shown->done());
    QCOMPARE(file.reads.load(), 1);
    QCOMPARE(file.locks.load(), 0);
    QVERIFY(lessons > 0);
}

void RecordsWindowTest::layoutIsTheDesigns()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("成績"));
    QCOMPARE(window.objectName(), QStringLiteral("frmRecords"));
    QCOMPARE(window.size(), designedClientSize(design::kRecords));
    QCOMPARE(window.minimumSize(), window.maximumSize()); // fixed
    QVERIFY(window.windowFlags() & Qt::Dialog);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.palette().color(QPalette::Window), designedColour(design::kRecords.background));

    const std::map<design::Kind, const char*> classes{
        {design::Kind::Label, "QLabel"},           {design::Kind::ComboBox, "QComboBox"},
        {design::Kind::Canvas, "QWidget"},         {design::Kind::ListView, "QTreeWidget"},
        {design::Kind::Button, "QPushButton"}};
    for (const design::Control& control : design::kRecords.controls) {
        auto* widget = window.findChild<QWidget*>(qt(control.name));
        QVERIFY2(widget != nullptr, control.name.data());
        QVERIFY2(widget->inherits(classes.at(control.kind)), control.name.data());
        QCOMPARE(widget->geometry(), designedRect(control.box));
        QVERIFY2(widget->isVisible(), control.name.data());
        if (control.kind == design::Kind::Label || control.kind == design::Kind::Button) {
            if (!control.text.empty()) QCOMPARE(qobject_cast<QLabel*>(widget) != nullptr
                                                    ? qobject_cast<QLabel*>(widget)->text()
                                                    : qobject_cast<QPushButton*>(widget)->text(),
                                                qt(control.text));
        }
        if (control.kind == design::Kind::Label) {
            QCOMPARE(widget->palette().color(QPalette::WindowText), designedColour(control.ink));
            QCOMPARE(widget->font().bold(), control.font.bold);
        }
    }
    auto* mode = window.findChild<QComboBox*>(QStringLiteral("cboMode"));
    QCOMPARE(mode->count(), 6);
    for (int i = 0; i < 6; ++i) QCOMPARE(mode->itemText(i), qt(kModes[static_cast<std::size_t>(i)].caption));
    QCOMPARE(mode->currentIndex(), 2);
    QVERIFY(!mode->isEditable());

    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lstLessons"));
    const design::Control& listDesign = *design::find(design::kRecords, "lstLessons");
    QCOMPARE(list->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const design::ListColumn& column = listDesign.columns[static_cast<std::size_t>(i)];
        QCOMPARE(list->headerItem()->text(i), qt(column.caption));
        QCOMPARE(list->header()->sectionSize(i), twips(column.width));
    }
    QCOMPARE(list->palette().color(QPalette::Base), designedColour(*listDesign.background));
    QCOMPARE(list->palette().color(QPalette::Text), designedColour(listDesign.ink));
    // Every column is whole inside the list, beside its scroll bar.
    int width = 0;
    for (int i = 0; i < 6; ++i) width += list->header()->sectionSize(i);
    QVERIFY2(width <= list->viewport()->width(), qPrintable(QStringLiteral("%1 > %2").arg(width).arg(list->viewport()->width())));
}

void RecordsWindowTest::keyboardOrderAndAccessKey()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    std::vector<const design::Control*> order;
    for (const design::Control& control : design::kRecords.controls) {
        if (control.tabOrder > 0) order.push_back(&control);
    }
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    QCOMPARE(order.size(), std::size_t{6});
    // The mode's choice holds the keyboard first; Tab goes through every
    // control in the design's order and round again.
    QCOMPARE(QApplication::focusWidget()->objectName(), qt(order.front()->name));
    for (std::size_t i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), qt(order[i % order.size()]->name));
    }
    // Alt+M (モード(&M)) gives the choice the keyboard from anywhere.
    window.findChild<QWidget*>(QStringLiteral("lstLessons"))->setFocus();
    auto* caption = window.findChild<QLabel*>(QStringLiteral("Label1"));
    QCOMPARE(caption->buddy(), window.findChild<QWidget*>(QStringLiteral("cboMode")));
    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cboMode"));
    // The arrow keys change the mode.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(qobject_cast<frmRecords*>(&window)->view().mode, 4);
}

void RecordsWindowTest::figuresOfTheChosenMode()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto text = [&](const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    // 150, 200 and 180 keys a minute; 73.33 %, 80.00 % and 88.89 % correct.
    QCOMPARE(text("lblLessons"), QStringLiteral("レッスン数：3"));
    QCOMPARE(text("lblBest"), QStringLiteral("最高：200.00 打鍵/分（2024/5/2）"));
    QCOMPARE(text("lblAverage"), QStringLiteral("最近3回の平均：176.67 打鍵/分、正確率 80.74%"));
    auto* mode = window.findChild<QComboBox*>(QStringLiteral("cboMode"));
    mode->setCurrentIndex(4);
    QCOMPARE(text("lblLessons"), QStringLiteral("レッスン数：1"));
    QCOMPARE(text("lblBest"), QStringLiteral("最高：90.00 打鍵/分（2024/5/2）"));
    mode->setCurrentIndex(1);
    QCOMPARE(text("lblLessons"), QStringLiteral("レッスン数：0"));
    QCOMPARE(text("lblBest"), QStringLiteral("最高：なし"));
    QCOMPARE(text("lblAverage"), QStringLiteral("最近10回の平均：なし"));
    QCOMPARE(window.findChild<QTreeWidget*>(QStringLiteral("lstLessons"))->topLevelItemCount(), 0);
}

void RecordsWindowTest::listShowsTheLastLessonsNewestFirst()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lstLessons"));
    QCOMPARE(list->topLevelItemCount(), 3);
    const QStringList newest{"2024/05/03 14:03", "180", "160", "20", "180.00", "88.89%"};
    const QStringList oldest{"2024/05/01 14:03", "150", "110", "40", "150.00", "73.33%"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(list->topLevelItem(0)->text(i), newest.at(i));
        QCOMPARE(list->topLevelItem(2)->text(i), oldest.at(i));
        const Qt::Alignment across = Qt::Alignment(list->topLevelItem(0)->textAlignment(i)) & Qt::AlignHorizontal_Mask;
        QCOMPARE(across, i == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
}

void RecordsWindowTest::chartIsDrawnFromTheRecordsWithEveryLabelWhole()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* chart = window.findChild<RecordsChart*>(QStringLiteral("picChart"));
    const qreal scale = chart->devicePixelRatioF();
    const RecordsChart::Drawing drawing = chart->draw(scale);
    QCOMPARE(drawing.image.size(), QSize(qRound(chart->width() * scale), qRound(chart->height() * scale)));
    QCOMPARE(drawing.image.devicePixelRatio(), scale);

    // Every text of the chart: both axes' ticks, the two names and a date
    // under each lesson, as the known lessons give them.
    QStringList texts;
    for (const auto& drawn : drawing.texts) texts << drawn.text;
    const QStringList expected{"0",   "50",  "100", "150", "200", "70%", "80%", "90%",
                               "100%", "5/1", "5/2", "5/3", "打鍵/分", "正確率"};
    QCOMPARE(QSet<QString>(texts.begin(), texts.end()), QSet<QString>(expected.begin(), expected.end()));
    QCOMPARE(texts.size(), expected.size());
    const QColor background = qcolour(design::kChartBackground);
    const QRect whole(QPoint(0, 0), drawing.image.size());
    for (std::size_t i = 0; i < drawing.texts.size(); ++i) {
        const auto& drawn = drawing.texts[i];
        // Whole: inside the picture, apart from the plot and from every other.
        QVERIFY2(whole.contains(drawn.ink), qPrintable(drawn.text));
        QVERIFY2(!drawn.ink.intersects(drawing.plot.adjusted(1, 1, -1, -1)), qPrintable(drawn.text));
        for (std::size_t j = i + 1; j < drawing.texts.size(); ++j) {
            QVERIFY2(!drawn.ink.intersects(drawing.texts[j].ink),
                     qPrintable(drawn.text + QStringLiteral(" over ") + drawing.texts[j].text));
        }
        // And drawn: ink in its box.
        int inked = 0;
        for (int y = drawn.ink.top(); y <= drawn.ink.bottom(); ++y) {
            for (int x = drawn.ink.left(); x <= drawn.ink.right(); ++x) {
                inked += drawing.image.pixelColor(x, y) != background ? 1 : 0;
            }
        }
        QVERIFY2(inked > 0, qPrintable(drawn.text));
    }

    // Each lesson's dot where the axes put it, in the series' colour; the
    // first at the plot's left edge, the last at its right.
    const ChartSeries& series = chart->series();
    const QRect plot = drawing.plot;
    QCOMPARE(plot, QRect(qRound(design::kChartPlotMargins.left * scale), qRound(design::kChartPlotMargins.top * scale),
                         drawing.image.width() - qRound(design::kChartPlotMargins.left * scale) -
                             qRound(design::kChartPlotMargins.right * scale),
                         drawing.image.height() - qRound(design::kChartPlotMargins.top * scale) -
                             qRound(design::kChartPlotMargins.bottom * scale)));
    QCOMPARE(series.keysPerMinuteValues, (std::vector<int>{15000, 20000, 18000}));
    for (int i = 0; i < 3; ++i) {
        const int x = chartX(i, 3, plot.left(), plot.width());
        const int y = chartY(series.keysPerMinuteValues[static_cast<std::size_t>(i)], series.keysPerMinute, plot.top(),
                             plot.height());
        QCOMPARE(drawing.image.pixelColor(std::min(x, plot.right() - 1), y), qcolour(design::kChartKeysLine));
        const int ya = chartY(series.accuracyValues[static_cast<std::size_t>(i)], series.accuracy, plot.top(),
                              plot.height());
        QCOMPARE(drawing.image.pixelColor(std::min(x, plot.right() - 1), ya), qcolour(design::kChartAccuracyLine));
    }
    QCOMPARE(chartX(0, 3, plot.left(), plot.width()), plot.left());
    QCOMPARE(chartX(2, 3, plot.left(), plot.width()), plot.right());

    // Sharp: the grid line of 50 keys a minute is whole device pixels of its
    // colour, with the background right above and below it, away from the
    // lines of the series.
    const int line = std::max(1, qRound(scale));
    const int y50 = chartY(5000, series.keysPerMinute, plot.top(), plot.height());
    const int x = plot.left() + plot.width() / 4;
    const int top = y50 - line / 2;
    for (int y = top; y < top + line; ++y) QCOMPARE(drawing.image.pixelColor(x, y), qcolour(design::kChartGrid));
    QCOMPARE(drawing.image.pixelColor(x, top - 1), background);
    QCOMPARE(drawing.image.pixelColor(x, top + line), background);
    // The frame's left edge likewise.
    const int yMid = plot.top() + plot.height() / 3;
    for (int dx = 0; dx < line; ++dx) {
        QCOMPARE(drawing.image.pixelColor(plot.left() + dx, yMid), qcolour(design::kChartAxis));
    }
    QCOMPARE(drawing.image.pixelColor(plot.left() + line, yMid), background);

    // On the screen: the widget shows that drawing.
    const QImage shown = chart->grab().toImage();
    QCOMPARE(shown.size(), drawing.image.size());
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), drawing.image);
}

void RecordsWindowTest::chartGivesItsNoticeForOneLessonOrNone()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    for (const auto& [mode, lessons] : {std::pair{5, 1}, std::pair{2, 0}}) {
        frmRecords window(&records, mode);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* chart = window.findChild<RecordsChart*>(QStringLiteral("picChart"));
        const RecordsChart::Drawing drawing = chart->draw(chart->devicePixelRatioF());
        QCOMPARE(drawing.texts.size(), std::size_t{1});
        QCOMPARE(drawing.texts.front().text, qt(chartNotice(lessons)));
        QVERIFY(QRect(QPoint(0, 0), drawing.image.size()).contains(drawing.texts.front().ink));
        QVERIFY(drawing.plot.isNull());
    }
}

void RecordsWindowTest::aLongHistoryIsDrawnInEveryColumnOfThePlot()
{
    // More lessons of the mode than the plot has columns of pixels.
    const std::vector<LessonRecord> history = vorantel::testing::progressRecords(2000);
    RecordsFolder folder(history);
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* chart = window.findChild<RecordsChart*>(QStringLiteral("picChart"));
    const RecordsChart::Drawing drawing = chart->draw(chart->devicePixelRatioF());
    const ChartSeries& series = chart->series();
    QVERIFY(static_cast<int>(series.keysPerMinuteValues.size()) > drawing.plot.width());
    const int lessons = static_cast<int>(series.keysPerMinuteValues.size());
    const QColor keys = qcolour(design::kChartKeysLine);
    // Each lesson's pixel is the line's, in every column; the dates whole.
    for (int i = 0; i < lessons; ++i) {
        const int x = chartX(i, lessons, drawing.plot.left(), drawing.plot.width());
        const int y = chartY(series.keysPerMinuteValues[static_cast<std::size_t>(i)], series.keysPerMinute,
                             drawing.plot.top(), drawing.plot.height());
        QVERIFY2(drawing.image.pixelColor(x, y) == keys, qPrintable(QStringLiteral("lesson %1 at %2, %3").arg(i).arg(x).arg(y)));
    }
    QVERIFY(!series.dates.empty());
    const QRect whole(QPoint(0, 0), drawing.image.size());
    for (const auto& drawn : drawing.texts) QVERIFY2(whole.contains(drawn.ink), qPrintable(drawn.text));
}

void RecordsWindowTest::everyKeyHasItsColourStepAndToolTip()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* map = window.findChild<KeyMap*>(QStringLiteral("picKeys"));
    // The known misses of mode 3, by key: its step (share of all 100) and tip.
    struct Expected {
        int step;
        const char* tip;
    };
    const std::map<std::string_view, Expected> missed{
        {"A", {5, "ミス 60回（A：10回、a：50回）"}}, {"Q", {5, "ミス 20回（q：20回）"}},
        {"Space", {4, "ミス 15回（スペース：15回）"}}, {"Yen", {2, "ミス 4回（\\：1回、|：3回）"}},
        {"Digit1", {1, "ミス 1回（1：1回）"}}};
    const qreal scale = map->devicePixelRatioF();
    const QImage image = map->draw(scale);
    QCOMPARE(image.size(), QSize(qRound(map->width() * scale), qRound(map->height() * scale)));
    const int edge = std::max(1, qRound(scale));
    int active = 0;
    for (int key = 0; key < kJisKeyCount; ++key) {
        const JisKey& k = kJisKeys[static_cast<std::size_t>(key)];
        const KeyView& view = map->keys()[static_cast<std::size_t>(key)];
        const bool types = k.unshifted != 0 || k.shifted != 0;
        // A key the keypad shares with the main block is charged nothing.
        const bool charged = types && k.name.find("Numpad") == std::string_view::npos;
        const auto found = missed.find(k.name);
        const int step = found != missed.end() ? found->second.step : 0;
        QCOMPARE(view.step, step);
        QCOMPARE(view.active, charged);
        const QString tip = found != missed.end() ? QString::fromUtf8(found->second.tip)
                                                  : charged ? QStringLiteral("ミス 0回") : QString();
        QCOMPARE(qt(view.toolTip), tip);
        active += charged ? 1 : 0;

        // Its face in its step's colour, just inside its edge at the bottom
        // right (clear of the legends); the edge itself in the edge colour.
        const QRect box = KeyMap::keyRect(key, scale);
        QVERIFY(QRect(QPoint(0, 0), image.size()).contains(box));
        const QColor face = qcolour(charged ? design::kKeyFaces[static_cast<std::size_t>(step)] : design::kKeyInactiveFace);
        QCOMPARE(image.pixelColor(box.right() - edge, box.bottom() - edge), face);
        QCOMPARE(image.pixelColor(box.right(), box.bottom() - box.height() / 2), qcolour(design::kKeyEdge));
        // Keys never touch: the background runs between neighbours.
        QCOMPARE(image.pixelColor(box.right() + 1, box.top() + box.height() / 2), qcolour(design::kKeysBackground));

        // Its tool tip where the mouse rests on it.
        const QRect onScreen = map->keyRectInWidget(key);
        QHelpEvent help(QEvent::ToolTip, onScreen.center(), map->mapToGlobal(onScreen.center()));
        QCoreApplication::sendEvent(map, &help);
        // A key that types nothing of a lesson's has none: the event is left
        // to the window, which shows none either.
        QCOMPARE(help.isAccepted(), charged);
        if (charged) {
            QVERIFY2(QToolTip::isVisible(), k.name.data());
            QCOMPARE(QToolTip::text(), tip);
        }
    }
    // The 94 characters a lesson tallies, on 49 keys of the main block (the
    // ろ key among them, for "_").
    QCOMPARE(active, 49);
}

void RecordsWindowTest::arrowKeysReadEveryKeyWithoutAMouse()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* map = window.findChild<KeyMap*>(QStringLiteral("picKeys"));
    // Tab from the choice through the chart to the map: the key missed most.
    // (A key's release goes where the keyboard is by then, as on a desktop.)
    for (int i = 0; i < 2; ++i) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), map);
    QCOMPARE(map->focusedKey(), keyNamed("A"));
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("ミス 60回（A：10回、a：50回）"));
    // Right reaches S, up Q's row (W), and every arrow key reaches a key
    // that types: from A, through the whole main block.
    QTest::keyClick(map, Qt::Key_Right);
    QCOMPARE(map->focusedKey(), keyNamed("S"));
    QCOMPARE(QToolTip::text(), QStringLiteral("ミス 0回"));
    QTest::keyClick(map, Qt::Key_Up);
    QCOMPARE(map->focusedKey(), keyNamed("W"));
    QTest::keyClick(map, Qt::Key_Left);
    QCOMPARE(map->focusedKey(), keyNamed("Q"));
    QCOMPARE(QToolTip::text(), QStringLiteral("ミス 20回（q：20回）"));
    std::set<int> reached{map->focusedKey()};
    for (const Qt::Key arrow : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
        for (int i = 0; i < 15; ++i) {
            QTest::keyClick(map, arrow);
            reached.insert(map->focusedKey());
            QVERIFY(map->keys()[static_cast<std::size_t>(map->focusedKey())].active);
        }
    }
    // Down from Q goes row by row to the space bar, Up back to the digits.
    QVERIFY2(reached.count(keyNamed("Space")) == 1, "Down never reached the space bar");
    QVERIFY2(std::any_of(reached.begin(), reached.end(),
                         [](int key) { return kJisKeys[static_cast<std::size_t>(key)].name.starts_with("Digit"); }),
             "Up never reached the digits");
    // The focused key is framed in the focus colour.
    const QImage image = map->draw(map->devicePixelRatioF());
    const QRect box = KeyMap::keyRect(map->focusedKey(), map->devicePixelRatioF());
    QCOMPARE(image.pixelColor(box.left(), box.top() + box.height() / 2), qcolour(design::kKeyFocus));
}

void RecordsWindowTest::exportWritesEveryRecord()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    frmRecords window(&records, 3);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("成績.csv"));
    bool offered = false;
    auto dialog = whenModalOpens(QStringLiteral("exportDialog"), [&](QWidget* modal) {
        auto* save = qobject_cast<QFileDialog*>(modal);
        offered = save != nullptr && save->acceptMode() == QFileDialog::AcceptSave &&
                  save->windowTitle() == qt(design::kExportTitle) &&
                  save->selectedFiles().value(0).endsWith(qt(design::kExportFileName)) &&
                  save->nameFilters().value(0) == qt(design::kExportFilter);
        save->selectFile(target);
        QMetaObject::invokeMethod(save, "accept");
    });
    window.findChild<QPushButton*>(QStringLiteral("cmdExport"))->click();
    QVERIFY(dialog->done());
    QVERIFY(offered);
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().toStdString(), recordsCsv(knownRecords()));
    // A file that cannot be written is said so, in a box over the window.
    QString error;
    QVERIFY(!window.exportTo(out.filePath(QStringLiteral("no-such-folder/out.csv")), &error));
    QVERIFY(!error.isEmpty());
}

void RecordsWindowTest::enterPressesOnlyAFocusedButtonAndEscCloses()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    {
        frmRecords window(&records, 3);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window) || QTest::qWaitForWindowExposed(&window));
        // Enter on the choice presses nothing: no save dialog (which would
        // have run, and been closed by the watch, inside the key's handling),
        // and the window stays open.
        auto watch = whenModalOpens(QStringLiteral("exportDialog"), [](QWidget* modal) { modal->close(); }, 5000, false);
        QTest::keyClick(window.findChild<QComboBox*>(QStringLiteral("cboMode")), Qt::Key_Return);
        QVERIFY(!watch->done());
        QVERIFY(window.isVisible());
        // Esc closes it, as 閉じる does.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    {
        frmRecords window(&records, 3);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* close = window.findChild<QPushButton*>(QStringLiteral("cmdClose"));
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Return);
        QVERIFY(!window.isVisible());
    }
}

void RecordsWindowTest::openedDuringALessonTheClockGoesOnAndTheNextKeyIsJudged()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    WindowRig rig(std::vector<double>{0.0}, std::chrono::milliseconds(20));
    rig.window->setRecords(&records);
    rig.start(3);
    typeKeys(rig.handle(), QStringLiteral("a"));
    QCOMPARE(rig.lesson().state(), LessonState::Running);
    int atOpen = 0, whileOpen = 0, mode = 0;
    bool closed = false;
    auto shown = whenModalOpens(QStringLiteral("frmRecords"), [&](QWidget* window) {
        mode = qobject_cast<frmRecords*>(window)->view().mode;
        atOpen = rig.lesson().remainTenths();
        (void)QTest::qWaitFor([&] { return rig.lesson().remainTenths() <= atOpen - 3; }, 20000);
        whileOpen = rig.lesson().remainTenths();
        pressKey(window->windowHandle(), Qt::Key_Escape);
        closed = !window->isVisible();
        if (!closed) window->close();
    });
    chooseMenuItem(rig, Qt::Key_G, Qt::Key_R);
    QVERIFY(shown->done());
    QCOMPARE(mode, 3); // the lesson's mode
    QVERIFY2(whileOpen <= atOpen - 3, "the clock stood still while the records window was open");
    QVERIFY(closed);
    QVERIFY(rig.clock()->isActive());
    QCOMPARE(rig.lesson().state(), LessonState::Running);
    // The next key is the lesson's.
    const int typed = rig.lesson().typeCount();
    typeKeys(rig.handle(), QStringLiteral("b"));
    QCOMPARE(rig.lesson().typeCount(), typed + 1);
    QCOMPARE(rig.text("lblTotal"), QString::number(typed + 1));
}

void RecordsWindowTest::aLessonEndingMeanwhileShowsItsResultAfterwards()
{
    RecordsFolder folder;
    PlayerRecords records(folder.path);
    WindowRig rig;
    rig.window->setRecords(&records);
    rig.start(1);
    typeKeys(rig.handle(), QStringLiteral("x"));
    bool resultOverRecords = false;
    auto watch = whenModalOpens(QStringLiteral("frmRecords"), [&](QWidget* window) {
        // The lesson ends while the window is open: its result waits.
        rig.tick(kLessonTenths);
        resultOverRecords = QApplication::activeModalWidget() != window;
        window->close();
    });
    auto result = whenModalOpens(QStringLiteral("frmResult"), [](QWidget* window) { window->close(); });
    chooseMenuItem(rig, Qt::Key_G, Qt::Key_R);
    QVERIFY(watch->done());
    QVERIFY(!resultOverRecords);
    QVERIFY(QTest::qWaitFor([&] { return result->done(); }, 10000));
    settle(records);
    QCOMPARE(stored(folder.path).size(), std::size_t{1});
}

void RecordsWindowTest::openedAfterALessonItShowsThatLesson()
{
    RecordsFolder folder(knownRecords());
    PlayerRecords records(folder.path);
    WindowRig rig;
    rig.window->setRecords(&records);
    rig.start(3);
    playLesson(rig, QStringLiteral("xyz"));
    const int typed = rig.lesson().typeCount();
    QVERIFY(typed >= 3);
    RecordsView view;
    QString listed;
    auto shown = whenModalOpens(QStringLiteral("frmRecords"), [&](QWidget* window) {
        view = qobject_cast<frmRecords*>(window)->view();
        listed = window->findChild<QTreeWidget*>(QStringLiteral("lstLessons"))->topLevelItem(0)->text(1);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    chooseMenuItem(rig, Qt::Key_G, Qt::Key_R);
    QVERIFY(shown->done());
    QCOMPARE(view.mode, 3);
    QCOMPARE(view.summary.lessons, 4);
    QCOMPARE(listed, QString::number(typed)); // the newest row: the lesson just played
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Kept on the disk, with the lesson's counts.
    const std::vector<LessonRecord> all = stored(folder.path);
    QCOMPARE(all.size(), knownRecords().size() + 1);
    QCOMPARE(all.back().typed, typed);
    QCOMPARE(all.back().correct, rig.lesson().correctCount());
    QCOMPARE(all.back().missed, rig.lesson().missCount());
    QCOMPARE(all.back().mode, 3);
    QCOMPARE(all.back().tenths, kLessonTenths);
}

void RecordsWindowTest::anUnwritableFolderLosesTheRecordWithOneNoticeAfterTheResult()
{
    // The records' folder lies under a plain file: no folder can be made
    // there, for root neither.
    QTemporaryDir dir;
    {
        QFile blocker(dir.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const fs::path path = fs::path(dir.filePath(QStringLiteral("data")).toStdString()) / "vorantel" / kRecordsFileName;
    PlayerRecords records(path);
    WindowRig rig;
    rig.window->setRecords(&records);

    QString told;
    bool noticeOverResult = false;
    bool resultClosed = false;
    auto result = whenModalOpens(QStringLiteral("frmResult"), [&](QWidget* window) {
        // The writer has lost the record by now and its word has come;
        // nothing comes over the result.
        settle(records);
        window->close();
        resultClosed = true;
    });
    auto notice = whenModalOpens(QStringLiteral("recordsNotice"), [&](QWidget* box) {
        told = qobject_cast<QMessageBox*>(box)->text();
        noticeOverResult = !resultClosed;
        QTest::keyClick(box, Qt::Key_Return);
    });
    rig.start(1);
    typeKeys(rig.handle(), QStringLiteral("abc"));
    rig.tick(kLessonTenths);
    QVERIFY(result->done());
    QVERIFY(!noticeOverResult);
    QVERIFY(QTest::qWaitFor([&] { return notice->done(); }, 10000));
    StoreOutcome lost;
    lost.recordLost = true;
    QCOMPARE(told, QString::fromStdString(noticeText(lost)));

    // The game goes on; the next lesson's loss is not told again. (Told, it
    // would open as the writer's outcome arrives in settle.)
    auto again = whenModalOpens(QStringLiteral("recordsNotice"), [](QWidget* box) { box->close(); }, 5000, false);
    playLesson(rig, QStringLiteral("de"));
    settle(records);
    QVERIFY(!again->done());
    QVERIFY(!noticeShown());
    QCOMPARE(rig.lesson().state(), LessonState::Over);
    QVERIFY(rig.button("cmdStart")->isEnabled());
}

void RecordsWindowTest::aDamagedFileIsSetAsideAndToldOnce()
{
    RecordsFolder folder;
    fs::create_directories(folder.path.parent_path());
    std::ofstream(folder.path, std::ios::binary) << "somebody else's notes, not records\n";
    PlayerRecords records(folder.path);
    WindowRig rig;
    rig.window->setRecords(&records);
    QString told;
    auto notice = whenModalOpens(QStringLiteral("recordsNotice"), [&](QWidget* box) {
        told = qobject_cast<QMessageBox*>(box)->text();
        box->close();
    });
    rig.start(1);
    playLesson(rig, QStringLiteral("q"));
    QVERIFY(QTest::qWaitFor([&] { return notice->done(); }, 10000));
    QVERIFY2(told.startsWith(QStringLiteral("成績ファイルの場所に、このゲームのものではないファイルがありました。")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("records.dat.broken-")), qPrintable(told));
    // The foreign file is kept beside, and the lesson is in the new file.
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(folder.path.parent_path())) {
        if (entry.path().filename().string().starts_with("records.dat.broken-")) ++asides;
    }
    QCOMPARE(asides, 1);
    QCOMPARE(stored(folder.path).size(), std::size_t{1});
    // A second lesson is kept without a word.
    auto again = whenModalOpens(QStringLiteral("recordsNotice"), [](QWidget* box) { box->close(); }, 5000, false);
    playLesson(rig, QStringLiteral("w"));
    settle(records);
    QVERIFY(!again->done());
    QCOMPARE(stored(folder.path).size(), std::size_t{2});
}

void RecordsWindowTest::aDamagedFileIsToldWhenTheWindowReadsIt()
{
    RecordsFolder folder(knownRecords());
    // A newer version's file (version 2, its header's check right): never
    // read, never written, told.
    {
        std::ifstream in(folder.path, std::ios::binary);
        std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        in.close();
        bytes[8] = 2;
        const std::uint32_t check = crc32(std::span<const std::uint8_t>(bytes.data(), 12));
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(12 + i)] = static_cast<std::uint8_t>(check >> (8 * i));
        std::ofstream out(folder.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    PlayerRecords records(folder.path);
    WindowRig rig;
    rig.window->setRecords(&records);
    QString told;
    int lessons = -1;
    auto notice = whenModalOpens(QStringLiteral("recordsNotice"), [&](QWidget* box) {
        told = qobject_cast<QMessageBox*>(box)->text();
        box->close();
    });
    auto shown = whenModalOpens(QStringLiteral("frmRecords"), [&](QWidget* window) {
        lessons = qobject_cast<frmRecords*>(window)->view().summary.lessons;
        (void)QTest::qWaitFor([&] { return notice->done(); }, 10000);
        window->close();
    });
    chooseMenuItem(rig, Qt::Key_G, Qt::Key_R);
    QVERIFY(shown->done());
    QVERIFY(notice->done());
    QCOMPARE(lessons, 0);
    StoreOutcome newer;
    newer.damage = Damage::NewerVersion;
    QVERIFY2(told.startsWith(QString::fromStdString(noticeText(newer)).left(20)), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("新しい版")), qPrintable(told));
}

VORANTEL_WINDOW_TEST_MAIN(RecordsWindowTest)
#include "RecordsWindowTest.moc"
