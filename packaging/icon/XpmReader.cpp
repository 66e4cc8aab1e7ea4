/*
 * Turns the text of an XPM drawing into a Picture, or into a sentence saying why it can't. readXpm
 * first collects the string literals and then works by position: string 0 is the values line, the
 * colour lines follow and the pixel rows come last. The numbers in the values line fix where each
 * part ends, so they are checked against the count of strings before the later strings are
 * indexed. Colour lines fill a map from key to colour, in which the rows are then looked up. The
 * first problem found ends the reading.
 */
#include "XpmReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace vorantel::icon {
namespace {

// The string literals of the C text, in order, with comments skipped.
std::optional<std::vector<std::string>> stringLiterals(std::string_view text)
{
    std::vector<std::string> strings;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 2;
        } else if (text.compare(i, 2, "//") == 0) {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (text[i] == '"') {
            std::string literal;
            ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n') {
                // The backslash is dropped and the next character kept as it stands, so \" puts a
                // quote in the literal instead of ending it.
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                literal += text[i++];
            }
            // A line break also stops the loop, so a missing closing quote is refused here instead
            // of swallowing the lines below.
            if (i >= text.size() || text[i] != '"') return std::nullopt;
            ++i;
            strings.push_back(std::move(literal));
        } else {
            ++i;
        }
    }
    return strings;
}

std::vector<std::string> words(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

// The whole word has to be a decimal number from low to high, both included: "16px" stops
// from_chars before the end of the word, and an overflowing number sets its error.
std::optional<int> number(const std::string& word, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || value < low || value > high) return std::nullopt;
    return value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "None" or #RGB, #RRGGBB, #RRRGGGBBB, #RRRRGGGGBBBB; every channel is cut to
// its top eight bits, as X does.
std::optional<std::uint32_t> colourValue(const std::string& value)
{
    if (equalsIgnoringCase(value, "None")) return kTransparent;
    // The sizes let through are 4, 7, 10 and 13, which is one to four digits per channel.
    if (value.size() < 4 || value[0] != '#' || (value.size() - 1) % 3 != 0 || value.size() > 13) return std::nullopt;
    const std::size_t digits = (value.size() - 1) / 3;
    std::uint32_t argb = 0xFF000000u;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        unsigned level = 0;
        const char* first = value.data() + 1 + channel * digits;
        const auto [end, error] = std::from_chars(first, first + digits, level, 16);
        if (error != std::errc{} || end != first + digits) return std::nullopt;
        // A single digit is doubled, since d * 17 is 0xdd; longer levels lose their low digits. So
        // #F80 gives 255, 136 and 0, that is 0xFFFF8800, while the three digits ABC shift by 4 to
        // AB.
        const unsigned eightBits = digits == 1 ? level * 17u : level >> (4 * (digits - 2));
        argb |= eightBits << (16 - 8 * channel);
    }
    return argb;
}

bool isColourKind(const std::string& word)
{
    return word == "c" || word == "m" || word == "g" || word == "g4" || word == "s";
}

// The colour a colour line gives its key under the "c" (colour visual) kind.
std::optional<std::uint32_t> colourOfLine(std::string_view rest, std::string& error)
{
    const std::vector<std::string> tokens = words(rest);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != "c") continue;
        std::string value;
        // A value may have several words and runs up to the next kind: "c light blue m white"
        // gives "light blue", which the error can then quote in full.
        for (std::size_t j = i + 1; j < tokens.size() && !isColourKind(tokens[j]); ++j) {
            value += value.empty() ? tokens[j] : " " + tokens[j];
        }
        const auto colour = colourValue(value);
        if (!colour) error = "colour \"" + value + "\" is neither None nor #hex";
        return colour;
    }
    error = "no colour (c) given";
    return std::nullopt;
}

} // namespace

XpmResult readXpm(std::string_view text)
{
    if (text.find("XPM") == std::string_view::npos) return std::string("no XPM comment at the top");
    const auto strings = stringLiterals(text);
    if (!strings) return std::string("unterminated string or comment");
    if (strings->empty()) return std::string("no values line");

    const std::vector<std::string> values = words((*strings)[0]);
    if (values.size() < 4) return std::string("the values line needs width, height, colours and characters per pixel");
    const auto width = number(values[0], 1, kMaxXpmSide);
    const auto height = number(values[1], 1, kMaxXpmSide);
    const auto colours = number(values[2], 1, 1 << 16);
    const auto perPixel = number(values[3], 1, 4);
    if (!width || !height) return "width and height must be 1 to " + std::to_string(kMaxXpmSide);
    if (!colours || !perPixel) return std::string("bad number of colours or characters per pixel");
    const bool extensions = std::find(values.begin(), values.end(), "XPMEXT") != values.end();
    const auto keyLength = static_cast<std::size_t>(*perPixel);

    // With "16 16 3 1" the colour lines are strings 1 to 3 and the rows are strings 4 to 19, so
    // end is 20.
    const std::size_t firstRow = 1 + static_cast<std::size_t>(*colours);
    const std::size_t end = firstRow + static_cast<std::size_t>(*height);
    if (strings->size() < end) return std::string("fewer colour lines or pixel rows than the values line promises");
    if (strings->size() > end && !extensions) return std::string("text after the last pixel row");

    // std::less<> lets the rows search by string_view without building a string for each pixel.
    std::map<std::string, std::uint32_t, std::less<>> palette;
    for (std::size_t i = 1; i < firstRow; ++i) {
        const std::string& line = (*strings)[i];
        if (line.size() < keyLength) return "colour line " + std::to_string(i) + " is too short";
        std::string error;
        // The key is cut off by length, not split off as a word, because a space can be a key
        // character.
        const auto colour = colourOfLine(std::string_view(line).substr(keyLength), error);
        if (!colour) return "colour line " + std::to_string(i) + ": " + error;
        if (!palette.emplace(line.substr(0, keyLength), *colour).second) {
            return "colour line " + std::to_string(i) + " repeats the key \"" + line.substr(0, keyLength) + "\"";
        }
    }

    Picture picture{*width, *height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height));
    for (std::size_t i = firstRow; i < end; ++i) {
        const std::string_view row = (*strings)[i];
        const std::size_t rowNumber = i - firstRow + 1;
        // An exact length makes the steps below land on whole keys and gives the picture width *
        // height pixels, as Picture::at needs.
        if (row.size() != keyLength * static_cast<std::size_t>(*width)) {
            return "pixel row " + std::to_string(rowNumber) + " is not " + std::to_string(*width) + " pixels wide";
        }
        for (std::size_t x = 0; x < row.size(); x += keyLength) {
            const auto found = palette.find(row.substr(x, keyLength));
            if (found == palette.end()) {
                return "pixel row " + std::to_string(rowNumber) + " uses the undefined key \"" +
                       std::string(row.substr(x, keyLength)) + "\"";
            }
            picture.pixels.push_back(found->second);
        }
    }
    return picture;
}

} // namespace vorantel::icon
