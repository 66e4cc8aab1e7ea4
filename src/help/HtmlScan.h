// A small tag scanner for help pages and their contents files: enough to
// find links, pictures, anchors and sitemap entries, never to render.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorantel::help {

struct Tag {
    std::string name; // lower case; an end tag starts with '/'
    std::vector<std::pair<std::string, std::string>> attributes; // names lower case, values unescaped
    std::optional<std::string> attribute(std::string_view name) const;
};

// Caps the work a hostile page can cause.
inline constexpr std::size_t kMaxTags = 20000;

// Tags in document order; comments, <!...> and <?...> are skipped, as is
// everything inside <script> and <style>.
std::vector<Tag> scanTags(std::string_view html);
// Replaces &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references.
std::string unescapeEntities(std::string_view text);

// What a page points at, as written in it.
struct PageReferences {
    std::vector<std::string> links;    // <a href>, <area href>
    std::vector<std::string> pictures; // <img src>
    std::vector<std::string> anchors;  // <a name>, any id
    std::vector<std::string> styles;   // <link rel="stylesheet" href>
};
PageReferences pageReferences(std::string_view html);

} // namespace vorantel::help
