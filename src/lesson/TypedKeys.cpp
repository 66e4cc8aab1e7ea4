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
    const bool nonCharacter = (typed >= 0xFDD0 && typed <= 0xFDEF) || (typed & 0xFFFE) == 0xFFFE;
    if (control || surrogate || nonCharacter || typed > 0x10FFFF) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(typed);
}

} // namespace vorantel
