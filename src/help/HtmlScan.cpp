/*
 * Splits HTML text into a flat list of tags without building a tree. scanTags finds each '<', asks
 * tagEnd for the matching '>', and hands what follows the name of a start tag to parseAttributes,
 * which passes values through unescapeEntities. Broken markup raises no error: an unclosed comment
 * or tag ends the scan, and the tags found up to there are returned.
 */
#include "help/HtmlScan.h"
#include "help/TextDecoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace vorantel::help {
namespace {

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Zero, surrogates and values above 0x10FFFF become U+FFFD, so the output stays valid UTF-8. For
// 0xA0 the two-byte branch gives 0xC0 | 2 and 0x80 | 0x20, the bytes C2 A0.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Where needle (lower case) next occurs in text at or after from, ignoring case.
std::size_t findCaseless(std::string_view text, std::string_view needle, std::size_t from)
{
    // The start is clamped to the end of text, as an iterator past it would be undefined. Only the
    // characters of text are lowered, hence the lower-case needle.
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                                   needle.begin(), needle.end(), [](char a, char b) { return asciiLower(a) == b; });
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

// Reads the attributes of a tag body (the text after the name, up to '>').
std::vector<std::pair<std::string, std::string>> parseAttributes(std::string_view body)
{
    // Kept in written order with duplicates, so Tag::attribute returns the first of two equal
    // names.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && (isSpace(body[i]) || body[i] == '/')) ++i;
        std::size_t nameEnd = i;
        while (nameEnd < body.size() && !isSpace(body[nameEnd]) && body[nameEnd] != '=' && body[nameEnd] != '/')
            ++nameEnd;
        // An empty name means the end of the body or an '=' with no name before it. Stopping here
        // also keeps the loop from spinning, since i would not move.
        if (nameEnd == i) break;
        std::string name = asciiLowered(body.substr(i, nameEnd - i));
        i = nameEnd;
        while (i < body.size() && isSpace(body[i])) ++i;
        std::string value;
        // A name without '=' is still recorded, with an empty value.
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && isSpace(body[i])) ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i++];
                const std::size_t close = body.find(quote, i);
                // A value whose quote is never closed runs to the end of the body.
                const std::size_t end = close == std::string_view::npos ? body.size() : close;
                value = unescapeEntities(body.substr(i, end - i));
                i = end == body.size() ? end : end + 1;
            } else {
                // An unquoted value ends only at white space, so the slashes in href=a/b.htm stay
                // part of it.
                std::size_t end = i;
                while (end < body.size() && !isSpace(body[end])) ++end;
                value = unescapeEntities(body.substr(i, end - i));
                i = end;
            }
        }
        attributes.emplace_back(std::move(name), std::move(value));
    }
    return attributes;
}

