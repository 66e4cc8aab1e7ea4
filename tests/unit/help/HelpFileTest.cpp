// The committed vorantel.chm opens in our reader, opens at its default topic,
// holds exactly its sources byte for byte, and every link, picture and style
// sheet in every page leads to an entry inside it.
#include "help/HelpFile.h"
#include "HelpSources.h"
#include "PageReferences.h"
#include "help/HtmlScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vorantel::help {
namespace {

using testing::committedHelpFile;

// Each test gets its own freshly opened copy of the help file, so no test depends on what another
// has read.
class CommittedHelpFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, which is why the tests use
        // file without checking it for null.
        file = HelpFile::fromBytes(committedHelpFile());
        ASSERT_NE(file, nullptr);
    }
    std::unique_ptr<HelpFile> file;
};

TEST_F(CommittedHelpFile, OpensAtItsDefaultTopicInJapanese)
{
    const auto project = testing::readProject();
    // The project names its topic without a leading slash, while the reader's entry names start
    // with one.
    EXPECT_EQ(file->defaultTopic(), "/" + project.defaultTopic);
    // 0x411 is the Windows language identifier for Japanese. The reader gives it as a number and
    // the project as text, so each is checked in its own form.
    EXPECT_EQ(file->language(), 0x411u);
    EXPECT_EQ(project.language, "0x411");
    EXPECT_EQ(file->title(), "Vorantel ヘルプ");
    const auto page = file->text(file->defaultTopic());
    ASSERT_TRUE(page);
    EXPECT_NE(page->find("Vorantel へようこそ"), std::string::npos);
}

TEST_F(CommittedHelpFile, EveryPageDecodesCleanlyFromCp932)
{
    const auto pages = file->pageNames();
    ASSERT_GE(pages.size(), 5u);
    for (const std::string& name : pages) {
        const auto raw = file->bytes(name);
        ASSERT_TRUE(raw) << name;
        // The charset is looked up in the raw bytes, since it is the page's own declaration that
        // is being tested.
        EXPECT_EQ(declaredCharset(*raw), Charset::Cp932) << name;
        const auto text = file->text(name);
        ASSERT_TRUE(text) << name;
        // EF BF BD is the UTF-8 form of U+FFFD, the replacement character that stands in for bytes
        // a decoder cannot map.
        EXPECT_EQ(text->find("\xEF\xBF\xBD"), std::string::npos) << name << " has bytes that are not CP932";
    }
}

TEST_F(CommittedHelpFile, HoldsExactlyItsSources)
{
    const auto project = testing::readProject();
    const auto expected = testing::expectedEntries(project);
    // The comparison runs both ways: this loop finds sources that are missing or stale in the
    // archive, and the next finds entries that no source accounts for.
    for (const std::string& entry : expected) {
        const auto stored = file->archive().read(entry);
        ASSERT_TRUE(stored) << entry << " is missing: rebuild with the vorantel_help_compile target";
        // The entry is joined to the directory with no separator, so it has to bring its own
        // leading slash.
        EXPECT_EQ(*stored, testing::readFile(VORANTEL_HELP_SOURCE_DIR + entry))
            << entry << " differs from its source: rebuild with the vorantel_help_compile target";
    }
    for (const std::string& name : file->archive().names()) {
        if (testing::isCompilerEntry(name)) continue;
        EXPECT_NE(std::find(expected.begin(), expected.end(), name), expected.end()) << name << " has no source";
    }
}

TEST_F(CommittedHelpFile, ContentsAndIndexLeadToPagesInside)
{
    ASSERT_FALSE(file->contents().empty());
    ASSERT_FALSE(file->index().empty());
    EXPECT_EQ(file->contents().front().name, "Vorantel へようこそ");
    std::set<std::string> pagesInContents;
    // The lists are taken by pointer so that the loop body can tell by address which of them it is
    // in.
    for (const auto* list : {&file->contents(), &file->index()}) {
        for (const SitemapEntry& entry : *list) {
            // Sitemap entries belong to no page, so their targets are resolved from the root.
            const auto target = resolveLink("/", entry.local);
            ASSERT_TRUE(target) << entry.name;
            ASSERT_TRUE(file->entryName(target->path)) << entry.name << " -> " << entry.local;
            // Only the contents count here: a page reachable through the index alone still fails
            // below. The fragment is left out, so an entry for a place within a page counts for
            // that page. The path is kept as resolved and must match the name in pageNames()
            // exactly.
            if (list == &file->contents()) pagesInContents.insert(target->path);
        }
    }
    for (const std::string& page : file->pageNames()) {
        EXPECT_TRUE(pagesInContents.count(page)) << page << " is not in the contents";
    }
}

TEST_F(CommittedHelpFile, EveryLinkPictureAndStyleLeadsInside)
{
    std::size_t links = 0;
    std::size_t pictures = 0;
    for (const std::string& page : file->pageNames()) {
        const auto html = file->text(page);
        ASSERT_TRUE(html);
        const PageReferences refs = pageReferences(*html);
        for (const std::string& href : refs.links) {
            // The page itself is the base, so a relative link is followed from that page's folder
            // and a bare fragment stays on the page.
            const auto target = resolveLink(page, href);
            ASSERT_TRUE(target) << page << ": " << href << " leaves the file";
            const auto name = file->entryName(target->path);
            ASSERT_TRUE(name) << page << ": " << href << " leads nowhere";
            if (!target->fragment.empty()) {
                // Anchors are read from the target page, not the linking one. value_or avoids
                // dereferencing an empty result if that page has no text.
                const auto anchors = pageReferences(file->text(*name).value_or("")).anchors;
                EXPECT_NE(std::find(anchors.begin(), anchors.end(), target->fragment), anchors.end())
                    << page << ": " << href << " names a missing anchor";
            }
            ++links;
        }
        for (const auto* list : {&refs.pictures, &refs.styles}) {
            for (const std::string& src : *list) {
                const auto target = resolveLink(page, src);
                ASSERT_TRUE(target) << page << ": " << src;
                const auto data = file->bytes(target->path);
                ASSERT_TRUE(data) << page << ": " << src << " is not in the file";
                EXPECT_FALSE(data->empty()) << src;
                // Style sheets go through the same checks but are not counted as pictures.
                pictures += list == &refs.pictures ? 1 : 0;
            }
        }
    }
    // These floors keep the test from passing when the scan finds nothing, since the loops above
    // would then have nothing to check.
    EXPECT_GE(links, 10u);
    EXPECT_GE(pictures, 1u);
}

} // namespace
} // namespace vorantel::help
