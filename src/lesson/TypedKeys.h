// Which characters of a key press reach the key handler, and with which code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorantel {

inline constexpr char32_t kYenSign = 0xA5;

// The code the key handler is given for one character a key press typed, or
// none when the game does not count that character at all.
//
// The handler gets the printable characters and Space, Esc (27) and Ctrl
// with a letter (1 to 26, among them Backspace 8, Tab 9 and Enter 13).
// Nothing else is counted or judged: NUL (Ctrl+Space, Ctrl+2, Ctrl+@), 28 to
// 31 (Ctrl+¥, Ctrl+], Ctrl+^, Ctrl+_), DEL (the Delete key), the C1
// controls, lone surrogates, the non-characters and codes beyond Unicode.
//
// On a Japanese keyboard the ¥ key is the backslash: layouts that give it
// the yen sign (jp OADG109A) type the prompt's "\", which Japanese faces
// draw as ¥ anyway.
std::optional<std::int32_t> keyHandlerCode(char32_t typed);

// The codes for the whole text of one key press, in order, one per character
// the game counts: a surrogate pair is one character; a lone surrogate is
// broken text and, like every other surrogate, no character.
std::vector<std::int32_t> keyHandlerCodes(std::u16string_view text);

} // namespace vorantel