// The end of a tag that starts at '<', honouring quoted attribute values.
std::size_t tagEnd(std::string_view html, std::size_t start)
{
    // Holds the quote character while inside a quoted value, so the '>' in title="a > b" does not
    // end the tag. In <p don't> the apostrophe follows a letter and opens nothing.
    char quote = 0;
    for (std::size_t i = start + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens a value counts; a stray one in text does not.
            if (i > 0 && (html[i - 1] == '=' || isSpace(html[i - 1]))) quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

// wanted must be lower case, like the stored names. An attribute written without a value gives an
// empty string, while an absent one gives nothing.
std::optional<std::string> Tag::attribute(std::string_view wanted) const
{
    for (const auto& [key, value] : attributes) {
        if (key == wanted) return value;
    }
    return std::nullopt;
}

// The longest entity name read, between '&' and ';' ("#x010FFFF").
constexpr std::size_t kLongestEntity = 9;

// Works in one pass and does not read its own output again, so "&amp;lt;" becomes "&lt;" and not
// "<".
std::string unescapeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        // Only the next few characters can close a known entity: searching
        // the whole rest for ';' made a value full of '&' quadratic.
        const std::size_t window = text.substr(i, kLongestEntity + 2).find(';');
        const std::size_t semicolon = window == std::string_view::npos ? window : i + window;
        if (semicolon == std::string_view::npos) {
            out.push_back('&');
            continue;
        }
        const std::string_view name = text.substr(i + 1, semicolon - i - 1);
        std::optional<std::uint32_t> code;
        if (name == "amp")
            code = '&';
        else if (name == "lt")
            code = '<';
        else if (name == "gt")
            code = '>';
        else if (name == "quot")
            code = '"';
        else if (name == "apos")
            code = '\'';
        else if (name == "nbsp")
            code = 0xA0;
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t value = 0;
            bool good = !digits.empty();
            for (char c : digits) {
                const int digit = std::isdigit(static_cast<unsigned char>(c))           ? c - '0'
                                  : hex && std::isxdigit(static_cast<unsigned char>(c)) ? asciiLower(c) - 'a' + 10
                                                                                        : -1;
                // Tested before each multiplication, so value is at most 0x10FFFF * 16 + 15 and
                // cannot overflow 32 bits. "&#x41;" runs through 4, then 4 * 16 + 5 - 4 = 65,
                // which is 'A'.
                if (digit < 0 || value > 0x10FFFF) {
                    good = false;
                    break;
                }
                value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
            }
            if (good) code = value;
        }
        // Only the '&' is written here; the loop then copies the rest, so an unknown entity
        // survives as it was.
        if (!code) {
            out.push_back('&');
            continue;
        }
        appendUtf8(out, *code);
        // The loop's ++i then steps past the ';'.
        i = semicolon;
    }
    return out;
}

std::vector<Tag> scanTags(std::string_view html)
{
    std::vector<Tag> tags;
    std::size_t i = 0;
    while (tags.size() < kMaxTags) {
        const std::size_t open = html.find('<', i);
        if (open == std::string_view::npos || open + 1 >= html.size()) break;
        // Tested ahead of other "<!" forms, because a comment may hold '>' and quotes that tagEnd
        // would misread.
        if (html.compare(open, 4, "<!--") == 0) {
            const std::size_t close = html.find("-->", open + 4);
            if (close == std::string_view::npos) break;
            i = close + 3;
            continue;
        }
        const char first = html[open + 1];
        const bool letter = std::isalpha(static_cast<unsigned char>(first)) != 0;
        // A '<' before anything else is text, as in "a < b"; the scan resumes at the next
        // character.
        if (!letter && first != '/' && first != '!' && first != '?') {
            i = open + 1;
            continue;
        }
        const std::size_t close = tagEnd(html, open);
        if (close == std::string_view::npos) break;
        i = close + 1;
        // Declarations such as <!DOCTYPE> are stepped over whole but give no tag.
        if (!letter && first != '/') continue;

        const std::string_view inside = html.substr(open + 1, close - open - 1);
        // Starts behind the slash of an end tag, which would otherwise stop the name at once; the
        // slash stays in the name, as in "/ul".
        std::size_t nameEnd = first == '/' ? 1 : 0;
        while (nameEnd < inside.size() && !isSpace(inside[nameEnd]) && inside[nameEnd] != '/' && inside[nameEnd] != '>')
            ++nameEnd;
        Tag tag;
        tag.name = asciiLowered(inside.substr(0, nameEnd));
        if (first != '/') tag.attributes = parseAttributes(inside.substr(nameEnd));
        const bool raw = tag.name == "script" || tag.name == "style";
        // Built before tag is moved into the list, since its name is gone afterwards.
        const std::string endName = "</" + tag.name;
        tags.push_back(std::move(tag));
        if (raw) {
            // Nothing inside a script or a style sheet is markup.
            const std::size_t end = findCaseless(html, endName, i);
            if (end == std::string_view::npos) break;
            // Points at the end tag itself, so the next pass records "/script" or "/style" like
            // other tags.
            i = end;
        }
    }
    return tags;
}

} // namespace vorantel::help
