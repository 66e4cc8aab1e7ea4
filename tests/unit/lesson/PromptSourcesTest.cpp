// Every mode draws only what it may: the fixed lists hold exactly their
// entries, the conversions floor and round half to even as the generators
// need, every prompt character lies in 32..125, and only place names fill
// the Japanese line.
#include "lesson/PromptSources.h"

#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorantel {
namespace {

using testing::FakeDisplay;
using testing::ScriptedRandom;
using testing::SteppingClock;

// The largest double below 1, used as the highest draw to reach the last entry or the top code of
// a mode.
const double kJustBelowOne = std::nextafter(1.0, 0.0);

TEST(WordLists, HoldTheirEntriesCharacterForCharacter)
{
    EXPECT_EQ(cppWords[0], "int");
    EXPECT_EQ(cppWords[26], "\\n");
    EXPECT_EQ(cppWords[27], "\\t");
    EXPECT_EQ(cppWords[26].size(), 2u);
    EXPECT_EQ(cppWords[28], "template");
    EXPECT_EQ(cppWords[31], "template");
    EXPECT_EQ(cppWords[32], "static");
    // The word stands at positions 28 and 31, so the list has one distinct word fewer than it has
    // positions.
    EXPECT_EQ(std::count(cppWords.begin(), cppWords.end(), "template"), 2);

    // The emoticons in raw form, transcribed separately from the program's list.
    const std::vector<std::string_view> faces = {R"((''?)",   R"((-.-)y-"")", R"((^_-))",  R"((^^;))",   R"((^-^)g")",
                                                 R"((>_<))",  R"((;_;))",     R"((+_+))",  R"((^_^)/")", R"((-"-;))",
                                                 R"((T_T))",  R"((^3^)-*)",   R"((,_'))",  R"(d(^_^))",  R"((-_-)zzz)",
                                                 R"((^o^)/)", R"((;_;)/"")",  R"((@_@))",  R"((^_^)v)",  R"(m(__)m)",
                                                 R"((*.*))",  R"((p_-))",     R"(('.';))", R"(p(.. ))",  R"(o(^-^)o)"};
    // Comparing whole vectors checks the number of emoticons and their order along with the texts.
    EXPECT_EQ(std::vector<std::string_view>(faceWords.begin(), faceWords.end()), faces);

    EXPECT_EQ(placeRomaji[0], "oshamannbe");
    EXPECT_EQ(placeNames[0], "長万部（おしゃまんべ）：北海道");
    EXPECT_EQ(placeRomaji[6], "minnmaya");
    EXPECT_EQ(placeRomaji[39], "kotari");
    EXPECT_EQ(placeNames[45], "日置川 （ひきがわ）：和歌山県");
    EXPECT_EQ(placeRomaji[51], "kadena");
    EXPECT_EQ(placeNames[51], "嘉手納（かでな）：沖縄県");
}

TEST(WordLists, PlaceNamesCarryFullWidthParenthesesAndColon)
{
    for (std::size_t i = 0; i < placeNames.size(); ++i) {
        const std::string name(placeNames[i]);
        const auto open = name.find("（");
        const auto close = name.find("）");
        const auto colon = name.find("：");
        ASSERT_NE(open, std::string::npos) << i;
        EXPECT_LT(open, close) << i;
        // Positions are byte offsets and the full-width parenthesis takes several bytes in UTF-8,
        // so its size is added to find the place right behind it, where the colon must stand.
        EXPECT_EQ(colon, close + std::string("）").size()) << i;
        EXPECT_EQ(name.find('('), std::string::npos) << i;
        // Compares two truth values, so it fails both if entry 45 loses its space and if another
        // entry gains one.
        EXPECT_EQ(name.find(' ') != std::string::npos, i == 45) << i << ": only entry 45 has a plain space";
    }
}

TEST(WordLists, EveryPromptCharacterHasACodeFrom32To125)
{
    // The range matters to the miss tally: subtracting 32 from a prompt character must give one of
    // its slots 0..93.
    auto check = [](std::string_view word) {
        for (const char ch : word) {
            // Converted through unsigned char because plain char may be signed, and a byte above
            // 127 would then show up as a negative code.
            const int code = static_cast<unsigned char>(ch);
            EXPECT_TRUE(code >= 32 && code <= 125) << word;
        }
    };
    for (const auto word : cppWords) check(word);
    for (const auto word : faceWords) check(word);
    for (const auto word : placeRomaji) check(word);
}

TEST(Modes, KeysCaptionsAndToolTipsByOptionIndex)
{
    const std::vector<std::string_view> keys = {"cpp", "face", "rnd1", "rnd2", "number", "kanji"};
    for (int index = 1; index <= 6; ++index) {
        // Option indexes begin at 1 while the list begins at 0.
        EXPECT_EQ(modeKey(index), keys[static_cast<std::size_t>(index - 1)]);
    }
    EXPECT_THROW((void)modeKey(0), std::out_of_range);
    EXPECT_THROW((void)modeKey(7), std::out_of_range);
    EXPECT_EQ(kModes[0].caption, "C, C++用語");
    EXPECT_EQ(kModes[3].toolTip, "英小・大文字・記号がでたらめに出てきます。と～っても難しいです。");
    EXPECT_EQ(kModes[5].caption, "難読地名");
}

TEST(Conversions, FloorAndNearestWithTiesToEven)
{
    EXPECT_EQ(floorToInt(0.0), 0);
    // With 33 words the highest draw must floor to 32, the last position, and never reach 33.
    EXPECT_EQ(floorToInt(kJustBelowOne * 33), 32);
    EXPECT_EQ(floorToInt(2.9999), 2);
    struct Case {
        double value;
        int nearest;
    };
    // Exact halves go to the even neighbour, so 1.5 and 2.5 both give 2; 0.49999 and 0.50001 show
    // that the rule applies only to the tie itself.
    for (const Case c :
         {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{4.5, 4}, Case{52.5, 52}, Case{94.5, 94},
          Case{109.5, 110}, Case{0.49999, 0}, Case{0.50001, 1}, Case{-0.5, 0}, Case{-1.5, -2}, Case{11.99, 12}}) {
        EXPECT_EQ(nearestInt16(c.value), c.nearest) << c.value;
    }
    // The tie at 32767.5 goes to the even 32768, just outside the 16-bit range.
    EXPECT_THROW((void)nearestInt16(32767.5), CounterOverflow);
    // NaN has no nearest integer and must raise too, not be converted.
    EXPECT_THROW((void)nearestInt16(std::nan("")), CounterOverflow);
}

struct ScriptedCase {
    const char* what;
    const char* mode;
    // Used in order. The generated modes take the length first and then one draw per character;
    // the list modes take a single draw. The last value serves for any further draws, so {0.375,
    // 0.0} is enough for "aaaaa".
    std::vector<double> draws;
    std::string prompt;
    std::string japanese;
};

class ScriptedPrompt : public ::testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedPrompt, DrawsConvertAsTheModeSays)
{
    const ScriptedCase& c = GetParam();
    FakeDisplay display;
    // Left over on purpose: the modes without a Japanese line must clear it, not merely leave it
    // alone.
    display.setText(Label::lblJpn, "stale");
    ScriptedRandom random(c.draws);
    NextPrompt(display, random, c.mode);
    EXPECT_EQ(display.text(Label::lblTxt), c.prompt);
    EXPECT_EQ(display.text(Label::lblJpn), c.japanese);
}

