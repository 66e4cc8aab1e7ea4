// The one table of how the game takes a key press's text: which characters
// it counts at all (printable ones, Space, Esc and Ctrl with a letter; the ¥
// sign as the backslash), and how each counted one is judged against the
// first character of lblTxt, exactly: a match shortens the prompt, a miss is
// counted and charged to the character that was expected. Esc pauses the
// clock only while its question is open.
#include "LessonFixture.h"

#include "lesson/MissTally.h"
#include "lesson/PromptSources.h"
#include "lesson/TypedKeys.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vorantel::testing {
namespace {

// One key press's text, as a key event brings it, with what the game makes
// of it: the prompt left afterwards and the tally slot each miss was charged
// to, in order (slot = expected character - 32). Characters the game does not
// count leave no trace at all.
struct KeyCase {
    const char* what;
    // Put on lblTxt before the first key, replacing the drawn prompt.
    std::string prompt;
    // May hold several characters, lone surrogates or a NUL. A NUL needs a string built with an
    // explicit length or from a list, since a plain literal would end at it.
    std::u16string typed;
    // What remains of prompt, so it must be a suffix of it: the number of expected matches is
    // taken from the difference in length.
    std::string left;
    // One entry per expected miss, so its size is also the expected miss count.
    std::vector<int> charged;
};

// Turns the expected character into its tally index: the space gives 0, 'a' gives 97 - 32 = 65 and
// '}' gives 93, the last slot.
constexpr int slot(char expected)
{
    return expected - 32;
}

// LessonTest already derives from testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class KeyJudging : public LessonTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyJudging, CountsJudgesAndChargesAsTheGameDefines)
{
    const KeyCase& c = GetParam();
    startWithPrompt(c.prompt);
    // keyHandlerCodes drops the characters the game does not count, and each code that is left is
    // one key press of its own. The three characters i, NUL, n therefore lead to two presses.
    for (const std::int32_t code : keyHandlerCodes(c.typed)) {
        lesson.keyPress(code);
    }

    // Both counts are derived from the case. For prompt "inta" typed as "int" and Enter, 4 - 1 = 3
    // matches and one charge make a total of 4.
    const int correct = static_cast<int>(c.prompt.size() - c.left.size());
    const int misses = static_cast<int>(c.charged.size());
    EXPECT_EQ(lesson.typeCount(), correct + misses);
    EXPECT_EQ(shown(Label::lblTxt), c.left);
    EXPECT_EQ(shown(Label::lblTotal), std::to_string(correct + misses));
    EXPECT_EQ(shown(Label::lblTrue), std::to_string(correct));
    EXPECT_EQ(shown(Label::lblFalse), std::to_string(misses));
    // The expected tally is built with the same class and then compared slot by slot, so a charge
    // that landed in a wrong slot fails as well as a missing one.
    MissTally expected;
    for (const int charged : c.charged) {
        expected.charge(charged);
    }
    for (int i = 0; i < MissTally::kSize; ++i) {
        EXPECT_EQ(lesson.missTally().at(i), expected.at(i)) << "slot " << i;
    }
    // Each match stops what sounds, then plays the correct-key cue; each miss
    // plays the miss cue over it. Nothing else is asked for.
    int matchCues = 0;
    int missCues = 0;
    // Reads the requests as a sequence: 0 followed by 6 is one match, a single 4 is one miss.
    // Three matches and a miss give 0 6 0 6 0 6 4.
    for (std::size_t i = 0; i < sound.requests.size(); ++i) {
        // The bound check guards the look-ahead; a 0 at the very end has no partner and ends up in
        // the failure branch.
        if (sound.requests[i] == 0 && i + 1 < sound.requests.size() && sound.requests[i + 1] == 6) {
            ++matchCues;
            // Steps over the 6 that was just taken as part of the pair, which would otherwise be
            // reported as a stray request.
            ++i;
        } else if (sound.requests[i] == 4) {
            ++missCues;
        } else {
            ADD_FAILURE() << "request " << sound.requests[i] << " at " << i
                          << " is neither stop-then-correct nor a miss";
        }
    }
    EXPECT_EQ(matchCues, correct) << "stop, then the correct-key cue, per match";
    EXPECT_EQ(missCues, misses) << "a miss cue per miss";
    // Text made up only of uncounted characters must leave the lesson as Start left it.
    if (correct + misses == 0) {
        EXPECT_TRUE(sound.requests.empty());
        EXPECT_EQ(lesson.state(), LessonState::Armed) << "nothing counted: the clock still waits for the first key";
        EXPECT_FALSE(display.clockRunning());
    }
    // Checked only without matches, because a match clears the message; in a mixed case the text
    // depends on which key came last.
    if (misses > 0 && correct == 0) {
        EXPECT_EQ(shown(Label::lblMessage), "Miss!!");
    }
    if (misses == 0) {
        EXPECT_EQ(shown(Label::lblMessage), "");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lesson, KeyJudging, ::testing::Values(
    // Matches: exactly the expected character.
    KeyCase{"letter", "int", u"i", "nt", {}},
    KeyCase{"capital", "MFC", u"M", "FC", {}},
    KeyCase{"space_matches_the_space", " )", u" ", ")", {}},
    KeyCase{"tilde", "~a", u"~", "a", {}},
    KeyCase{"closing_brace", "}a", u"}", "a", {}},
    KeyCase{"backslash_of_backslash_n", "\\n", u"\\", "n", {}},
    KeyCase{"yen_sign_is_the_backslash", "\\n", u"\u00A5", "n", {}},
    KeyCase{"two_characters_in_one_event", "int", u"in", "t", {}},
    // Misses, charged to the character that was expected.
    KeyCase{"case_mismatch_charged_to_a", "abc", u"A", "abc", {slot('a')}},
    KeyCase{"other_key_at_a_space_charged_to_0", " )", u"x", " )", {slot(' ')}},
    KeyCase{"space_where_none_is_expected", "ab", u" ", "ab", {slot('a')}},
    KeyCase{"no_break_space_is_no_space", " )", u"\u00A0", " )", {slot(' ')}},
    KeyCase{"ctrl_a", "ab", u"\x01", "ab", {slot('a')}},
    KeyCase{"backspace", "ab", u"\b", "ab", {slot('a')}},
    KeyCase{"ctrl_i_tab", "ab", u"\t", "ab", {slot('a')}},
    KeyCase{"enter", "ab", u"\r", "ab", {slot('a')}},
    KeyCase{"ctrl_z", "ab", u"\x1a", "ab", {slot('a')}},
    KeyCase{"fullwidth_a_is_no_A", "A", u"\uFF41", "A", {slot('A')}},
    KeyCase{"fullwidth_yen_is_no_backslash", "\\n", u"\uFFE5", "\\n", {slot('\\')}},
    KeyCase{"U0161_is_no_a", "a", u"\u0161", "a", {slot('a')}},
    KeyCase{"hiragana", "ab", u"\u3044", "ab", {slot('a')}},
    KeyCase{"beyond_the_BMP_is_no_a", "a", u"\U00010061", "a", {slot('a')}},
    KeyCase{"emoji_pair_is_one_character", "int", u"\U0001F600", "int", {slot('i')}},
    KeyCase{"byte_order_mark", "int", u"\uFEFF", "int", {slot('i')}},
    KeyCase{"first_after_the_fdd0_block", "int", u"\uFDF0", "int", {slot('i')}},
    KeyCase{"dead_acute_spacing_accent", "int", u"\u00B4", "int", {slot('i')}},
    KeyCase{"i_with_a_combining_acute", "int", u"i\u0301", "nt", {slot('n')}},
    KeyCase{"a_scanners_line_int_and_enter", "inta", u"int\r", "a", {slot('a')}},
    // Not counted at all: no key, no cue, and the clock does not start.
    KeyCase{"nul_ctrl_space_ctrl_2_ctrl_at", "ab", std::u16string(1, u'\0'), "ab", {}},
    KeyCase{"ctrl_yen_28", "ab", u"\x1c", "ab", {}},
    KeyCase{"ctrl_bracket_29", "ab", u"\x1d", "ab", {}},
    KeyCase{"ctrl_caret_30", "ab", u"\x1e", "ab", {}},
    KeyCase{"ctrl_underscore_31", "ab", u"\x1f", "ab", {}},
    KeyCase{"delete_127", "ab", u"\x7f", "ab", {}},
    KeyCase{"c1_first", "ab", u"\u0080", "ab", {}},
    KeyCase{"c1_nel", "ab", u"\u0085", "ab", {}},
    KeyCase{"c1_last", "ab", u"\u009F", "ab", {}},
    KeyCase{"non_character_fdd0", "ab", u"\uFDD0", "ab", {}},
    KeyCase{"non_character_fdef", "ab", u"\uFDEF", "ab", {}},
    KeyCase{"non_character_fffe", "ab", u"\uFFFE", "ab", {}},
    KeyCase{"non_character_ffff", "ab", u"\uFFFF", "ab", {}},
    KeyCase{"non_character_1fffe", "ab", u"\U0001FFFE", "ab", {}},
    KeyCase{"last_code_point_non_character", "ab", u"\U0010FFFF", "ab", {}},
    KeyCase{"lone_high_surrogate", "ab", std::u16string{char16_t(0xD800)}, "ab", {}},
    KeyCase{"lone_low_surrogate", "ab", std::u16string{char16_t(0xDFFF)}, "ab", {}},
    KeyCase{"pair_in_the_wrong_order", "ab", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "ab", {}},
    // Mixed: each character on its own.
    KeyCase{"nul_between_two_matches", "int", std::u16string{u'i', u'\0', u'n'}, "t", {}},
    KeyCase{"high_surrogate_before_the_match", "int", std::u16string{char16_t(0xD800), u'i'}, "nt", {}},
    KeyCase{"pair_then_a_lone_high_one", "int", std::u16string{char16_t(0xD83D), char16_t(0xDE00), char16_t(0xD83D)},
            "int", {slot('i')}}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });
// clang-format on

using LessonKeys = LessonTest;

// Codes no UTF-16 text can carry.
TEST(KeyHandlerCode, CodesBeyondUnicodeAreNoCharactersAndEscIsItsOwnCode)
{
    // 0x10FFFF is the last Unicode code point, so 0x110000 is the first value that must give no
    // code.
    EXPECT_EQ(keyHandlerCode(0x110000), std::nullopt);
    EXPECT_EQ(keyHandlerCode(0xFFFFFFFF), std::nullopt);
    EXPECT_EQ(keyHandlerCode(U'\x1b'), 27);
    // Esc passes through the filter although it is a control character, because keyPress handles
    // 27 itself.
    EXPECT_EQ(keyHandlerCodes(u"\x1b"), std::vector<std::int32_t>{27});
}

TEST_F(LessonKeys, ANegativeCodeIsAMissChargedToTheExpectedCharacter)
{
    startWithPrompt("a");
    // The slot is taken from the prompt's character and not from the typed code, so a negative
    // code cannot become a negative index.
    lesson.keyPress(-159);
    EXPECT_EQ(lesson.missTally().at(slot('a')), 1);
    EXPECT_EQ(shown(Label::lblTxt), "a");
}

TEST_F(LessonKeys, TypingThroughTheSpaceOfAnEmoticon)
{
    startWithPrompt("p(.. )");
    // Four matches bring the space to the front, which makes the following 'x' a miss charged to
    // slot 0.
    for (const char ch : std::string("p(..")) lesson.keyPress(ch);
    lesson.keyPress('x');
    EXPECT_EQ(lesson.missTally().at(0), 1) << "charged to the space";
    lesson.keyPress(' ');
    EXPECT_EQ(shown(Label::lblTxt), ")");
    // Four characters and the space; the miss in between does not count here.
    EXPECT_EQ(lesson.correctCount(), 5);
}

TEST_F(LessonKeys, TheNextCorrectKeyClearsTheMissMessage)
{
    startWithPrompt("ab");
    // 'b' does occur in the prompt, but only the first character is compared, so both presses miss
    // and both are charged to 'a'.
    lesson.keyPress('b');
    lesson.keyPress('b');
    EXPECT_EQ(shown(Label::lblMessage), "Miss!!");
    EXPECT_EQ(shown(Label::lblTxt), "ab");
    lesson.keyPress('a');
    EXPECT_EQ(shown(Label::lblMessage), "");
    EXPECT_EQ(shown(Label::lblTxt), "b");
    EXPECT_EQ(lesson.missTally().at('a' - 32), 2);
}

TEST_F(LessonKeys, AnEmptiedPromptIsReplacedAtOnceInTheSameMode)
{
    lesson.chooseMode(5);      // digits
    // In digits mode the first draw sets the length and the next one the digit: 0.0 gives length
    // one and code 48, "0".
    random.script({0.0, 0.0}); // one digit, "0"
    lesson.start();
    ASSERT_EQ(shown(Label::lblTxt), "0");
    // Must be set before the key, since the replacement is drawn inside keyPress. The length is
    // one again, and the draw just below one times 9 plus 48 rounds to 57, "9".
    random.script({0.0, std::nextafter(1.0, 0.0)});
    lesson.keyPress('0');
    EXPECT_EQ(shown(Label::lblTxt), "9") << "the next digits prompt, drawn in the same key press";
}

TEST_F(LessonKeys, TheFirstKeyStartsTheClockEvenWhenItMisses)
{
    startWithPrompt("a");
    // Start only arms the lesson; Armed turns into Running with the first counted key, whether it
    // matches or not.
    EXPECT_FALSE(display.clockRunning()) << "Start leaves the clock off";
    EXPECT_EQ(lesson.state(), LessonState::Armed);
    lesson.keyPress('q');
    EXPECT_TRUE(display.clockRunning());
    EXPECT_EQ(lesson.state(), LessonState::Running);
}

TEST_F(LessonKeys, EscIsCountedWhateverTheAnswerAndPausesOnlyWhileAsked)
{
    startWithPrompt("abc");
    // Begins as true so that the check below also fails if the question is never asked.
    bool clockDuringQuestion = true;
    // The clock has to be sampled from inside the question: it runs again by the time keyPress
    // returns, so a check afterwards would not see the pause.
    shell.onQuestion = [&] { clockDuringQuestion = display.clockRunning(); };
    shell.answers = {false};
    lesson.keyPress(27);
    EXPECT_EQ(shell.questions, 1);
    EXPECT_FALSE(clockDuringQuestion);
    EXPECT_TRUE(display.clockRunning()) << "No: the clock runs again, also when Esc was the first key";
    EXPECT_EQ(lesson.state(), LessonState::Running);
    EXPECT_EQ(shown(Label::lblTotal), "1");
    // Esc raises the total but is neither a match nor a miss, so the total can exceed the sum of
    // the two.
    EXPECT_EQ(lesson.correctCount() + lesson.missCount(), 0);
    EXPECT_EQ(shown(Label::lblTxt), "abc");
    EXPECT_TRUE(sound.requests.empty()) << "Esc plays no cue";

    // The second Esc is counted before or despite the Yes: the total goes to 2 although the
    // program ends.
    shell.answers = {true};
    lesson.keyPress(27);
    EXPECT_EQ(shown(Label::lblTotal), "2");
    EXPECT_TRUE(shell.ended);
}

TEST_F(LessonKeys, AfterTheProgramEndsNothingMoreIsJudged)
{
    startWithPrompt("abc");
    shell.answers = {true};
    lesson.keyPress(27);
    lesson.keyPress('a');
    lesson.tick();
    // The one counted key is the Esc; neither the 'a' nor the tick that follows changes anything,
    // so all 600 tenths remain.
    EXPECT_EQ(lesson.typeCount(), 1);
    EXPECT_EQ(lesson.remainTenths(), 600);
}

TEST_F(LessonKeys, StartResetsDisablesDrawsAndPlaysTheStartCue)
{
    lesson.load();
    // Drops the selection cue played by load, so that the start cue is the only request left to
    // compare.
    sound.requests.clear();
    // A draw of 0.0 picks the first entry of the C++ list, the mode load has selected.
    random.script({0.0});
    lesson.start();
    EXPECT_EQ(shown(Label::lblTxt), "int");
    // With false the helper holds only if both buttons and every mode option are disabled, not
    // just some of them.
    EXPECT_TRUE(everythingEnabled(false));
    EXPECT_FALSE(display.clockRunning());
    EXPECT_EQ(sound.requests, (std::vector<int>{5}));
    EXPECT_EQ(lesson.remainTenths(), 600);
    EXPECT_EQ(shown(Label::lblTime), "60");
    EXPECT_EQ(shown(Label::lblSpeed), "0");
}

TEST_F(LessonKeys, StartOverDuringALessonStopsAndZeroesEverything)
{
    startWithPrompt("abc");
    // A match, a miss and some ticks first, so that the counters, the speed and the time all
    // differ from their reset values before startOver is called.
    lesson.keyPress('a');
    lesson.keyPress('x');
    ticks(30);
    lesson.startOver();
    EXPECT_FALSE(display.clockRunning());
    EXPECT_EQ(lesson.state(), LessonState::Idle);
    EXPECT_TRUE(everythingEnabled(true));
    EXPECT_EQ(shown(Label::lblTxt), "");
    EXPECT_EQ(shown(Label::lblJpn), "");
    EXPECT_EQ(shown(Label::lblMessage), "");
    for (const Label label : {Label::lblTotal, Label::lblTrue, Label::lblFalse, Label::lblSpeed}) {
        EXPECT_EQ(shown(label), "0");
    }
    EXPECT_EQ(shown(Label::lblTime), "60");
    EXPECT_EQ(lesson.missTally().sum(), 0);
    // One comparison covers the four counters, none of which is expected to be negative.
    EXPECT_EQ(lesson.typeCount() + lesson.correctCount() + lesson.missCount() + lesson.elapsedTicks(), 0);
}

TEST_F(LessonKeys, KeysOutsideALessonAreNeitherCountedNorJudgedNorStartTheClock)
{
    // Idle at start-up, and Idle again after Start over with the prompt emptied.
    lesson.keyPress('a');
    // Starting and then starting over returns the lesson to Idle by way of a real prompt, the
    // second way to be outside a lesson.
    startWithPrompt("abc");
    lesson.startOver();
    lesson.keyPress('a');
    // Backspace would be a miss during a lesson; here it must not even be counted.
    lesson.keyPress(8);
    EXPECT_EQ(lesson.typeCount(), 0);
    EXPECT_EQ(lesson.missTally().sum(), 0);
    EXPECT_FALSE(display.clockRunning());
    EXPECT_EQ(shown(Label::lblTxt), "");

    // Esc still offers to quit.
    shell.answers = {false};
    // Outside a lesson Esc still asks, but unlike during one it is not added to the key count, and
    // answering No does not start the clock.
    lesson.keyPress(27);
    EXPECT_EQ(shell.questions, 1);
    EXPECT_EQ(lesson.typeCount(), 0);
    EXPECT_FALSE(display.clockRunning());
}

TEST_F(LessonKeys, LoadSelectsCppWithOneSelectionCue)
{
    lesson.load();
    EXPECT_EQ(lesson.gameMode(), "cpp");
    EXPECT_EQ(display.checkedMode(), 1);
    EXPECT_EQ(sound.requests, (std::vector<int>{1}));
    EXPECT_EQ(lesson.state(), LessonState::Idle);
    // Loading picks a mode but resets nothing, so the remaining time stays at zero until a lesson
    // is started.
    EXPECT_EQ(lesson.remainTenths(), 0) << "only ResetLesson sets the 600 tenths";
}

TEST_F(LessonKeys, ModeChoicePlaysItsCueOnlyWhileTheOptionIsEnabled)
{
    lesson.chooseMode(6);
    EXPECT_EQ(lesson.gameMode(), "kanji");
    EXPECT_EQ(sound.requests, (std::vector<int>{1}));
    // With option 3 disabled, choosing it still switches the mode; only the cue is left out, so
    // the request list keeps its single entry.
    display.setModeEnabled(3, false);
    lesson.chooseMode(3);
    EXPECT_EQ(lesson.gameMode(), "rnd1");
    EXPECT_EQ(sound.requests, (std::vector<int>{1}));
    // The options are numbered 1 to 6, so 7 is the first index past the end.
    EXPECT_THROW(lesson.chooseMode(7), std::out_of_range);
}

TEST_F(LessonKeys, PlaceNameModeShowsTheJapaneseLine)
{
    lesson.chooseMode(6);
    // 0.0 selects entry 0, and the same index is used for the romaji prompt and for the Japanese
    // line.
    random.script({0.0});
    lesson.start();
    EXPECT_EQ(shown(Label::lblTxt), "oshamannbe");
    EXPECT_EQ(shown(Label::lblJpn), "長万部（おしゃまんべ）：北海道");
}

TEST_F(LessonKeys, KeystrokeCountersHoldAt32767InsteadOfEndingTheLesson)
{
    startWithPrompt("ab");
    // 40000 presses go well past 32767, so the key count, the miss count and the tally slot all
    // reach their bound in one lesson.
    for (int i = 0; i < 40000; ++i) {
        lesson.keyPress('x');
    }
    EXPECT_EQ(lesson.typeCount(), 32767);
    EXPECT_EQ(lesson.missCount(), 32767);
    EXPECT_EQ(lesson.missTally().at('a' - 32), 32767);
    EXPECT_EQ(shown(Label::lblTotal), "32767");
    EXPECT_EQ(lesson.state(), LessonState::Running);
    // A match after the counters are full must still shorten the prompt and raise the correct
    // count, which is separate and still at 0.
    lesson.keyPress('a');
    EXPECT_EQ(shown(Label::lblTxt), "b") << "the lesson goes on";
    EXPECT_EQ(lesson.correctCount(), 1);
}

} // namespace
} // namespace vorantel::testing
