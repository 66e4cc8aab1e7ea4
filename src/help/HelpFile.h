// A help file opened for reading: its title, default topic, contents, index
// and pages, each page decoded to UTF-8 by its declared charset.
#pragma once

#include "help/ChmArchive.h"
#include "help/Sitemap.h"
#include "help/TextDecoding.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorantel::help {

// A place inside the help file: an entry name ("/keys.htm") and an anchor.
struct HelpTarget {
    std::string path;
    std::string fragment;
    bool operator==(const HelpTarget&) const = default;
};

// Resolves href, written in the page at basePath, to a place inside the file.
// Links that leave the file (http:, mailto:, javascript:, file:, a path above
// the root) give nothing: the viewer never follows them.
std::optional<HelpTarget> resolveLink(std::string_view basePath, std::string_view href);

class HelpFile {
public:
    // nullptr when bytes are not a help file with at least one page.
    static std::unique_ptr<HelpFile> fromBytes(std::string bytes);

    const std::string& title() const { return title_; }               // UTF-8, may be empty
    const std::string& defaultTopic() const { return defaultTopic_; } // an entry that exists
    std::uint32_t language() const { return language_; }
    const std::vector<SitemapEntry>& contents() const { return contents_; }
    const std::vector<SitemapEntry>& index() const { return index_; }

    // The stored name for path, matching case-insensitively as the format's
    // home platform does; nothing when the file has no such entry.
    std::optional<std::string> entryName(std::string_view path) const;
    std::optional<std::string> bytes(std::string_view path) const;
    // The entry decoded to UTF-8 by the charset it declares, else by the
    // file's language.
    std::optional<std::string> text(std::string_view path) const;
    // Every HTML page in the file.
    std::vector<std::string> pageNames() const;
    const ChmArchive& archive() const { return *archive_; }

private:
    explicit HelpFile(std::unique_ptr<ChmArchive> archive);
    void readSystem();
    std::vector<SitemapEntry> readSitemap(const std::string& name, std::string_view suffix) const;
    std::string chooseDefaultTopic(const std::string& declared) const;

    std::unique_ptr<ChmArchive> archive_;
    std::string title_;
    std::string defaultTopic_;
    std::string contentsFile_;
    std::string indexFile_;
    std::uint32_t language_ = 0x411;
    std::vector<SitemapEntry> contents_;
    std::vector<SitemapEntry> index_;
};

bool isPageName(std::string_view name);

} // namespace vorantel::help