// The list cases aim at the middle of an entry, such as 28.5 / 33 for position 28, so that
// floating-point error cannot tip them into a neighbour. For the generated modes the length is the
// rounded value plus one, so rnd1's highest draw rounds to 12 and gives 13 letters.
INSTANTIATE_TEST_SUITE_P(
    NextPrompt, ScriptedPrompt,
    ::testing::Values(ScriptedCase{"cpp_first", "cpp", {0.0}, "int", ""},
                      ScriptedCase{"cpp_last", "cpp", {kJustBelowOne}, "static", ""},
                      ScriptedCase{"cpp_template_28", "cpp", {28.5 / 33}, "template", ""},
                      ScriptedCase{"cpp_backslash_n", "cpp", {26.5 / 33}, "\\n", ""},
                      ScriptedCase{"face_first", "face", {0.0}, "(''?", ""},
                      ScriptedCase{"face_space", "face", {23.5 / 25}, "p(.. )", ""},
                      ScriptedCase{"face_last", "face", {kJustBelowOne}, "o(^-^)o", ""},
                      ScriptedCase{"kanji_first", "kanji", {0.0}, "oshamannbe", "長万部（おしゃまんべ）：北海道"},
                      ScriptedCase{"kanji_last", "kanji", {kJustBelowOne}, "kadena", "嘉手納（かでな）：沖縄県"},
                      // rnd1: 0.125 * 12 = 1.5 rounds to 2, so three letters; 0.5 * 25 + 97 = 109.5 rounds to 110.
                      ScriptedCase{"rnd1_half_length_up", "rnd1", {0.125, 0.5, 0.0, kJustBelowOne}, "naz", ""},
                      // 0.375 * 12 = 4.5 rounds down to the even 4: five letters.
                      ScriptedCase{"rnd1_half_length_down", "rnd1", {0.375, 0.0}, "aaaaa", ""},
                      ScriptedCase{"rnd1_longest", "rnd1", {kJustBelowOne, 0.0}, "aaaaaaaaaaaaa", ""},
                      // rnd2: 0.5 * 59 + 65 = 94.5 rounds to the even 94, "^"; the top draw gives "|".
                      ScriptedCase{"rnd2_half_code", "rnd2", {0.0, 0.5}, "^", ""},
                      ScriptedCase{"rnd2_ends", "rnd2", {0.125, 0.0, kJustBelowOne}, "A|", ""},
                      ScriptedCase{"rnd2_backslash", "rnd2", {0.0, 27.0 / 59}, "\\", ""},
                      // number: 0.0625 * 8 = 0.5 rounds to 0, one digit; 0.5 * 9 + 48 = 52.5 rounds to "4".
                      ScriptedCase{"number_half_length", "number", {0.0625, 0.5}, "4", ""},
                      ScriptedCase{"number_longest", "number", {kJustBelowOne, kJustBelowOne}, "999999999", ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(NextPrompt, ReseedsBeforeThePromptAndBeforeEveryGeneratedCharacter)
{
    FakeDisplay display;
    ScriptedRandom random({0.125, 0.0});
    NextPrompt(display, random, "rnd1");
    EXPECT_EQ(display.text(Label::lblTxt).size(), 3u);
    // One reseed for the prompt and one for each of the three letters; 0.125 * 12 = 1.5 rounds to
    // 2, which makes three.
    EXPECT_EQ(random.reseeds, 1 + 3);
}

TEST(NextPrompt, UnknownModeLeavesBothLabelsUntouched)
{
    // The key must match exactly: a different case or a trailing space already makes it unknown.
    for (const char* mode : {"", "CPP", "kanji ", "nonsense"}) {
        FakeDisplay display;
        display.setText(Label::lblTxt, "left");
        display.setText(Label::lblJpn, "alone");
        ScriptedRandom random({0.0});
        NextPrompt(display, random, mode);
        EXPECT_EQ(display.text(Label::lblTxt), "left") << mode;
        EXPECT_EQ(display.text(Label::lblJpn), "alone") << mode;
    }
}

// With the real generator: every mode's characters, lengths and coverage.
struct Range {
    const char* mode;
    // All four bounds are inclusive, and every length and code between them has to turn up.
    int minLength, maxLength, minCode, maxCode;
};

class GeneratedRange : public ::testing::TestWithParam<Range> {};

TEST_P(GeneratedRange, StaysWithinItsCodesAndLengthsAndReachesEveryOne)
{
    const Range r = GetParam();
    FakeDisplay display;
    SCOPED_TRACE("seed 2024, stepping clock");
    // A fixed seed and a stepping clock in place of the real one keep the run repeatable although
    // the generator reseeds itself from the clock.
    ClockSeededRandom random(2024, SteppingClock{2024});
    std::set<int> codes;
    std::set<std::size_t> lengths;
    // The end values are the rare ones, as rounding gives them only half an interval: length 1 in
    // rnd1 needs a draw times 12 of at most 0.5, about 4 percent, or some 830 of the 20000
    // prompts.
    for (int i = 0; i < 20000; ++i) {
        display.setText(Label::lblTxt, "");
        // Filled before each draw so that the check below proves that this very call cleared the
        // line.
        display.setText(Label::lblJpn, "x");
        NextPrompt(display, random, r.mode);
        const std::string prompt = display.text(Label::lblTxt);
        lengths.insert(prompt.size());
        for (const char ch : prompt) {
            codes.insert(static_cast<unsigned char>(ch));
        }
        ASSERT_EQ(display.text(Label::lblJpn), "") << "only place names fill the Japanese line";
    }
    // The sets are sorted, so the first and last elements are the smallest and largest values
    // seen. A size equal to the whole span then proves there is no gap: 13 lengths for 1..13, 26
    // codes for 'a'..'z'.
    EXPECT_EQ(*lengths.begin(), static_cast<std::size_t>(r.minLength));
    EXPECT_EQ(*lengths.rbegin(), static_cast<std::size_t>(r.maxLength));
    EXPECT_EQ(lengths.size(), static_cast<std::size_t>(r.maxLength - r.minLength + 1));
    EXPECT_EQ(*codes.begin(), r.minCode);
    EXPECT_EQ(*codes.rbegin(), r.maxCode);
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(r.maxCode - r.minCode + 1));
}

INSTANTIATE_TEST_SUITE_P(NextPrompt, GeneratedRange,
                         ::testing::Values(Range{"rnd1", 1, 13, 'a', 'z'}, Range{"rnd2", 1, 8, 'A', '|'},
                                           Range{"number", 1, 9, '0', '9'}),
                         [](const auto& testInfo) { return std::string(testInfo.param.mode); });

TEST(NextPrompt, Rnd2GivesBackslashBackquoteBracesButNeverClosingBraceOrTilde)
{
    FakeDisplay display;
    SCOPED_TRACE("seed 99, stepping clock");
    ClockSeededRandom random(99, SteppingClock{99});
    std::set<char> seen;
    for (int i = 0; i < 20000; ++i) {
        display.setText(Label::lblTxt, "");
        NextPrompt(display, random, "rnd2");
        for (const char ch : display.text(Label::lblTxt)) seen.insert(ch);
    }
    // These lie between or after the letters in the codes 65..124 that rnd2 can produce.
    for (const char ch : {'\\', '`', '{', '|', '[', ']', '^', '_'}) {
        EXPECT_TRUE(seen.count(ch)) << ch;
    }
    // '}' is 125 and '~' is 126, both above rnd2's top code of 124.
    EXPECT_FALSE(seen.count('}'));
    EXPECT_FALSE(seen.count('~'));
}

TEST(NextPrompt, ListModesReachEveryPositionAndTemplateComesUpTwiceAsOften)
{
    FakeDisplay display;
    SCOPED_TRACE("seed 5, stepping clock");
    ClockSeededRandom random(5, SteppingClock{5});
    std::map<std::string, int> counts;
    // 66000 draws over 33 positions give 2000 for each, so "int" is expected about 2000 times and
    // "template", with two positions, about 4000.
    const int draws = 66000;
    for (int i = 0; i < draws; ++i) {
        NextPrompt(display, random, "cpp");
        ++counts[display.text(Label::lblTxt)];
    }
    EXPECT_EQ(counts.size(), 32u); // 33 positions, one word twice
    // The tolerance is more than six standard deviations (about 61 here), wide enough for chance
    // but far too narrow for a word with one position or three.
    EXPECT_NEAR(counts["template"], 4000, 400);
    EXPECT_NEAR(counts["int"], 2000, 300);

    std::set<std::string> places;
    for (int i = 0; i < 5000; ++i) {
        NextPrompt(display, random, "kanji");
        // Prompt and Japanese line are stored as a pair, so a romaji shown with the wrong name
        // would add an entry and push the count above 52.
        places.insert(display.text(Label::lblTxt) + "/" + display.text(Label::lblJpn));
    }
    EXPECT_EQ(places.size(), 52u);
    EXPECT_TRUE(places.count("hikigawa/日置川 （ひきがわ）：和歌山県"));
}

} // namespace
} // namespace vorantel
