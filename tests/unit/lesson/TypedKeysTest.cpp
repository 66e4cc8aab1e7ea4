// Exactly the characters the game defines reach the key handler: printable
// characters and Space, Esc and Ctrl with a letter (1 to 26), each with its
// own code, and the yen sign as the backslash; no other control character,
// surrogate, non-character or code beyond Unicode is counted or judged.
#include "lesson/TypedKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorantel::testing {
namespace {

struct TypedCase {
    const char* what;
    char32_t typed;
    std::optional<std::int32_t> code; // none: never reaches the key handler
};

class TypedKeys : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedKeys, ReachTheKeyHandlerAsTheGameDefines)
{
    const TypedCase& c = GetParam();
    EXPECT_EQ(keyHandlerCode(c.typed), c.code) << c.what;
}

constexpr std::nullopt_t kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Lesson, TypedKeys,
    ::testing::Values(TypedCase{"letter", U'a', 'a'}, TypedCase{"capital", U'A', 'A'}, TypedCase{"space", U' ', ' '},
                      TypedCase{"tilde", U'~', '~'}, TypedCase{"closing_brace", U'}', '}'},
                      TypedCase{"backslash", U'\\', '\\'}, TypedCase{"ctrl_a", 1, 1}, TypedCase{"backspace", 8, 8},
                      TypedCase{"ctrl_i_tab", 9, 9}, TypedCase{"enter", 13, 13}, TypedCase{"ctrl_z", 26, 26},
                      TypedCase{"esc", 27, 27}, TypedCase{"nul_ctrl_space_ctrl_2_ctrl_at", 0, kNone},
                      TypedCase{"ctrl_yen_28", 28, kNone}, TypedCase{"ctrl_bracket_29", 29, kNone},
                      TypedCase{"ctrl_caret_30", 30, kNone}, TypedCase{"ctrl_underscore_31", 31, kNone},
                      TypedCase{"delete_127", 0x7F, kNone}, TypedCase{"c1_first", 0x80, kNone},
                      TypedCase{"c1_nel", 0x85, kNone}, TypedCase{"c1_last", 0x9F, kNone},
                      TypedCase{"no_break_space", 0xA0, 0xA0}, TypedCase{"yen_sign_is_the_backslash", 0xA5, '\\'},
                      TypedCase{"fullwidth_yen_stays_itself", 0xFFE5, 0xFFE5}, TypedCase{"fullwidth_i", 0xFF49, 0xFF49},
                      TypedCase{"hiragana", 0x3044, 0x3044}, TypedCase{"emoji_beyond_the_bmp", 0x1F600, 0x1F600},
                      TypedCase{"lone_high_surrogate", 0xD800, kNone}, TypedCase{"lone_low_surrogate", 0xDFFF, kNone},
                      TypedCase{"non_character_fdd0", 0xFDD0, kNone}, TypedCase{"non_character_fdef", 0xFDEF, kNone},
                      TypedCase{"first_after_fdef", 0xFDF0, 0xFDF0}, TypedCase{"non_character_fffe", 0xFFFE, kNone},
                      TypedCase{"non_character_ffff", 0xFFFF, kNone}, TypedCase{"non_character_1fffe", 0x1FFFE, kNone},
                      TypedCase{"last_code_point_non_character", 0x10FFFF, kNone},
                      TypedCase{"beyond_unicode", 0x110000, kNone}, TypedCase{"far_beyond_unicode", 0xFFFFFFFF, kNone}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

} // namespace
} // namespace vorantel::testing
