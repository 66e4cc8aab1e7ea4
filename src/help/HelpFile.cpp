/*
 * Turns the bytes of a help archive into topics a viewer can browse, and resolves the links
 * written in its pages. HelpFile::fromBytes opens the archive; the constructor then reads the
 * system entry, which settles language and start page, before it parses contents and index. Page
 * lookups run from text to bytes to entryName, so a path need not match the stored ASCII case.
 * resolveLink works on strings alone and does not check that its target exists; entryName answers
 * that.
 */
#include "help/HelpFile.h"
#include "help/TextDecoding.h"

#include <algorithm>
#include <cctype>

namespace vorantel::help {
namespace {

// suffix must be lower case, since only the end of text is lowered: ".HTM" then matches ".htm".
// The size test comes first because the substr offset would wrap for a shorter text.
bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && asciiLowered(text.substr(text.size() - suffix.size())) == suffix;
}

std::string trimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '%' with two hex digits after it is decoded, so "100%" and "%zz" stay as written
        // and stoi gets nothing it could throw on. "%41" gives 0x41, 'A', and i moves past both
        // digits. Output is not decoded again: "%2541" ends as "%41".
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Joins path to the folder of base and folds "." and ".."; nothing when the
// path climbs above the root.
std::optional<std::string> normalised(std::string_view base, std::string_view path)
{
    std::string joined;
    if (!path.empty() && path.front() == '/') {
        joined = std::string(path);
    } else {
        // With base "/a/b.htm" the folder is "/a/", so "../c.htm" joins to "/a/../c.htm" and folds
        // to "/c.htm".
        const std::size_t slash = base.rfind('/');
        joined = std::string(slash == std::string_view::npos ? std::string_view("/") : base.substr(0, slash + 1));
        joined += path;
    }
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= joined.size()) {
        std::size_t next = joined.find('/', at);
        if (next == std::string::npos) next = joined.size();
        const std::string part = joined.substr(at, next - at);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            // Empty parts come from the leading slash and from doubled ones, and are dropped:
            // "/a//b" becomes "/a/b".
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? std::string("/") : out;
}

// The caller makes sure that at + width lies within data and that width is at most 4. Bytes 11 04
// (hex) give 0x0411. The cast through unsigned char keeps a byte of 0x80 or more from spreading
// its sign over the higher bits.
std::uint32_t littleEndian(std::string_view data, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    }
    return value;
}

// Cuts at the first zero byte; without one, find gives npos and the whole record is kept.
std::string cString(std::string_view data)
{
    return std::string(data.substr(0, data.find('\0')));
}

} // namespace

bool isPageName(std::string_view name)
{
    return endsWith(name, ".htm") || endsWith(name, ".html");
}

std::optional<HelpTarget> resolveLink(std::string_view basePath, std::string_view rawHref)
{
    std::string href = trimmed(rawHref);
    std::replace(href.begin(), href.end(), '\\', '/');
    if (href.empty()) return std::nullopt;

    // A scheme is letters, digits, '+', '-', '.' before the first ':' and
    // before any '/', '?' or '#'.
    const std::size_t colon = href.find(':');
    const std::size_t stop = href.find_first_of("/?#");
    // In "a.htm#x:y" the '#' comes before the colon, so this is a plain relative link.
    if (colon != std::string::npos && (stop == std::string::npos || colon < stop)) {
        const std::string scheme = asciiLowered(href.substr(0, colon));
        if (scheme != "ms-its" && scheme != "its" && scheme != "mk") return std::nullopt;
        // ms-its:vorantel.chm::/page.htm names a page of a help file: ours.
        const std::size_t inner = href.find("::");
        if (inner == std::string::npos) return std::nullopt;
        // The added slash anchors the page at the root of the file; without it the path would be
        // joined to the folder of basePath.
        href = href.substr(inner + 2);
        if (href.empty() || href.front() != '/') href = std::string("/") + href;
    }

    HelpTarget target;
    // The fragment is cut off before the query, so a '?' after the '#' stays in the fragment. Both
    // cuts come before percent decoding, so "%23" in a file name is not taken for a separator.
    const std::size_t hash = href.find('#');
    if (hash != std::string::npos) {
        target.fragment = percentDecoded(href.substr(hash + 1));
        href.resize(hash);
    }
    const std::size_t query = href.find('?');
    if (query != std::string::npos) href.resize(query);
    // Only an anchor or a query was given, as in "#top": the link stays on the current page.
    if (href.empty()) {
        target.path = std::string(basePath);
        return target;
    }
    // Decoding comes before folding so that "%2e%2e" counts as ".." when the climb above the root
    // is checked.
    auto path = normalised(basePath, percentDecoded(href));
    if (!path) return std::nullopt;
    target.path = std::move(*path);
    return target;
}

