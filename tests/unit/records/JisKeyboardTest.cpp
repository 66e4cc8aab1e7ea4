// The keyboard map is a Japanese 109-key keyboard: 109 keys that never
// overlap, the ¥ and ろ keys in their JIS places, every one of the 94 tallied
// characters on its JIS key (with Shift where JIS needs it), and each key's
// colour step and tool tip from its share of the misses.
#include "records/JisKeyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorantel {
namespace {

// Checks the keyboard map in three layers: the geometry of the key table, the key and Shift state
// found for each character, and the misses gathered per key with their colour step and tool tip.
// Keys are identified by their index in kJisKeys, and this lookup turns a name into that index so
// the tests don't depend on the table's order. An unknown name records a failure and yields -1,
// which is no valid index, so callers must pass names that exist. Positions and sizes are in
// quarters of a key.
int keyNamed(std::string_view name)
{
    for (std::size_t i = 0; i < kJisKeys.size(); ++i) {
        if (kJisKeys[i].name == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no key " << name;
    return -1;
}

TEST(JisKeyboard, Has109KeysWithDistinctNamesThatNeverOverlap)
{
    // A set drops duplicates, so a repeated name would leave fewer than 109 entries.
    std::set<std::string_view> names;
    for (const JisKey& key : kJisKeys) names.insert(key.name);
    EXPECT_EQ(names.size(), 109u);
    for (std::size_t i = 0; i < kJisKeys.size(); ++i) {
        const JisKey& a = kJisKeys[i];
        // Together with the two checks below, this keeps the whole rectangle inside the keyboard,
        // not just its corner.
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, kJisKeyboardWidth) << a.name;
        EXPECT_LE(a.y + a.h, kJisKeyboardHeight) << a.name;
        // Starting after i compares each pair once and spares a key the comparison with itself.
        for (std::size_t j = i + 1; j < kJisKeys.size(); ++j) {
            const JisKey& b = kJisKeys[j];
            // Two rectangles are apart if one ends at or before the start of the other on either
            // axis. The comparison allows equality because neighbouring keys share an edge: a key
            // ending at 8 and one starting at 8 don't overlap.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
}

TEST(JisKeyboard, RowsOfTheMainBlockAre15KeysWide)
{
    // Each of the five main rows ends at 15 keys (60 quarters); Enter fills
    // the two letter rows' ends.
    for (const int row : {6, 10, 14, 18, 22}) {
        int width = 0;
        for (const JisKey& key : kJisKeys) {
            // Takes the keys crossed by a horizontal line at this height, so a key two rows tall
            // counts in both. The limit of 60 leaves out whatever stands to the right of the main
            // block.
            if (key.x < 60 && key.y <= row && row < key.y + key.h) width += key.w;
        }
        EXPECT_EQ(width, row == 10 ? 59 : 60) << "row at " << row; // the top letter row leaves a quarter before Enter
    }
}

TEST(JisKeyboard, HasTheYenAndRoKeysWhereJisPutsThem)
{
    const JisKey& yen = kJisKeys[static_cast<std::size_t>(keyNamed("Yen"))];
    const JisKey& caret = kJisKeys[static_cast<std::size_t>(keyNamed("Caret"))];
    const JisKey& backspace = kJisKeys[static_cast<std::size_t>(keyNamed("Backspace"))];
    // Equal heights and touching edges prove direct neighbourhood: the order is Caret, Yen,
    // Backspace with no gap between them.
    EXPECT_EQ(yen.y, caret.y);
    EXPECT_EQ(yen.x, caret.x + caret.w);
    EXPECT_EQ(backspace.x, yen.x + yen.w);
    EXPECT_EQ(yen.bottom, "¥");
    const JisKey& ro = kJisKeys[static_cast<std::size_t>(keyNamed("Ro"))];
    const JisKey& slash = kJisKeys[static_cast<std::size_t>(keyNamed("Slash"))];
    const JisKey& shift = kJisKeys[static_cast<std::size_t>(keyNamed("ShiftRight"))];
    // The same chain in the bottom letter row: Slash, Ro, right Shift.
    EXPECT_EQ(ro.x, slash.x + slash.w);
    EXPECT_EQ(shift.x, ro.x + ro.w);
    EXPECT_EQ(ro.top, "_");
    // No kana anywhere: every legend is ASCII, a symbol or a key's name.
    for (const JisKey& key : kJisKeys) {
        // Both legends of a key are searched, since either could carry the character.
        for (const std::string_view legend : {key.top, key.bottom}) {
            EXPECT_EQ(legend.find("ぬ"), std::string_view::npos);
            EXPECT_EQ(legend.find("ろ"), std::string_view::npos);
        }
    }
}

// Here key is the name in the key table, not an index, so the rows stay readable and survive a
// reordering of the table.
struct CharacterCase {
    char character;
    const char* key;
    bool shift;
};

class CharacterKeys : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterKeys, AreTheJisKeys)
{
    const CharacterCase& c = GetParam();
    const auto key = keyOfCharacter(static_cast<char32_t>(c.character));
    // Asserted rather than expected, because the lines below dereference the optional.
    ASSERT_TRUE(key.has_value()) << c.character;
    EXPECT_EQ(kJisKeys[static_cast<std::size_t>(key->key)].name, c.key) << c.character;
    EXPECT_EQ(key->shift, c.shift) << c.character;
}

// Every one of the 94 tallied characters, space to "}".
// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, CharacterKeys, ::testing::Values(
    CharacterCase{' ', "Space", false}, CharacterCase{'!', "Digit1", true}, CharacterCase{'"', "Digit2", true},
    CharacterCase{'#', "Digit3", true}, CharacterCase{'$', "Digit4", true}, CharacterCase{'%', "Digit5", true},
    CharacterCase{'&', "Digit6", true}, CharacterCase{'\'', "Digit7", true}, CharacterCase{'(', "Digit8", true},
    CharacterCase{')', "Digit9", true}, CharacterCase{'*', "Colon", true}, CharacterCase{'+', "Semicolon", true},
    CharacterCase{',', "Comma", false}, CharacterCase{'-', "Minus", false}, CharacterCase{'.', "Period", false},
    CharacterCase{'/', "Slash", false}, CharacterCase{'0', "Digit0", false}, CharacterCase{'1', "Digit1", false},
    CharacterCase{'2', "Digit2", false}, CharacterCase{'3', "Digit3", false}, CharacterCase{'4', "Digit4", false},
    CharacterCase{'5', "Digit5", false}, CharacterCase{'6', "Digit6", false}, CharacterCase{'7', "Digit7", false},
    CharacterCase{'8', "Digit8", false}, CharacterCase{'9', "Digit9", false}, CharacterCase{':', "Colon", false},
    CharacterCase{';', "Semicolon", false}, CharacterCase{'<', "Comma", true}, CharacterCase{'=', "Minus", true},
    CharacterCase{'>', "Period", true}, CharacterCase{'?', "Slash", true}, CharacterCase{'@', "At", false},
    CharacterCase{'A', "A", true}, CharacterCase{'B', "B", true}, CharacterCase{'C', "C", true},
    CharacterCase{'D', "D", true}, CharacterCase{'E', "E", true}, CharacterCase{'F', "F", true},
    CharacterCase{'G', "G", true}, CharacterCase{'H', "H", true}, CharacterCase{'I', "I", true},
    CharacterCase{'J', "J", true}, CharacterCase{'K', "K", true}, CharacterCase{'L', "L", true},
    CharacterCase{'M', "M", true}, CharacterCase{'N', "N", true}, CharacterCase{'O', "O", true},
    CharacterCase{'P', "P", true}, CharacterCase{'Q', "Q", true}, CharacterCase{'R', "R", true},
    CharacterCase{'S', "S", true}, CharacterCase{'T', "T", true}, CharacterCase{'U', "U", true},
    CharacterCase{'V', "V", true}, CharacterCase{'W', "W", true}, CharacterCase{'X', "X", true},
    CharacterCase{'Y', "Y", true}, CharacterCase{'Z', "Z", true}, CharacterCase{'[', "BracketLeft", false},
    CharacterCase{'\\', "Yen", false}, CharacterCase{']', "BracketRight", false}, CharacterCase{'^', "Caret", false},
    CharacterCase{'_', "Ro", true}, CharacterCase{'`', "At", true}, CharacterCase{'a', "A", false},
    CharacterCase{'b', "B", false}, CharacterCase{'c', "C", false}, CharacterCase{'d', "D", false},
    CharacterCase{'e', "E", false}, CharacterCase{'f', "F", false}, CharacterCase{'g', "G", false},
    CharacterCase{'h', "H", false}, CharacterCase{'i', "I", false}, CharacterCase{'j', "J", false},
    CharacterCase{'k', "K", false}, CharacterCase{'l', "L", false}, CharacterCase{'m', "M", false},
    CharacterCase{'n', "N", false}, CharacterCase{'o', "O", false}, CharacterCase{'p', "P", false},
    CharacterCase{'q', "Q", false}, CharacterCase{'r', "R", false}, CharacterCase{'s', "S", false},
    CharacterCase{'t', "T", false}, CharacterCase{'u', "U", false}, CharacterCase{'v', "V", false},
    CharacterCase{'w', "W", false}, CharacterCase{'x', "X", false}, CharacterCase{'y', "Y", false},
    CharacterCase{'z', "Z", false}, CharacterCase{'{', "BracketLeft", true}, CharacterCase{'|', "Yen", true},
    CharacterCase{'}', "BracketRight", true}),
    [](const auto& testInfo) { return "code_" + std::to_string(static_cast<int>(testInfo.param.character)); });
// clang-format on

TEST(CharacterKeys, CoverEveryTalliedCharacterAndNothingBeyondTheKeys)
{
    // The range is written out independently of the table above, so a character forgotten there is
    // still checked for having a key.
    for (int code = 32; code <= 125; ++code) {
        EXPECT_TRUE(keyOfCharacter(static_cast<char32_t>(code)).has_value()) << code;
    }
    // Control codes have no key here, and neither has the yen sign itself, although a key is named
    // after it: that key stands for the backslash and the bar.
    EXPECT_FALSE(keyOfCharacter(0).has_value());
    EXPECT_FALSE(keyOfCharacter(127).has_value());
    EXPECT_FALSE(keyOfCharacter(U'¥').has_value());
    // The tilde, 126, lies just past the tallied range and still has a key, so having a key
    // doesn't mean being tallied.
    EXPECT_EQ(kJisKeys[static_cast<std::size_t>(keyOfCharacter(U'~')->key)].name, "Caret");
}

// Holds the misses of one key, the misses of all keys together and the colour step expected for
// that share.
struct StepCase {
    std::int64_t key, all;
    int step;
};

class ColourSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ColourSteps, FollowTheKeysShareOfAllMisses)
{
    EXPECT_EQ(missColourStep(GetParam().key, GetParam().all), GetParam().step);
}

