/*
 * Builds the flat entry list of a contents or index file from its tags. parseSitemap walks the
 * output of scanTags once, counting open lists for the depth and collecting params into one
 * pending entry until its object closes.
 */
#include "help/Sitemap.h"

#include "help/HtmlScan.h"
#include "help/TextDecoding.h"

#include <algorithm>
#include <optional>

namespace vorantel::help {
namespace {

bool equalsCaseless(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace

std::vector<SitemapEntry> parseSitemap(std::string_view text)
{
    std::vector<SitemapEntry> entries;
    int lists = 0;
    // Empty while no sitemap object is being read, so params met then are ignored. An entry whose
    // object never closes is not added.
    std::optional<SitemapEntry> open;
    for (const Tag& tag : scanTags(text)) {
        if (tag.name == "ul") {
            ++lists;
        } else if (tag.name == "/ul") {
            // A stray end tag must not push the count below zero, or later entries would come out
            // too shallow.
            lists = std::max(0, lists - 1);
        } else if (tag.name == "object") {
            const auto type = tag.attribute("type");
            if (type && equalsCaseless(*type, "text/sitemap")) {
                open = SitemapEntry{};
                // The first list gives depth 0 and the third gives 2. An object outside a list
                // would give -1 and is raised to 0.
                open->depth = std::clamp(lists - 1, 0, kMaxSitemapDepth);
            }
        } else if (tag.name == "param" && open) {
            const auto name = tag.attribute("name");
            const auto value = tag.attribute("value");
            if (!name || !value) continue;
            // An index entry may list several pages; the first one is opened.
            if (equalsCaseless(*name, "name") && open->name.empty())
                open->name = *value;
            else if (equalsCaseless(*name, "local") && open->local.empty())
                open->local = *value;
        } else if (tag.name == "/object" && open) {
            if (!open->name.empty()) entries.push_back(std::move(*open));
            open.reset();
        }
    }
    return entries;
}

} // namespace vorantel::help
