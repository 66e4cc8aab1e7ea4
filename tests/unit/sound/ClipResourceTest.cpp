// Every cue loads exactly the clip the build generated for it, byte for byte,
// from wherever the program carries it (embedded arrays, or the executable's
// "TYPING_SOUND" resources on Windows), into a new buffer of its own.
#include "sound/CueClips.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorantel {
namespace {

std::vector<std::uint8_t> generatedClip(Cue cue)
{
    const std::string path = std::string(VORANTEL_CLIP_DIR) + "/cue" + std::to_string(static_cast<int>(cue)) + ".wav";
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ClipResourceTest, EachCueLoadsTheGeneratedClipByteForByte)
{
    for (Cue cue : kAllCues) {
        SCOPED_TRACE("cue " + std::to_string(static_cast<int>(cue)));
        const ClipBytes loaded = loadCueClip(cue);
        ASSERT_NE(loaded, nullptr);
        const std::vector<std::uint8_t> generated = generatedClip(cue);
        ASSERT_GT(generated.size(), 44U);
        EXPECT_EQ(*loaded, generated);
    }
}

TEST(ClipResourceTest, EachLoadIsABufferOfItsOwn)
{
    const ClipBytes first = loadCueClip(Cue::Correct);
    const ClipBytes second = loadCueClip(Cue::Correct);
    ASSERT_FALSE(first->empty());
    EXPECT_NE(first->data(), second->data());
    EXPECT_EQ(*first, *second);
}

TEST(ClipResourceTest, ANumberThatIsNoCueLoadsNothing)
{
    for (int number : {0, 2, 7}) {
        EXPECT_TRUE(loadCueClip(static_cast<Cue>(number))->empty()) << number;
    }
}

} // namespace
} // namespace vorantel
