// Feeds arbitrary bytes to the code that opens a help file and reads its
// pages. Input that starts like a help file ("ITSF") goes through the whole
// archive path; anything else is read as one page or contents file, so the
// decoding, tag scanning and link resolution see raw text too (inside a
// real file the pages are compressed and mutations rarely reach them).
#include "PageReferences.h"
#include "help/HelpFile.h"
#include "help/HtmlScan.h"
#include "help/Sitemap.h"
#include "help/TextDecoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace vorantel::help;

namespace {

constexpr std::size_t kEntriesPerInput = 64;

void readPage(std::string_view path, const std::string& html)
{
    const PageReferences refs = pageReferences(html);
    for (const auto* list : {&refs.links, &refs.pictures, &refs.styles}) {
        for (const std::string& href : *list) (void)resolveLink(path, href);
    }
}

void readFile(const HelpFile& file)
{
    (void)file.entryName(file.defaultTopic());
    for (const auto* list : {&file.contents(), &file.index()}) {
        for (const SitemapEntry& entry : *list) (void)resolveLink("/", entry.local);
    }
    std::size_t budget = kEntriesPerInput;
    for (const std::string& name : file.archive().names()) {
        if (budget-- == 0) break;
        const auto text = file.text(name);
        if (text && isPageName(name)) readPage(name, *text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.rfind("ITSF", 0) == 0) {
        if (auto file = HelpFile::fromBytes(std::move(bytes))) readFile(*file);
        return 0;
    }
    const Charset charset = declaredCharset(bytes).value_or(Charset::Cp932);
    const std::string text = toUtf8(bytes, charset);
    readPage("/sub/page.htm", text);
    (void)parseSitemap(text);
    (void)unescapeEntities(text);
    return 0;
}
