// A link inside a help page leads to a place inside the help file or nowhere:
// nothing that leaves the file (web, mail, scripts, local files, paths above
// the root) is ever resolved.
#include "help/HelpFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vorantel::help {
namespace {

// One row of the table: expected holds the place a link leads to from base, or nullopt when the
// link must be refused.
struct LinkCase {
    const char* base;
    const char* href;
    std::optional<HelpTarget> expected;
};

// Googletest finds this function by argument-dependent lookup and uses it to show a row as base
// and href instead of raw bytes.
void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.base << " + " << c.href;
}

class LinkResolution : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkResolution, ResolvesInsideTheFileOrNotAtAll)
{
    const LinkCase& c = GetParam();
    // Both sides are optionals, so a refused link matches only a row that expects nullopt.
    EXPECT_EQ(resolveLink(c.base, c.href), c.expected) << c.base << " + " << c.href;
}

HelpTarget at(const char* path, const char* fragment = "")
{
    return HelpTarget{path, fragment};
}

// A relative link replaces the last part of its base: from /sub/page.htm, "../index.htm" starts in
// /sub/, goes up one level and gives /index.htm. Going above the root is refused, not cut short at
// the root. Outer spaces are trimmed, backslashes act as slashes, a query is dropped, and %20 is
// decoded in path and fragment alike. The two help-file prefixes are accepted only with a "::" and
// a path after it; other schemes are refused in either case of letters. An empty link leads
// nowhere, though "#top" stays on its page.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkResolution,
    ::testing::Values(LinkCase{"/index.htm", "lesson.htm", at("/lesson.htm")},
                      LinkCase{"/index.htm", "lesson.htm#clock", at("/lesson.htm", "clock")},
                      LinkCase{"/index.htm", "#top", at("/index.htm", "top")},
                      LinkCase{"/index.htm", "  keys.htm  ", at("/keys.htm")},
                      LinkCase{"/sub/page.htm", "other.htm", at("/sub/other.htm")},
                      LinkCase{"/sub/page.htm", "../index.htm", at("/index.htm")},
                      LinkCase{"/sub/page.htm", "./a/./b.htm", at("/sub/a/b.htm")},
                      LinkCase{"/sub/page.htm", "/images/keyboard.png", at("/images/keyboard.png")},
                      LinkCase{"/sub/page.htm", "..\\images\\keyboard.png", at("/images/keyboard.png")},
                      LinkCase{"/index.htm", "my%20page.htm?x=1#a%20b", at("/my page.htm", "a b")},
                      LinkCase{"/index.htm", "ms-its:vorantel.chm::/keys.htm#esc", at("/keys.htm", "esc")},
                      LinkCase{"/index.htm", "mk:@MSITStore:vorantel.chm::/modes.htm", at("/modes.htm")},
                      LinkCase{"/index.htm", "../../etc/passwd", std::nullopt},
                      LinkCase{"/index.htm", "http://example.com/", std::nullopt},
                      LinkCase{"/index.htm", "HTTPS://example.com/x.htm", std::nullopt},
                      LinkCase{"/index.htm", "mailto:someone@example.com", std::nullopt},
                      LinkCase{"/index.htm", "javascript:alert(1)", std::nullopt},
                      LinkCase{"/index.htm", "file:///etc/passwd", std::nullopt},
                      LinkCase{"/index.htm", "ms-its:vorantel.chm", std::nullopt},
                      LinkCase{"/index.htm", "", std::nullopt}));

} // namespace
} // namespace vorantel::help
