// The six practice modes and where their prompts come from: three fixed word
// lists and three generators of random characters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vorantel {

class Display;
class RandomSource;

struct ModeInfo {
    std::string_view key;     // the mode key held in gameMode
    std::string_view caption; // the option's caption
    std::string_view toolTip; // the option's tool tip
};

// Index 0 is optMode 1.
// clang-format off
inline constexpr std::array<ModeInfo, 6> kModes{{
    {"cpp", "C, C++用語", "C++のキーワードなどです。1個ぐらい勘違いしてますケド。"},
    {"face", "顔文字", "顔文字が出てきます。難易度高いです。"},
    {"rnd1", "英小文字", "英小文字がでたらめに出てきます。なかなか難しいです。"},
    {"rnd2", "英大小文字と記号", "英小・大文字・記号がでたらめに出てきます。と～っても難しいです。"},
    {"number", "数字", "ひたすら数字のみを打ちます。テンキーの練習に最適です。"},
    {"kanji", "難読地名", "読みの難しい地名をローマ字で入力します。"},
}};
// clang-format on

extern const std::array<std::string_view, 33> cppWords;
extern const std::array<std::string_view, 25> faceWords;
extern const std::array<std::string_view, 52> placeRomaji;
extern const std::array<std::string_view, 52> placeNames;

// The mode key of optMode index 1..6; std::out_of_range for any other index.
std::string_view modeKey(int index);

// floor: the largest whole number not above value (list positions).
int floorToInt(double value);
// nearest: rounds to the nearest whole number, an exact half to the even
// neighbour (lengths and character codes); CounterOverflow outside int16.
std::int16_t nearestInt16(double value);

// Puts a fresh prompt of gameMode into lblTxt (and, for place names, the
// Japanese line into lblJpn). Draws nothing for an unknown mode. lblTxt is
// empty whenever this runs; generated characters are appended to it.
void NextPrompt(Display& display, RandomSource& random, std::string_view gameMode);

} // namespace vorantel
