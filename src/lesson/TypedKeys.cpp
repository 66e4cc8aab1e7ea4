/*
 * Decodes the UTF-16 text of a key press into code points, passes each through one filter and
 * keeps the accepted codes in typed order.
 */
#include "TypedKeys.h"

namespace vorantel {

std::optional<std::int32_t> keyHandlerCode(char32_t typed)
{
    if (typed == kYenSign) {
        return std::int32_t{'\\'};
    }
    // Ctrl with a letter (1 to 26) and Esc (27): the control codes of the game.
    if (typed >= 1 && typed <= 27) {
        return static_cast<std::int32_t>(typed);
    }
    const bool control = typed <= 0x1F || (typed >= 0x7F && typed <= 0x9F); // C0 rest, DEL, C1
    const bool surrogate = typed >= 0xD800 && typed <= 0xDFFF;
    // The mask drops the plane, so the last two code points of each plane match: 0x1FFFE and
    // 0x1FFFF both give 0xFFFE.
    const bool nonCharacter = (typed >= 0xFDD0 && typed <= 0xFDEF) || (typed & 0xFFFE) == 0xFFFE;
    if (control || surrogate || nonCharacter || typed > 0x10FFFF) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(typed);
}

std::vector<std::int32_t> keyHandlerCodes(std::u16string_view text)
{
    std::vector<std::int32_t> codes;
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t typed = text[i];
        const bool high = typed >= 0xD800 && typed <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // 0xD83D with 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired half skips
            // this step and is rejected by keyHandlerCode().
            typed = 0x10000 + ((typed - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (const auto code = keyHandlerCode(typed)) {
            codes.push_back(*code);
        }
    }
    return codes;
}

} // namespace vorantel
