// Reads the contents (.hhc) and index (.hhk) files of a help file: HTML lists
// of <object type="text/sitemap"> entries, nested by <ul>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorantel::help {

struct SitemapEntry {
    std::string name;  // the title shown in the tree or the keyword list
    std::string local; // the page it opens, as written (may be empty for a heading)
    int depth = 0;     // 0 for the outermost list
};

inline constexpr int kMaxSitemapDepth = 32;

// text is already UTF-8. Entries without a name are dropped.
std::vector<SitemapEntry> parseSitemap(std::string_view text);

} // namespace vorantel::help
