// glibc's iconv does the converting: it carries CP932 everywhere, while Qt's
// own decoder knows only the UTF forms unless Qt was built with ICU.
#include "help/TextDecoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>

namespace vorantel::help {
namespace {

const char* iconvName(Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
        return "UTF-8";
    case Charset::Cp932:
        return "CP932";
    case Charset::EucJp:
        return "EUC-JP";
    case Charset::Windows1252:
        return "CP1252";
    }
    return "UTF-8";
}

// U+FFFD, the replacement character, in UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

} // namespace

std::optional<Charset> charsetByName(std::string_view name)
{
    const std::string key = asciiLowered(name);
    // Keys are lower case to match the lowered name. The Latin-1 and ASCII labels share
    // Windows-1252, which has the same printable characters and adds more in 0x80 to 0x9F.
    static constexpr std::array<std::pair<std::string_view, Charset>, 16> known{{
        {"utf-8", Charset::Utf8},
        {"utf8", Charset::Utf8},
        {"shift_jis", Charset::Cp932},
        {"shift-jis", Charset::Cp932},
        {"sjis", Charset::Cp932},
        {"x-sjis", Charset::Cp932},
        {"windows-31j", Charset::Cp932},
        {"cp932", Charset::Cp932},
        {"ms932", Charset::Cp932},
        {"ms_kanji", Charset::Cp932},
        {"euc-jp", Charset::EucJp},
        {"x-euc-jp", Charset::EucJp},
        {"windows-1252", Charset::Windows1252},
        {"iso-8859-1", Charset::Windows1252},
        {"us-ascii", Charset::Windows1252},
        {"cp1252", Charset::Windows1252},
    }};
    for (const auto& [known_name, charset] : known) {
        if (key == known_name) return charset;
    }
    return std::nullopt;
}

Charset charsetForLanguage(std::uint32_t languageId)
{
    // The low ten bits of a Windows language id are the primary language, and 0x11 is Japanese.
    // 0x411 & 0x3FF is 0x11, so CP932; 0x409 gives 9, so Windows-1252.
    return (languageId & 0x3FFu) == 0x11u ? Charset::Cp932 : Charset::Windows1252;
}

// A plain text search, not a tag scan, because it has to run on bytes whose charset is not yet
// known. Only the first 2048 bytes count.
std::optional<Charset> declaredCharset(std::string_view html)
{
    const std::string head = asciiLowered(html.substr(0, std::min<std::size_t>(html.size(), 2048)));
    std::size_t at = 0;
    while ((at = head.find("charset", at)) != std::string::npos) {
        std::size_t i = at + 7;
        // Moved past the word before any continue, so each pass searches further on.
        at = i;
        while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
        if (i >= head.size() || head[i] != '=') continue;
        ++i;
        while (i < head.size() &&
               (std::isspace(static_cast<unsigned char>(head[i])) || head[i] == '"' || head[i] == '\''))
            ++i;
        std::size_t end = i;
        while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' ||
                                     head[end] == '_' || head[end] == '.' || head[end] == ':'))
            ++end;
        // An unknown or empty name does not end the search; a later "charset" may still match.
        if (auto charset = charsetByName(std::string_view(head).substr(i, end - i))) return charset;
    }
    return std::nullopt;
}

// Does not fail on bad input: bytes that cannot be converted become U+FFFD. As UTF-8, "A", 0xFF,
// "B" comes out as "A", U+FFFD, "B".
std::string toUtf8(std::string_view bytes, Charset charset)
{
    std::string out;
    iconv_t converter = iconv_open("UTF-8", iconvName(charset));
    if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
        // No converter at all: keep the ASCII and mark the rest.
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) < 0x80)
                out.push_back(c);
            else
                out.append(kReplacement);
        }
        return out;
    }
    // A copy, because iconv wants a pointer to non-const input and moves it forward as it reads.
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    std::array<char, 4096> buffer{};
    while (inLeft > 0) {
        char* outPointer = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        // Appended before the result is checked, since iconv may have converted a good part before
        // it stopped.
        out.append(buffer.data(), buffer.size() - outLeft);
        if (result != static_cast<std::size_t>(-1)) continue;
        // The output buffer was full; the next pass goes on from in with an empty one.
        if (errno == E2BIG) continue;
        // An invalid or cut-off sequence: mark it and step over one byte.
        out.append(kReplacement);
        // Stepping on guarantees progress; without it iconv would stop at the same byte forever.
        ++in;
        --inLeft;
        // Puts the converter back in its initial state, so nothing of the broken sequence affects
        // the next bytes.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return out;
}

// Ignores the locale and leaves bytes of 0x80 and above alone, so UTF-8 sequences stay intact.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

} // namespace vorantel::help
