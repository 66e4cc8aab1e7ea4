/*
 * Turns the misses of lesson records into sums, colour steps and tool tips for the keys of the
 * table below. Misses are summed by expected character first; keyOfCharacter then decides which
 * key each character is charged to, for the sums and the tool tips alike, so the two agree. The
 * order of the table is part of that rule. Keys are passed between the functions as indexes into
 * the table.
 */
#include "JisKeyboard.h"

namespace vorantel {

// clang-format off
const std::array<JisKey, kJisKeyCount> kJisKeys{{
    // The number row, 1.5 keys below the top.
    {"Zenkaku", "半角/全角", "", 0, 0, 0, 6, 4, 4},
    {"Digit1", "!", "1", '1', '!', 4, 6, 4, 4},
    {"Digit2", "\"", "2", '2', '"', 8, 6, 4, 4},
    {"Digit3", "#", "3", '3', '#', 12, 6, 4, 4},
    {"Digit4", "$", "4", '4', '$', 16, 6, 4, 4},
    {"Digit5", "%", "5", '5', '%', 20, 6, 4, 4},
    {"Digit6", "&", "6", '6', '&', 24, 6, 4, 4},
    {"Digit7", "'", "7", '7', '\'', 28, 6, 4, 4},
    {"Digit8", "(", "8", '8', '(', 32, 6, 4, 4},
    {"Digit9", ")", "9", '9', ')', 36, 6, 4, 4},
    {"Digit0", "", "0", '0', 0, 40, 6, 4, 4},
    {"Minus", "=", "-", '-', '=', 44, 6, 4, 4},
    {"Caret", "~", "^", '^', '~', 48, 6, 4, 4},
    {"Yen", "|", "¥", '\\', '|', 52, 6, 4, 4},
    {"Backspace", "BS", "", 0, 0, 56, 6, 4, 4},
    // The top letter row; Enter reaches down into the next.
    {"Tab", "Tab", "", 0, 0, 0, 10, 6, 4},
    {"Q", "Q", "", 'q', 'Q', 6, 10, 4, 4},
    {"W", "W", "", 'w', 'W', 10, 10, 4, 4},
    {"E", "E", "", 'e', 'E', 14, 10, 4, 4},
    {"R", "R", "", 'r', 'R', 18, 10, 4, 4},
    {"T", "T", "", 't', 'T', 22, 10, 4, 4},
    {"Y", "Y", "", 'y', 'Y', 26, 10, 4, 4},
    {"U", "U", "", 'u', 'U', 30, 10, 4, 4},
    {"I", "I", "", 'i', 'I', 34, 10, 4, 4},
    {"O", "O", "", 'o', 'O', 38, 10, 4, 4},
    {"P", "P", "", 'p', 'P', 42, 10, 4, 4},
    {"At", "`", "@", '@', '`', 46, 10, 4, 4},
    {"BracketLeft", "{", "[", '[', '{', 50, 10, 4, 4},
    {"Enter", "Enter", "", 0, 0, 55, 10, 5, 8},
    // The home row.
    {"Eisu", "英数", "", 0, 0, 0, 14, 7, 4},
    {"A", "A", "", 'a', 'A', 7, 14, 4, 4},
    {"S", "S", "", 's', 'S', 11, 14, 4, 4},
    {"D", "D", "", 'd', 'D', 15, 14, 4, 4},
    {"F", "F", "", 'f', 'F', 19, 14, 4, 4},
    {"G", "G", "", 'g', 'G', 23, 14, 4, 4},
    {"H", "H", "", 'h', 'H', 27, 14, 4, 4},
    {"J", "J", "", 'j', 'J', 31, 14, 4, 4},
    {"K", "K", "", 'k', 'K', 35, 14, 4, 4},
    {"L", "L", "", 'l', 'L', 39, 14, 4, 4},
    {"Semicolon", "+", ";", ';', '+', 43, 14, 4, 4},
    {"Colon", "*", ":", ':', '*', 47, 14, 4, 4},
    {"BracketRight", "}", "]", ']', '}', 51, 14, 4, 4},
    // The bottom letter row, with the ろ key before the right Shift.
    {"ShiftLeft", "Shift", "", 0, 0, 0, 18, 9, 4},
    {"Z", "Z", "", 'z', 'Z', 9, 18, 4, 4},
    {"X", "X", "", 'x', 'X', 13, 18, 4, 4},
    {"C", "C", "", 'c', 'C', 17, 18, 4, 4},
    {"V", "V", "", 'v', 'V', 21, 18, 4, 4},
    {"B", "B", "", 'b', 'B', 25, 18, 4, 4},
    {"N", "N", "", 'n', 'N', 29, 18, 4, 4},
    {"M", "M", "", 'm', 'M', 33, 18, 4, 4},
    {"Comma", "<", ",", ',', '<', 37, 18, 4, 4},
    {"Period", ">", ".", '.', '>', 41, 18, 4, 4},
    {"Slash", "?", "/", '/', '?', 45, 18, 4, 4},
    {"Ro", "_", "\\", '\\', '_', 49, 18, 4, 4},
    {"ShiftRight", "Shift", "", 0, 0, 53, 18, 7, 4},
    // The space row.
    {"ControlLeft", "Ctrl", "", 0, 0, 0, 22, 5, 4},
    {"MetaLeft", "Win", "", 0, 0, 5, 22, 5, 4},
    {"AltLeft", "Alt", "", 0, 0, 10, 22, 5, 4},
    {"Muhenkan", "無変換", "", 0, 0, 15, 22, 5, 4},
    {"Space", "", "", ' ', 0, 20, 22, 10, 4},
    {"Henkan", "変換", "", 0, 0, 30, 22, 5, 4},
    {"KanaMode", "カタカナ/ひらがな", "", 0, 0, 35, 22, 5, 4},
    {"AltRight", "Alt", "", 0, 0, 40, 22, 5, 4},
    {"MetaRight", "Win", "", 0, 0, 45, 22, 5, 4},
    {"ContextMenu", "Menu", "", 0, 0, 50, 22, 5, 4},
    {"ControlRight", "Ctrl", "", 0, 0, 55, 22, 5, 4},
    // The function row.
    {"Escape", "Esc", "", 0, 0, 0, 0, 4, 4},
    {"F1", "F1", "", 0, 0, 8, 0, 4, 4},
    {"F2", "F2", "", 0, 0, 12, 0, 4, 4},
    {"F3", "F3", "", 0, 0, 16, 0, 4, 4},
    {"F4", "F4", "", 0, 0, 20, 0, 4, 4},
    {"F5", "F5", "", 0, 0, 26, 0, 4, 4},
    {"F6", "F6", "", 0, 0, 30, 0, 4, 4},
    {"F7", "F7", "", 0, 0, 34, 0, 4, 4},
    {"F8", "F8", "", 0, 0, 38, 0, 4, 4},
    {"F9", "F9", "", 0, 0, 44, 0, 4, 4},
    {"F10", "F10", "", 0, 0, 48, 0, 4, 4},
    {"F11", "F11", "", 0, 0, 52, 0, 4, 4},
    {"F12", "F12", "", 0, 0, 56, 0, 4, 4},
    {"PrintScreen", "PrtSc", "", 0, 0, 61, 0, 4, 4},
    {"ScrollLock", "ScrLk", "", 0, 0, 65, 0, 4, 4},
    {"Pause", "Pause", "", 0, 0, 69, 0, 4, 4},
    // The navigation keys and the arrows.
    {"Insert", "Ins", "", 0, 0, 61, 6, 4, 4},
    {"Home", "Home", "", 0, 0, 65, 6, 4, 4},
    {"PageUp", "PgUp", "", 0, 0, 69, 6, 4, 4},
    {"Delete", "Del", "", 0, 0, 61, 10, 4, 4},
    {"End", "End", "", 0, 0, 65, 10, 4, 4},
    {"PageDown", "PgDn", "", 0, 0, 69, 10, 4, 4},
    {"ArrowUp", "↑", "", 0, 0, 65, 18, 4, 4},
    {"ArrowLeft", "←", "", 0, 0, 61, 22, 4, 4},
    {"ArrowDown", "↓", "", 0, 0, 65, 22, 4, 4},
    {"ArrowRight", "→", "", 0, 0, 69, 22, 4, 4},
    // The numeric keypad, Num Lock on.
    {"NumLock", "NumLk", "", 0, 0, 74, 6, 4, 4},
    {"NumpadDivide", "/", "", '/', 0, 78, 6, 4, 4},
    {"NumpadMultiply", "*", "", '*', 0, 82, 6, 4, 4},
    {"NumpadSubtract", "-", "", '-', 0, 86, 6, 4, 4},
    {"Numpad7", "7", "", '7', 0, 74, 10, 4, 4},
    {"Numpad8", "8", "", '8', 0, 78, 10, 4, 4},
    {"Numpad9", "9", "", '9', 0, 82, 10, 4, 4},
    {"NumpadAdd", "+", "", '+', 0, 86, 10, 4, 8},
    {"Numpad4", "4", "", '4', 0, 74, 14, 4, 4},
    {"Numpad5", "5", "", '5', 0, 78, 14, 4, 4},
    {"Numpad6", "6", "", '6', 0, 82, 14, 4, 4},
    {"Numpad1", "1", "", '1', 0, 74, 18, 4, 4},
    {"Numpad2", "2", "", '2', 0, 78, 18, 4, 4},
    {"Numpad3", "3", "", '3', 0, 82, 18, 4, 4},
    {"NumpadEnter", "Enter", "", 0, 0, 86, 18, 4, 8},
    {"Numpad0", "0", "", '0', 0, 74, 22, 8, 4},
    {"NumpadDecimal", ".", "", '.', 0, 82, 22, 4, 4},
}};
// clang-format on

std::optional<KeyOfCharacter> keyOfCharacter(char32_t character)
{
    // 0 marks a position that types nothing, so a lookup of 0 would match the first row, Zenkaku.
    // The table types only ASCII characters, so codes above 0x7f have no key either.
    if (character == 0 || character > 0x7f) {
        return std::nullopt;
    }
    // The first row that matches ends the search, even if it needs Shift: '+' gives Semicolon with
    // Shift (index 39), not NumpadAdd. Moving a row can therefore move misses to another key.
    for (std::size_t i = 0; i < kJisKeys.size(); ++i) {
        const JisKey& key = kJisKeys[i];
        // A backslash stops at Yen, index 13, so Ro, index 53, is charged only for '_'.
        if (static_cast<char32_t>(key.unshifted) == character) {
            return KeyOfCharacter{static_cast<int>(i), false};
        }
        if (static_cast<char32_t>(key.shifted) == character) {
            return KeyOfCharacter{static_cast<int>(i), true};
        }
    }
    return std::nullopt;
}

// Widens the records' 16-bit counts to 64 bits, so that sums over many lessons do not overflow.
// With no records every sum is 0.
CharacterMisses missesByCharacter(std::span<const LessonRecord> records)
{
    CharacterMisses sums{};
    for (const LessonRecord& record : records) {
        for (std::size_t i = 0; i < sums.size(); ++i) {
            sums[i] += record.misses[i];
        }
    }
    return sums;
}

// Several characters can add to one key: 3 misses on 'a' and 1 on 'A' give 4 at index 30. Keys
// that only repeat characters of earlier rows, such as the keypad digits, stay at 0.
std::array<std::int64_t, kJisKeyCount> missesByKey(const CharacterMisses& byCharacter)
{
    std::array<std::int64_t, kJisKeyCount> sums{};
    for (std::size_t i = 0; i < byCharacter.size(); ++i) {
        // The tally index is the code less 32, so 'a' (97) comes from index 65. Every code from 32
        // to 125 has a key in the table, so no misses are lost here.
        if (const auto key = keyOfCharacter(static_cast<char32_t>(i + LessonRecord::kFirstCode))) {
            sums[static_cast<std::size_t>(key->key)] += byCharacter[i];
        }
    }
    return sums;
}

// Tries the limits from the highest down, and the first that holds gives the step. A share exactly
// on a limit gets the higher step: 1 miss of 50 compares 100 with 100 and gives 2.
int missColourStep(std::int64_t keyMisses, std::int64_t allMisses)
{
    // A total of 0 must not reach the limits below: they would all be 0, and a key with misses
    // would get step 5.
    if (keyMisses <= 0 || allMisses <= 0) {
        return 0;
    }
    // Shares compared in whole numbers: keyMisses / allMisses >= percent / 100.
    const std::int64_t share = keyMisses * 100;
    // For 3 misses of 40 the share is 300: below 800 and 400 but not below 200, so the step is 3.
    if (share >= allMisses * 20) return 5;
    if (share >= allMisses * 10) return 4;
    if (share >= allMisses * 5) return 3;
    if (share >= allMisses * 2) return 2;
    return 1;
}

// Walks the whole tally, so that it lists just the characters keyOfCharacter charges to this key.
// They come in code order, capitals before small letters: 1 miss on 'A' and 3 on 'a' give "ミス
// 4回（A：1回、a：3回）".
std::string keyToolTip(int key, const CharacterMisses& byCharacter)
{
    std::string parts;
    std::int64_t total = 0;
    // Tells a key without misses from a key that is charged for no character, whose tool tip is
    // empty.
    bool any = false;
    for (std::size_t i = 0; i < byCharacter.size(); ++i) {
        const char32_t character = static_cast<char32_t>(i + LessonRecord::kFirstCode);
        const auto charged = keyOfCharacter(character);
        if (!charged || charged->key != key) {
            continue;
        }
        any = true;
        if (byCharacter[i] <= 0) {
            continue;
        }
        if (!parts.empty()) {
            parts += "、";
        }
        // The cast to char keeps the value, since tally codes end at 125. A bare space could not
        // be seen in the list.
        parts += character == U' ' ? std::string("スペース") : std::string(1, static_cast<char>(character));
        parts += "：" + std::to_string(byCharacter[i]) + "回";
        total += byCharacter[i];
    }
    if (!any) {
        return "";
    }
    std::string tip = "ミス " + std::to_string(total) + "回";
    return parts.empty() ? tip : tip + "（" + parts + "）";
}

} // namespace vorantel