std::unique_ptr<HelpFile> HelpFile::fromBytes(std::string bytes)
{
    auto archive = ChmArchive::open(std::move(bytes));
    if (!archive) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<HelpFile> file(new HelpFile(std::move(archive)));
    // A file whose first page cannot be read is as good as none.
    if (file->defaultTopic_.empty() || !file->bytes(file->defaultTopic_)) return nullptr;
    return file;
}

HelpFile::HelpFile(std::unique_ptr<ChmArchive> archive) : archive_(std::move(archive))
{
    // Must run first: it sets the two file names passed below and the language that text() falls
    // back on when it decodes them.
    readSystem();
    contents_ = readSitemap(contentsFile_, ".hhc");
    index_ = readSitemap(indexFile_, ".hhk");
}

// #SYSTEM holds numbered records: 0 contents file, 1 index file, 2 default
// topic, 3 title, 4 language id (first four bytes).
void HelpFile::readSystem()
{
    std::string declaredTopic;
    std::string rawTitle;
    if (const auto system = archive_->read("/#SYSTEM")) {
        const std::string_view data(*system);
        // Records start after four leading bytes. Each has a two-byte code, a two-byte length and
        // then that many bytes.
        std::size_t at = 4;
        while (at + 4 <= data.size()) {
            const std::uint32_t code = littleEndian(data, at, 2);
            const std::size_t length = littleEndian(data, at + 2, 2);
            at += 4;
            // at is no larger than data.size() here, so the subtraction cannot wrap. A record that
            // runs past the end stops the loop, and the values read before it are kept.
            if (length > data.size() - at) break;
            const std::string_view record = data.substr(at, length);
            at += length;
            switch (code) {
            case 0:
                contentsFile_ = cString(record);
                break;
            case 1:
                indexFile_ = cString(record);
                break;
            case 2:
                declaredTopic = cString(record);
                break;
            case 3:
                rawTitle = cString(record);
                break;
            case 4:
                if (record.size() >= 4) language_ = littleEndian(record, 0, 4);
                break;
            default:
                break;
            }
        }
    }
    // Decoded only after the loop, because the language record may follow the title. Without a
    // language record, language_ keeps its initial 0x411, which selects CP932.
    title_ = toUtf8(rawTitle, charsetForLanguage(language_));
    defaultTopic_ = chooseDefaultTopic(declaredTopic);
}

// Takes the first candidate that the file really holds, then the first page in name order. The
// result is the stored name, not the declared spelling; it is empty when there is no page, and
// fromBytes then gives up.
std::string HelpFile::chooseDefaultTopic(const std::string& declared) const
{
    std::vector<std::string> candidates;
    if (!declared.empty()) candidates.push_back(declared);
    candidates.emplace_back("/index.htm");
    candidates.emplace_back("/index.html");
    candidates.emplace_back("/default.htm");
    for (const std::string& candidate : candidates) {
        const auto target = resolveLink("/", candidate);
        if (!target) continue;
        if (auto name = entryName(target->path)) return *name;
    }
    for (const std::string& name : archive_->names()) {
        if (isPageName(name)) return name;
    }
    return {};
}

// The search by suffix serves both a missing declaration and one that names no entry. With no
// match, or an entry that does not decode, the list is empty and the help file still opens.
std::vector<SitemapEntry> HelpFile::readSitemap(const std::string& declared, std::string_view suffix) const
{
    std::optional<std::string> name;
    if (!declared.empty()) {
        if (const auto target = resolveLink("/", declared)) name = entryName(target->path);
    }
    if (!name) {
        for (const std::string& candidate : archive_->names()) {
            if (endsWith(candidate, suffix)) {
                name = candidate;
                break;
            }
        }
    }
    if (!name) return {};
    const auto decoded = text(*name);
    return decoded ? parseSitemap(*decoded) : std::vector<SitemapEntry>{};
}

// An exact match wins, which matters when two names differ only in case; otherwise the first in
// sorted order is taken. Only ASCII letters are folded.
std::optional<std::string> HelpFile::entryName(std::string_view path) const
{
    if (archive_->contains(path)) return std::string(path);
    const std::string wanted = asciiLowered(path);
    for (const std::string& name : archive_->names()) {
        if (asciiLowered(name) == wanted) return name;
    }
    return std::nullopt;
}

std::optional<std::string> HelpFile::bytes(std::string_view path) const
{
    const auto name = entryName(path);
    return name ? archive_->read(*name) : std::nullopt;
}

std::optional<std::string> HelpFile::text(std::string_view path) const
{
    const auto raw = bytes(path);
    if (!raw) return std::nullopt;
    const Charset charset = declaredCharset(*raw).value_or(charsetForLanguage(language_));
    return toUtf8(*raw, charset);
}

std::vector<std::string> HelpFile::pageNames() const
{
    std::vector<std::string> pages;
    for (const std::string& name : archive_->names()) {
        if (isPageName(name)) pages.push_back(name);
    }
    return pages;
}

} // namespace vorantel::help
