// The help window shows the built vorantel.chm beside the main window without
// blocking it: it opens at the default topic, every link and picture of every
// page loads from inside the file, links are followed, and nothing outside
// the file (web, local files) is ever fetched or opened.
#include "qt/HelpWindow.h"
#include "qt/HelpBrowser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vorantel {
namespace {

// The build must define this macro as a string literal holding the path, because QStringLiteral
// works on literals alone and the path is fixed when the test is compiled.
const QString kBuiltHelpFile = QStringLiteral(VORANTEL_BUILT_HELP_FILE);

// The href stays as the page wrote it, often relative, so it has to be resolved against the page
// before it can be looked up.
struct Reference {
    QString href;
    bool picture;
};

// Links and pictures as the browser's document holds them after layout.
std::vector<Reference> documentReferences(const QTextDocument& document)
{
    std::vector<Reference> references;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of characters sharing one format, so a link with mixed
            // formatting gives several references to the same href.
            const QTextCharFormat format = it.fragment().charFormat();
            // Pictures are tested first, so a picture inside a link is recorded once, as a
            // picture. Anchors with an empty href are jump targets within the page and are left
            // out.
            if (format.isImageFormat())
                references.push_back({format.toImageFormat().name(), true});
            else if (format.isAnchor() && !format.anchorHref().isEmpty())
                references.push_back({format.anchorHref(), false});
        }
    }
    return references;
}

// Clicks the first link to href where the browser draws it.
bool clickLink(HelpBrowser* browser, const QString& href)
{
    const QTextDocument* document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // The comparison is with the href as written in the page: "lesson.htm" matches, its
            // resolved address would not.
            if (it.fragment().charFormat().anchorHref() != href) continue;
            QTextCursor cursor(browser->document());
            // One position past the start puts the cursor inside the link. At the start itself it
            // would stand on the link's left edge, where a click can land on the text before it.
            cursor.setPosition(it.fragment().position() + 1);
            browser->setTextCursor(cursor);
            // Scrolling must come before the click: cursorRect gives viewport coordinates, and a
            // link outside the visible part could not be hit.
            browser->ensureCursorVisible();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(cursor).center());
            return true;
        }
    }
    // False means no such link was found. True says only that a click was sent, so callers check
    // for themselves what it did.
    return false;
}

// Stands in for the desktop's web browser, mail program and file manager.
class DesktopCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the name "open" through the meta-object system, so that method has
    // to stay a slot taking a QUrl.
    DesktopCatcher()
    {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // URL handlers hold for the whole process. Without this, later tests in the same program would
    // have addresses routed to a destroyed object.
    ~DesktopCatcher() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Each test gets its own owner and a help window freshly opened on the built file, so history,
// filter text and current page never carry over from one test to another.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(400, 300);
        owner.show();
        window = new HelpWindow(&owner);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // window and its help file without checking again.
        ASSERT_TRUE(window->openFile(kBuiltHelpFile)) << kBuiltHelpFile.toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The window is a child of owner, but deleting it first is fine: a destroyed child takes
    // itself off its parent's list, so owner does not delete it again.
    void TearDown() override { delete window; }

    QWidget owner;
    HelpWindow* window = nullptr;
};

TEST_F(HelpWindowTest, OpensAtTheDefaultTopicBesideItsOwnerWithoutBlockingIt)
{
    // Having a parent does not make it an embedded widget: it must be a top-level window that
    // still belongs to its owner.
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vorantel ヘルプ"));
    EXPECT_EQ(window->browser()->currentPath(), QStringLiteral("/index.htm"));
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("Vorantel へようこそ")));
    EXPECT_TRUE(window->message().isEmpty());

    const auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("helpContents"));
    ASSERT_NE(contents, nullptr);
    // Stops here on an empty tree, for which topLevelItem(0) would return null.
    ASSERT_GE(contents->topLevelItemCount(), 1);
    EXPECT_EQ(contents->topLevelItem(0)->text(0), QStringLiteral("Vorantel へようこそ"));
    EXPECT_GE(contents->topLevelItem(0)->childCount(), 5);
}

TEST_F(HelpWindowTest, EveryLinkAndPictureOfEveryPageLoadsFromTheFile)
{
    const help::HelpFile* file = window->helpFile();
    int links = 0;
    int pictures = 0;
    for (const std::string& page : file->pageNames()) {
        HelpBrowser* browser = window->browser();
        ASSERT_TRUE(browser->showTarget({page, ""})) << page;
        // Makes sure the browser really moved on; otherwise the links of the previous page would
        // be checked again under this page's name.
        ASSERT_EQ(browser->currentPath().toStdString(), page);
        EXPECT_FALSE(browser->toPlainText().isEmpty()) << page;
        for (const Reference& reference : documentReferences(*browser->document())) {
            // Resolves the link as a click would: "lesson.htm" on /index.htm leads to /lesson.htm.
            const QUrl url = browser->source().resolved(QUrl(reference.href));
            const auto target = helpTargetOf(url, browser->currentPath());
            ASSERT_TRUE(target) << page << ": " << reference.href.toStdString();
            ASSERT_TRUE(file->entryName(target->path)) << page << ": " << reference.href.toStdString();
            if (reference.picture) {
                const QVariant data = browser->loadResource(QTextDocument::ImageResource, QUrl(reference.href));
                // Decoding the bytes shows that they are a usable picture, which a check for
                // non-empty data would not.
                EXPECT_FALSE(QImage::fromData(data.toByteArray()).isNull()) << reference.href.toStdString();
                ++pictures;
            } else {
                ++links;
            }
        }
    }
    // These floors, summed over all pages, keep the test from passing because the loops found
    // nothing to check.
    EXPECT_GE(links, 10);
    EXPECT_GE(pictures, 1);
}