// The rows sit on both sides of each limit: steps 2, 3, 4 and 5 begin at 2, 5, 10 and 20 percent,
// so 19 of 1000 is still step 1 and 20 is step 2. Any miss at all gives at least step 1, while 0
// of 0 must give 0 without dividing. The last row is 1 in 47, about 2.1 percent, with counts that
// would exceed 32 bits once multiplied by 1000.
INSTANTIATE_TEST_SUITE_P(Records, ColourSteps,
                         ::testing::Values(StepCase{0, 0, 0}, StepCase{0, 100, 0}, StepCase{1, 1000, 1},
                                           StepCase{19, 1000, 1}, StepCase{20, 1000, 2}, StepCase{49, 1000, 2},
                                           StepCase{50, 1000, 3}, StepCase{99, 1000, 3}, StepCase{100, 1000, 4},
                                           StepCase{199, 1000, 4}, StepCase{200, 1000, 5}, StepCase{1, 1, 5},
                                           StepCase{3'080'098, 3'080'098LL * 47, 2}),
                         [](const auto& testInfo) {
                             // The name is made of both numbers, so each pair may appear only once
                             // in the list: gtest requires distinct names for the parameters.
                             return std::to_string(testInfo.param.key) + "_of_" + std::to_string(testInfo.param.all);
                         });

