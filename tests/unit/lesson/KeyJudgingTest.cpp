// Every key is judged against the first character of lblTxt, exactly: a
// match shortens the prompt, a miss is counted and charged to the character
// that was expected, and Esc pauses the clock only while its question is open.
#include "LessonFixture.h"

#include "lesson/PromptSources.h"

#include <gmock/gmock.h>

#include <cmath>

namespace vorantel::testing {
namespace {

struct KeyCase {
    const char* what;
    std::string prompt;
    std::int32_t code;
    bool match;
    int chargedIndex; // tally slot charged on a miss
};

class KeyJudging : public LessonTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyJudging, MatchesOrChargesTheExpectedCharacter)
{
    const KeyCase& c = GetParam();
    startWithPrompt(c.prompt);
    lesson.keyPress(c.code);

    EXPECT_EQ(lesson.typeCount(), 1);
    EXPECT_EQ(shown(Label::lblTotal), "1");
    if (c.match) {
        EXPECT_EQ(shown(Label::lblTxt), c.prompt.substr(1));
        EXPECT_EQ(shown(Label::lblTrue), "1");
        EXPECT_EQ(shown(Label::lblMessage), "");
        EXPECT_EQ(lesson.missTally().sum(), 0);
        EXPECT_EQ(sound.requests, (std::vector<int>{0, 6})) << "stop, then the correct-key cue";
    } else {
        EXPECT_EQ(shown(Label::lblTxt), c.prompt) << "a miss leaves the prompt as it was";
        EXPECT_EQ(shown(Label::lblFalse), "1");
        EXPECT_EQ(shown(Label::lblMessage), "Miss!!");
        EXPECT_EQ(lesson.missTally().at(c.chargedIndex), 1);
        EXPECT_EQ(lesson.missTally().sum(), 1);
        EXPECT_EQ(sound.requests, (std::vector<int>{4}));
    }
}

INSTANTIATE_TEST_SUITE_P(Lesson, KeyJudging,
                         ::testing::Values(KeyCase{"match", "int", 'i', true, 0},
                                           KeyCase{"case_mismatch_charged_to_a", "abc", 'A', false, 65},
                                           KeyCase{"space_matches_the_space", " )", ' ', true, 0},
                                           KeyCase{"other_key_at_a_space_charged_to_0", " )", 'x', false, 0},
                                           KeyCase{"backspace_is_a_miss", "a", 8, false, 65},
                                           KeyCase{"enter_is_a_miss", "a", 13, false, 65},
                                           KeyCase{"space_where_none_is_expected", "ab", ' ', false, 65},
                                           KeyCase{"ctrl_letter_is_a_miss", "a", 1, false, 65},
                                           KeyCase{"fullwidth_a_is_no_A", "A", 0xFF41, false, 33},
                                           KeyCase{"U0161_is_no_a", "a", 0x161, false, 65},
                                           KeyCase{"beyond_the_BMP_is_no_a", "a", 0x10061, false, 65},
                                           KeyCase{"negative_code", "a", -159, false, 65},
                                           KeyCase{"closing_brace", "}", '}', true, 0},
                                           KeyCase{"backslash_of_backslash_n", "\\n", '\\', true, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.what); });

using LessonKeys = LessonTest;

TEST_F(LessonKeys, TypingThroughTheSpaceOfAnEmoticon)
{
    startWithPrompt("p(.. )");
    for (const char ch : std::string("p(..")) lesson.keyPress(ch);
    lesson.keyPress('x');
    EXPECT_EQ(lesson.missTally().at(0), 1) << "charged to the space";
    lesson.keyPress(' ');
    EXPECT_EQ(shown(Label::lblTxt), ")");
    EXPECT_EQ(lesson.correctCount(), 5);
}

TEST_F(LessonKeys, TheNextCorrectKeyClearsTheMissMessage)
{
    startWithPrompt("ab");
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
    random.script({0.0, 0.0}); // one digit, "0"
    lesson.start();
    ASSERT_EQ(shown(Label::lblTxt), "0");
    random.script({0.0, std::nextafter(1.0, 0.0)});
    lesson.keyPress('0');
    EXPECT_EQ(shown(Label::lblTxt), "9") << "the next digits prompt, drawn in the same key press";
}

TEST_F(LessonKeys, TheFirstKeyStartsTheClockEvenWhenItMisses)
{
    startWithPrompt("a");
    EXPECT_FALSE(display.clockRunning()) << "Start leaves the clock off";
    EXPECT_EQ(lesson.state(), LessonState::Armed);
    lesson.keyPress('q');
    EXPECT_TRUE(display.clockRunning());
    EXPECT_EQ(lesson.state(), LessonState::Running);
}

TEST_F(LessonKeys, EscIsCountedWhateverTheAnswerAndPausesOnlyWhileAsked)
{
    startWithPrompt("abc");
    bool clockDuringQuestion = true;
    shell.onQuestion = [&] { clockDuringQuestion = display.clockRunning(); };
    shell.answers = {false};
    lesson.keyPress(27);
    EXPECT_EQ(shell.questions, 1);
    EXPECT_FALSE(clockDuringQuestion);
    EXPECT_TRUE(display.clockRunning()) << "No: the clock runs again, also when Esc was the first key";
    EXPECT_EQ(lesson.state(), LessonState::Running);
    EXPECT_EQ(shown(Label::lblTotal), "1");
    EXPECT_EQ(lesson.correctCount() + lesson.missCount(), 0);
    EXPECT_EQ(shown(Label::lblTxt), "abc");
    EXPECT_TRUE(sound.requests.empty()) << "Esc plays no cue";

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
    EXPECT_EQ(lesson.typeCount(), 1);
    EXPECT_EQ(lesson.remainTenths(), 600);
}

TEST_F(LessonKeys, StartResetsDisablesDrawsAndPlaysTheStartCue)
{
    lesson.load();
    sound.requests.clear();
    random.script({0.0});
    lesson.start();
    EXPECT_EQ(shown(Label::lblTxt), "int");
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
    EXPECT_EQ(lesson.typeCount() + lesson.correctCount() + lesson.missCount() + lesson.elapsedTicks(), 0);
}

TEST_F(LessonKeys, KeysOutsideALessonAreNeitherCountedNorJudgedNorStartTheClock)
{
    // Idle at start-up, and Idle again after Start over with the prompt emptied.
    lesson.keyPress('a');
    startWithPrompt("abc");
    lesson.startOver();
    lesson.keyPress('a');
    lesson.keyPress(8);
    EXPECT_EQ(lesson.typeCount(), 0);
    EXPECT_EQ(lesson.missTally().sum(), 0);
    EXPECT_FALSE(display.clockRunning());
    EXPECT_EQ(shown(Label::lblTxt), "");

    // Esc still offers to quit.
    shell.answers = {false};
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
    EXPECT_EQ(lesson.remainTenths(), 0) << "only ResetLesson sets the 600 tenths";
}

TEST_F(LessonKeys, ModeChoicePlaysItsCueOnlyWhileTheOptionIsEnabled)
{
    lesson.chooseMode(6);
    EXPECT_EQ(lesson.gameMode(), "kanji");
    EXPECT_EQ(sound.requests, (std::vector<int>{1}));
    display.setModeEnabled(3, false);
    lesson.chooseMode(3);
    EXPECT_EQ(lesson.gameMode(), "rnd1");
    EXPECT_EQ(sound.requests, (std::vector<int>{1}));
    EXPECT_THROW(lesson.chooseMode(7), std::out_of_range);
}

TEST_F(LessonKeys, PlaceNameModeShowsTheJapaneseLine)
{
    lesson.chooseMode(6);
    random.script({0.0});
    lesson.start();
    EXPECT_EQ(shown(Label::lblTxt), "oshamannbe");
    EXPECT_EQ(shown(Label::lblJpn), "長万部（おしゃまんべ）：北海道");
}

TEST_F(LessonKeys, KeystrokeCountersHoldAt32767InsteadOfEndingTheLesson)
{
    startWithPrompt("ab");
    for (int i = 0; i < 40000; ++i) {
        lesson.keyPress('x');
    }
    EXPECT_EQ(lesson.typeCount(), 32767);
    EXPECT_EQ(lesson.missCount(), 32767);
    EXPECT_EQ(lesson.missTally().at('a' - 32), 32767);
    EXPECT_EQ(shown(Label::lblTotal), "32767");
    EXPECT_EQ(lesson.state(), LessonState::Running);
    lesson.keyPress('a');
    EXPECT_EQ(shown(Label::lblTxt), "b") << "the lesson goes on";
    EXPECT_EQ(lesson.correctCount(), 1);
}

} // namespace
} // namespace vorantel::testing