TEST_F(HelpWindowTest, ClickingALinkOpensItsPageAndBackReturns)
{
    HelpBrowser* browser = window->browser();
    ASSERT_TRUE(clickLink(browser, QStringLiteral("lesson.htm")));
    EXPECT_EQ(browser->currentPath(), QStringLiteral("/lesson.htm"));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("時計は最初のキーから")));
    const auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("helpContents"));
    // The contents tree has to follow the browser: a link clicked in the page also selects the
    // matching entry.
    ASSERT_NE(contents->currentItem(), nullptr);
    EXPECT_EQ(contents->currentItem()->text(0), QStringLiteral("レッスンの進み方"));

    browser->backward();
    EXPECT_EQ(browser->currentPath(), QStringLiteral("/index.htm"));
}

TEST_F(HelpWindowTest, TheIndexFiltersByKeywordAndOpensTheEntry)
{
    auto* index = window->findChild<QListWidget*>(QStringLiteral("helpIndex"));
    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("helpIndexFilter"));
    ASSERT_TRUE(index && filter);
    // There is one row for each index entry. Filtering hides rows and removes none, so matches are
    // counted by isHidden() and not by count().
    ASSERT_EQ(static_cast<std::size_t>(index->count()), window->helpFile()->index().size());
    filter->setText(QStringLiteral("速さ"));
    QListWidgetItem* shown = nullptr;
    int visible = 0;
    for (int row = 0; row < index->count(); ++row) {
        if (!index->item(row)->isHidden()) {
            shown = index->item(row);
            ++visible;
        }
    }
    // Exactly one visible row also guarantees that shown is not null below.
    ASSERT_EQ(visible, 1);
    EXPECT_EQ(shown->text(), QStringLiteral("速さ"));
    // Qt signals are public, so emitting one here stands for activating the row with mouse or
    // keyboard.
    emit index->itemActivated(shown);
    EXPECT_EQ(window->browser()->currentPath(), QStringLiteral("/lesson.htm"));
    EXPECT_EQ(window->browser()->source().fragment(), QStringLiteral("speed"));
}

TEST_F(HelpWindowTest, LinksOutOfTheFileAreNotFollowed)
{
    HelpBrowser* browser = window->browser();
    // A good link goes first to prove that the signal is connected. Without that, the checks for
    // an unchanged page would pass even if clicks did nothing at all.
    emit browser->anchorClicked(browser->source().resolved(QUrl(QStringLiteral("keys.htm#esc"))));
    ASSERT_EQ(browser->currentPath(), QStringLiteral("/keys.htm"));
    for (const char* outside : {"https://example.com/", "mailto:someone@example.com", "file:///etc/hostname",
                                "javascript:alert(1)", "vorantel-help:/no-such-page.htm"}) {
        emit browser->anchorClicked(QUrl(QString::fromLatin1(outside)));
        EXPECT_EQ(browser->currentPath(), QStringLiteral("/keys.htm")) << outside;
    }
}

TEST_F(HelpWindowTest, ClickedLinksToTheOutsideOpenNothing)
{
    DesktopCatcher desktop;
    HelpBrowser* browser = window->browser();
    browser->setHtml(
        QStringLiteral("<p><a href=\"https://example.com/\">web</a> <a href=\"mailto:a@example.com\">mail</a> "
                       "<a href=\"file:///etc/hostname\">file</a></p>"));
    for (const char* href : {"https://example.com/", "mailto:a@example.com", "file:///etc/hostname"}) {
        // Each click must really have been sent, or the empty list below would prove nothing.
        ASSERT_TRUE(clickLink(browser, QString::fromLatin1(href))) << href;
    }
    QCoreApplication::processEvents();
    // GoogleTest evaluates the streamed message only on failure, so front() is never called on an
    // empty list.
    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.front().toString().toStdString();
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("web")));
}

TEST_F(HelpWindowTest, NothingOutsideTheFileIsLoaded)
{
    HelpBrowser* browser = window->browser();
    const QUrl localPicture = QUrl::fromLocalFile(QStringLiteral(VORANTEL_HELP_SOURCE_DIR "/images/keyboard.png"));
    // The picture must exist on disk, so that an empty answer means it was refused and not that it
    // was missing.
    ASSERT_TRUE(QFile::exists(localPicture.toLocalFile()));
    EXPECT_TRUE(browser->loadResource(QTextDocument::ImageResource, localPicture).toByteArray().isEmpty());
    EXPECT_TRUE(browser->loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("http://127.0.0.1/")))
                    .toString()
                    .isEmpty());

    // A page pointing at a local picture: the document must not fall back to
    // reading it from disk.
    browser->setHtml(QStringLiteral("<p><img src=\"%1\"></p>").arg(localPicture.toString()));
    const QVariant resource = browser->document()->resource(QTextDocument::ImageResource, localPicture);
    EXPECT_TRUE(QImage::fromData(resource.toByteArray()).isNull());
    // A QImage or QPixmap in the variant gives an empty byte array, so the check above would miss
    // a picture that had already been decoded. The type checks catch that case.
    EXPECT_NE(resource.userType(), QMetaType::QImage);
    EXPECT_NE(resource.userType(), QMetaType::QPixmap);
}

} // namespace
} // namespace vorantel

#include "HelpWindowTest.moc"