TEST(MissMap, ChargesShiftedCharactersToTheirKeyAndWritesTheToolTip)
{
    // Only a few counts are set, so the test relies on a new record starting with zero misses
    // everywhere else. The index is the character's code less 32.
    LessonRecord first;
    first.misses['a' - 32] = 3;
    first.misses['A' - 32] = 1;
    first.misses[' ' - 32] = 2;
    first.misses['\\' - 32] = 5;
    LessonRecord second;
    second.misses['a' - 32] = 4;
    second.misses['|' - 32] = 1;
    const std::vector<LessonRecord> records{first, second};
    const CharacterMisses byCharacter = missesByCharacter(records);
    // Sums over both records, 3 + 4, with the capital still counted separately.
    EXPECT_EQ(byCharacter['a' - 32], 7);
    const auto byKey = missesByKey(byCharacter);
    // The key takes both of its characters: 7 for the small letter and 1 for the capital. In the
    // same way the Yen key gets 5 + 1.
    EXPECT_EQ(byKey[static_cast<std::size_t>(keyNamed("A"))], 8);
    EXPECT_EQ(byKey[static_cast<std::size_t>(keyNamed("Yen"))], 6);
    // The backslash is charged to the Yen key alone; on this map Ro stands for the underscore,
    // which nobody missed here.
    EXPECT_EQ(byKey[static_cast<std::size_t>(keyNamed("Ro"))], 0);
    EXPECT_EQ(byKey[static_cast<std::size_t>(keyNamed("Space"))], 2);
    // The characters are listed by code, not with the unshifted one first: A (65) comes before a
    // (97), and on the Yen key the backslash (92) before the bar (124).
    EXPECT_EQ(keyToolTip(keyNamed("A"), byCharacter), "ミス 8回（A：1回、a：7回）");
    EXPECT_EQ(keyToolTip(keyNamed("Yen"), byCharacter), "ミス 6回（\\：5回、|：1回）");
    // A space would be invisible in the list, so it is written as a word.
    EXPECT_EQ(keyToolTip(keyNamed("Space"), byCharacter), "ミス 2回（スペース：2回）");
    // A key that has characters but no misses still gets a tool tip with the total, just without
    // the list in brackets.
    EXPECT_EQ(keyToolTip(keyNamed("Q"), byCharacter), "ミス 0回");
    EXPECT_EQ(keyToolTip(keyNamed("Ro"), byCharacter), "ミス 0回");
    // An empty text marks a key that no tallied character is charged to. That includes the numeric
    // pad, since the digit 1 belongs to Digit1 in the main block.
    EXPECT_EQ(keyToolTip(keyNamed("F1"), byCharacter), "");
    EXPECT_EQ(keyToolTip(keyNamed("Numpad1"), byCharacter), "");
}

} // namespace
} // namespace vorantel
