// A Japanese 109-key keyboard (JIS layout) for the map of missed keys: every
// key's place, its legends without the kana, the characters it types, and
// which key a character's misses are charged to.
#pragma once

#include "LessonRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorantel {

// Places and sizes in quarters of a key: a letter key is 4 × 4.
struct JisKey {
    std::string_view name;   // stable id: "Q", "Digit1", "Yen", "Ro", "Space", "F1", "NumpadEnter"
    std::string_view top;    // legend at the top left: the Shift character, a letter, or the key's name
    std::string_view bottom; // legend below it: the character without Shift; empty when none is drawn
    char unshifted;          // character typed without Shift, 0 if none
    char shifted;            // character typed with Shift, 0 if none
    int x, y, w, h;
};

inline constexpr int kJisKeyCount = 109;
inline constexpr int kJisKeyboardWidth = 90;  // 22.5 keys
inline constexpr int kJisKeyboardHeight = 26; // 6.5 keys: the function row, a half-key gap, five rows

// The main block first (its rows top to bottom, each left to right), then
// the function row, the navigation keys and the numeric keypad. A character
// that several keys type is charged to the first of them: "\" to the ¥ key
// (the ろ key types it too), digits and "+-*/." to the main block, not the
// keypad.
extern const std::array<JisKey, kJisKeyCount> kJisKeys;

// The index in kJisKeys of the key a character's misses are charged to, and
// whether it is typed with Shift; nothing for a character no key types.
struct KeyOfCharacter {
    int key = 0;
    bool shift = false;

    friend bool operator==(const KeyOfCharacter&, const KeyOfCharacter&) = default;
};
std::optional<KeyOfCharacter> keyOfCharacter(char32_t character);

// Misses summed over records, by expected character (tally index) and by key.
using CharacterMisses = std::array<std::int64_t, LessonRecord::kCharacters>;
CharacterMisses missesByCharacter(std::span<const LessonRecord> records);
std::array<std::int64_t, kJisKeyCount> missesByKey(const CharacterMisses& byCharacter);

// The colour step of a key from its share of all misses: 0 for none, then 1
// (under 2 %), 2 (from 2 %), 3 (from 5 %), 4 (from 10 %) and 5 (from 20 %).
inline constexpr int kMissColourSteps = 6;
int missColourStep(std::int64_t keyMisses, std::int64_t allMisses);

// The tool tip of a key: "ミス 4回（a：3回、A：1回）", "ミス 0回" for a key
// with characters and no misses, empty for a key that types none of the
// tallied characters. Space is written "スペース".
std::string keyToolTip(int key, const CharacterMisses& byCharacter);

} // namespace vorantel
