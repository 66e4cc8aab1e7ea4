/*
 * Sorts the references of a page by kind in one pass over its tags, keeping them in page order and
 * with duplicates.
 */
#include "PageReferences.h"

#include "help/HtmlScan.h"

#include <algorithm>
#include <cctype>

namespace vorantel::help {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator form gives false for unequal lengths. The casts matter because tolower
    // takes no negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

PageReferences pageReferences(std::string_view html)
{
    PageReferences references;
    for (const Tag& tag : scanTags(html)) {
        // Taken from a tag of whatever name, before the name is looked at, so <a id="x" name="x">
        // lists "x" twice.
        if (auto id = tag.attribute("id")) references.anchors.push_back(*id);
        if (tag.name == "a" || tag.name == "area") {
            if (auto href = tag.attribute("href")) references.links.push_back(*href);
            if (tag.name == "a") {
                if (auto name = tag.attribute("name")) references.anchors.push_back(*name);
            }
        } else if (tag.name == "img") {
            if (auto src = tag.attribute("src")) references.pictures.push_back(*src);
        } else if (tag.name == "link") {
            const auto rel = tag.attribute("rel");
            const auto href = tag.attribute("href");
            if (rel && href && equalsIgnoringCase(*rel, "stylesheet")) references.styles.push_back(*href);
        }
    }
    return references;
}

} // namespace vorantel::help
