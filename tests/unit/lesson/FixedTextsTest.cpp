// The word lists and the mode table hold exactly the game's texts, entry by
// entry and in order: one character changed anywhere is a failure.
#include "lesson/PromptSources.h"

#include "support/ExpectedTexts.h"

#include <gtest/gtest.h>

namespace vorantel {
namespace {

using namespace vorantel::testing;

template <std::size_t N>
void expectSameList(const std::array<std::string_view, N>& actual, const std::array<std::string_view, N>& expected)
{
    for (std::size_t i = 0; i < N; ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "position " << i;
    }
}

TEST(FixedTexts, CppWords)
{
    expectSameList(cppWords, kExpectedCppWords);
}
TEST(FixedTexts, FaceWords)
{
    expectSameList(faceWords, kExpectedFaceWords);
}
TEST(FixedTexts, PlaceRomaji)
{
    expectSameList(placeRomaji, kExpectedPlaceRomaji);
}
TEST(FixedTexts, PlaceNames)
{
    expectSameList(placeNames, kExpectedPlaceNames);
}

TEST(FixedTexts, ModeKeysCaptionsAndToolTips)
{
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        SCOPED_TRACE("optMode " + std::to_string(i + 1));
        EXPECT_EQ(kModes[i].key, kExpectedModes[i].key);
        EXPECT_EQ(kModes[i].caption, kExpectedModes[i].caption);
        EXPECT_EQ(kModes[i].toolTip, kExpectedModes[i].toolTip);
        EXPECT_EQ(modeKey(static_cast<int>(i + 1)), kExpectedModes[i].key);
    }
}

} // namespace
} // namespace vorantel
