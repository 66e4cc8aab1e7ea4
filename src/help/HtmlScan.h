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
    std::string name;                                            // lower case; an end tag starts with '/'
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

} // namespace vorantel::help
