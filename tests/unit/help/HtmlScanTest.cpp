// The tag scanner finds links, pictures, anchors and sitemap entries the way
// a browser would read them, and never mistakes script or comment text for
// markup.
#include "help/HtmlScan.h"
#include "PageReferences.h"
#include "help/Sitemap.h"

#include <gtest/gtest.h>

namespace vorantel::help {
namespace {

using Strings = std::vector<std::string>;

// The sample mixes upper and lower case, double, single and missing quotes, and a '>' inside a
// quoted title that must not end the tag. Anchors come from both id and name.
TEST(HtmlScan, FindsLinksPicturesAnchorsAndStyles)
{
    const auto refs = pageReferences(R"(<html><head><link rel="StyleSheet" href="style.css"></head>
<body><h2 id="top"><A NAME="clock">Clock</A></h2>
<a href='lesson.htm#speed' title="a > b">speed</a> <img src=images/keyboard.png alt="x">
<area href="keys.htm"></body></html>)");
    // An area's href counts as a link, but the href of the link element goes to styles.
    EXPECT_EQ(refs.links, (Strings{"lesson.htm#speed", "keys.htm"}));
    EXPECT_EQ(refs.pictures, (Strings{"images/keyboard.png"}));
    EXPECT_EQ(refs.anchors, (Strings{"top", "clock"}));
    EXPECT_EQ(refs.styles, (Strings{"style.css"}));
}

TEST(HtmlScan, IgnoresCommentsAndScriptText)
{
    const auto refs = pageReferences(R"(<!-- <a href="hidden.htm"> -->
<script>document.write('<a href="script.htm">')</script><SCRIPT src="x.js"></SCRIPT>
<style>a { content: "<a href='style.htm'>" }</style><a href="real.htm">r</a>)");
    // Finding real.htm also shows that scanning resumes after each comment, script and style block
    // has closed.
    EXPECT_EQ(refs.links, (Strings{"real.htm"}));
}

TEST(HtmlScan, UnescapesAttributeValues)
{
    const auto tags = scanTags(R"(<param value="A&amp;B &lt;&#x65E5;&#26412;&gt; &bogus; &#0;">)");
    ASSERT_EQ(tags.size(), 1u);
    // Hexadecimal 65E5 is 日 and decimal 26412 (hexadecimal 672C) is 本. An unknown name stays as
    // written, and code 0 becomes U+FFFD.
    EXPECT_EQ(tags[0].attribute("value"), "A&B <日本> &bogus; \xEF\xBF\xBD");
}

// An entity is read only when its ';' follows within the longest name read
// (nine characters); every other '&' stands as it is, however many there are.
TEST(HtmlScan, ReadsEntitiesOnlyUpToTheLongestName)
{
    // Between '&' and ';' both names have nine characters, and both mean U+10FFFF, the highest
    // code point. One more leading zero makes ten, and the next line expects that text untouched.
    EXPECT_EQ(unescapeEntities("&#x010FFFF;&#01114111;"), "\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF");
    EXPECT_EQ(unescapeEntities("&#x0010FFFF;&#001114111;"), "&#x0010FFFF;&#001114111;");
    EXPECT_EQ(unescapeEntities("&&amp;&"), "&&&");
    // About a million ampersands precede the only ';'. A reader that searched ahead to it from
    // every '&' would take quadratic time.
    const std::string ampersands(1u << 20, '&');
    const auto tags = scanTags("<param value=\"" + ampersands + "&amp;\">");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].attribute("value"), ampersands + "&");
}

TEST(HtmlScan, StopsAtAnUnclosedTag)
{
    // The quote is closed but no '>' follows, so the unfinished tag gives no link.
    EXPECT_TRUE(pageReferences(R"(<a href="x.htm")").links.empty());
    // The two tags are the opening and closing p; a '<' followed by a space is plain text.
    EXPECT_EQ(scanTags("<p>a < b</p>").size(), 2u);
}

TEST(Sitemap, ReadsNestedEntriesWithTheirDepth)
{
    const auto entries = parseSitemap(R"(<ul>
<li><object type="text/sitemap"><param name="Name" value="Top"><param name="Local" value="index.htm"></object>
<ul><li><OBJECT type="text/sitemap"><PARAM NAME="name" VALUE="Child &amp; more"><param name="Local" value="a.htm#x"></OBJECT>
<ul><li><object type="text/sitemap"><param name="Name" value="Grandchild"></object></ul></ul>
<li><object type="text/sitemap"><param name="Local" value="nameless.htm"></object>
<li><object type="text/site properties"><param name="Name" value="not an entry"></object>
<li><object type="text/sitemap"><param name="Name" value="Second"><param name="Local" value="b.htm"><param name="Local" value="c.htm"></object>
</ul>)");
    // Six objects yield four entries: the one without a name and the one of another type are
    // dropped.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "Top");
    EXPECT_EQ(entries[0].local, "index.htm");
    EXPECT_EQ(entries[0].depth, 0);
    EXPECT_EQ(entries[1].name, "Child & more");
    EXPECT_EQ(entries[1].local, "a.htm#x");
    EXPECT_EQ(entries[1].depth, 1);
    EXPECT_EQ(entries[2].name, "Grandchild");
    // An entry needs a name but not a target, so a heading without a page is kept.
    EXPECT_EQ(entries[2].local, "");
    EXPECT_EQ(entries[2].depth, 2);
    EXPECT_EQ(entries[3].name, "Second");
    // When Local is given twice, the first value wins.
    EXPECT_EQ(entries[3].local, "b.htm");
    // Two lists have closed since Grandchild at depth 2, which brings the depth back to 0.
    EXPECT_EQ(entries[3].depth, 0);
}

} // namespace
} // namespace vorantel::help
