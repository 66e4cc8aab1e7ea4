/*
 * Builds the help window and ties its lists, buttons and page browser to one open help file.
 * openFile loads the file, hands a bare pointer to the browser, fills both lists and opens the
 * default topic; if loading fails, a message takes the splitter's place. List entries and the home
 * button go through openEntry to the browser, whose sourceChanged comes back to markCurrentPage to
 * select the page in the contents. The window owns the file, so the browser's pointer has to be
 * cleared before the file is replaced or destroyed.
 */
#include "HelpWindow.h"

#include "HelpBrowser.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

#include <vector>

namespace vorantel {
namespace {

// Both lists keep an entry's link, as the help file gives it, under this role.
constexpr int kLocalRole = Qt::UserRole;
const char* const kDefaultTitle = "Vorantel ヘルプ";

} // namespace

HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    // Closing deletes the window, so a plain pointer to it kept elsewhere dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(QString::fromUtf8(kDefaultTitle));
    resize(780, 540);

    // Widgets made without a parent here are adopted by the layouts, tabs and splitter, and so
    // belong to the window.
    auto* back = new QPushButton(QStringLiteral("戻る"));
    auto* forward = new QPushButton(QStringLiteral("進む"));
    auto* home = new QPushButton(QStringLiteral("ホーム"));
    back->setObjectName(QStringLiteral("helpBack"));
    forward->setObjectName(QStringLiteral("helpForward"));
    home->setObjectName(QStringLiteral("helpHome"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(home);
    buttons->addStretch();

    contents_ = new QTreeWidget;
    contents_->setObjectName(QStringLiteral("helpContents"));
    contents_->setHeaderHidden(true);
    indexFilter_ = new QLineEdit;
    indexFilter_->setObjectName(QStringLiteral("helpIndexFilter"));
    indexFilter_->setPlaceholderText(QStringLiteral("キーワードを入力"));
    index_ = new QListWidget;
    index_->setObjectName(QStringLiteral("helpIndex"));
    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(index_);
    auto* tabs = new QTabWidget;
    tabs->addTab(contents_, QStringLiteral("目次"));
    tabs->addTab(indexPage, QStringLiteral("索引"));

    browser_ = new HelpBrowser;
    browser_->setObjectName(QStringLiteral("helpPage"));
    splitter_ = new QSplitter;
    splitter_->addWidget(tabs);
    splitter_->addWidget(browser_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({220, 560});

    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("helpMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter_, 1);
    layout->addWidget(message_, 1);

    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(home, &QPushButton::clicked, this, [this] {
        if (file_) openEntry(file_->defaultTopic());
    });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { openEntry(item->data(0, kLocalRole).toString().toStdString()); });
    // Activation covers opening an entry from the keyboard, which sends no click.
    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { openEntry(item->data(0, kLocalRole).toString().toStdString()); });
    connect(index_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openEntry(item->data(kLocalRole).toString().toStdString()); });
    connect(index_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openEntry(item->data(kLocalRole).toString().toStdString()); });
    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::markCurrentPage);
    back->setEnabled(false);
    forward->setEnabled(false);
}

// Members are destroyed before QWidget deletes its children, so the browser outlives file_.
HelpWindow::~HelpWindow()
{
    // The browser still points at the file; let it go first.
    browser_->setHelpFile(nullptr);
}

bool HelpWindow::openFile(const QString& path)
{
    // Done before the reset, so the browser never holds a pointer to a freed file. On failure
    // file_ stays null and isOpen is false.
    browser_->setHelpFile(nullptr);
    file_.reset();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        showFailure(QStringLiteral("ヘルプファイル (vorantel.chm) が見つかりません。"));
        return false;
    }
    QFile device(path);
    std::unique_ptr<help::HelpFile> file;
    // The size is checked before the read, so an oversized file is never loaded into memory.
    if (info.size() <= static_cast<qint64>(help::ChmArchive::kMaxArchiveBytes) && device.open(QIODevice::ReadOnly)) {
        file = help::HelpFile::fromBytes(device.readAll().toStdString());
    }
    if (!file) {
        showFailure(QStringLiteral("ヘルプファイル (vorantel.chm) を読み込めません。"));
        return false;
    }
    file_ = std::move(file);
    message_->hide();
    message_->clear();
    splitter_->show();
    if (!file_->title().empty()) setWindowTitle(QString::fromStdString(file_->title()));
    // The browser's file and the contents must both be in place before openEntry: showTarget
    // refuses without a file, and markCurrentPage looks for the page among the contents items.
    browser_->setHelpFile(file_.get());
    fillContents();
    fillIndex();
    openEntry(file_->defaultTopic());
    return true;
}

QString HelpWindow::message() const
{
    // isHidden tells of the label alone, so the text is found even while the window itself is not
    // on show.
    return message_->isHidden() ? QString() : message_->text();
}

void HelpWindow::showFailure(const QString& text)
{
    setWindowTitle(QString::fromUtf8(kDefaultTitle));
    contents_->clear();
    index_->clear();
    splitter_->hide();
    message_->setText(text);
    message_->show();
}

void HelpWindow::fillContents()
{
    contents_->clear();
    // parents[n] is the open item at depth n. Depths 0, 1, 3 are taken as 0, 1, 2: the third entry
    // hangs under the second. A following depth 1 cuts the list to one item and hangs under the
    // first.
    std::vector<QTreeWidgetItem*> parents;
    for (const help::SitemapEntry& entry : file_->contents()) {
        // A depth that jumps by more than one hangs under the deepest open item.
        const auto depth = std::min(static_cast<std::size_t>(entry.depth), parents.size());
        parents.resize(depth);
        auto* item = parents.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromStdString(entry.name));
        item->setData(0, kLocalRole, QString::fromStdString(entry.local));
        parents.push_back(item);
    }
    contents_->expandAll();
}

void HelpWindow::fillIndex()
{
    index_->clear();
    for (const help::SitemapEntry& entry : file_->index()) {
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), index_);
        item->setData(kLocalRole, QString::fromStdString(entry.local));
    }
}

void HelpWindow::openEntry(const std::string& local)
{
    if (!file_ || local.empty()) return;
    // Links are resolved from the root of the file, whatever page is on show; one that leads
    // nowhere leaves the page as it is.
    if (const auto target = help::resolveLink("/", local)) browser_->showTarget(*target);
}

void HelpWindow::markCurrentPage(const QUrl& source)
{
    // The browser's history moves on only after it reports the new source.
    const QString current = source.path();
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        const auto target = help::resolveLink("/", (*it)->data(0, kLocalRole).toString().toStdString());
        // Both sides come from entryName, as showTarget builds the URL from it. Fragments are not
        // compared, so of several entries for one page the first is marked; with no match the old
        // mark stays.
        if (target && file_ && file_->entryName(target->path).value_or(std::string()) == current.toStdString()) {
            const QSignalBlocker blocker(contents_);
            contents_->setCurrentItem(*it);
            return;
        }
    }
}

void HelpWindow::filterIndex(const QString& text)
{
    // Items are hidden, not removed, so an empty filter brings them all back.
    for (int row = 0; row < index_->count(); ++row) {
        QListWidgetItem* item = index_->item(row);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

} // namespace vorantel
