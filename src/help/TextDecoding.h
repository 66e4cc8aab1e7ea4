// Turns the bytes of a help page into UTF-8, whatever the page was written in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorantel::help {

// The encodings a help page may declare. Anything else falls back to the
// encoding of the file's language, so a page cannot steer us into an
// arbitrary converter.
enum class Charset { Utf8, Cp932, EucJp, Windows1252 };

// "Shift_JIS", "windows-31j", "utf-8"... (case does not matter).
std::optional<Charset> charsetByName(std::string_view name);
// The ANSI code page of a Windows language id: 0x411 (Japanese) is CP932.
Charset charsetForLanguage(std::uint32_t languageId);
// The charset a page declares in a <meta> near its top, if any.
std::optional<Charset> declaredCharset(std::string_view html);
// Always succeeds: a byte that does not decode becomes U+FFFD.
std::string toUtf8(std::string_view bytes, Charset charset);

// ASCII letters in lower case, every other byte as it is: tag, attribute,
// entry and scheme names are compared so.
char asciiLower(char c);
std::string asciiLowered(std::string_view text);

} // namespace vorantel::help
