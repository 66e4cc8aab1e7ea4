// The Windows icon files hold the program's drawings pixel for pixel: the XPM
// reader takes each colour and "None" exactly as drawn and refuses a damaged
// drawing, the icon writer keeps every pixel and the transparency, and the
// .ico files the build wrote decode to the drawings they were made from.
#include "icon/IconFileDecoder.h"
#include "icon/IconFile.h"
#include "icon/XpmReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <string>
#include <vector>

namespace {

using vorantel::icon::IconFileResult;
using vorantel::icon::iconFile;
using vorantel::icon::kTransparent;
using vorantel::icon::Picture;
using vorantel::icon::readXpm;
using vorantel::testing::decodeIconFile;

// Checks the way from XPM text to .ico bytes and back in three stages. Tables of good and damaged
// drawings, most of them wrapped into C array text by this helper, pin down readXpm. Pictures
// built in memory then go through iconFile and decodeIconFile and must come back equal. Last, icon
// files from the build are decoded and compared with their drawings, read again through readXpm,
// so that stage relies on the first. Reader and writer both return a variant whose string
// alternative is the error message, which is why tests check the alternative before taking the
// value.
std::string xpm(const std::vector<std::string>& lines)
{
    // Lines go in unescaped, so a quote or backslash inside one would change the text around it.
    // The last string gets a comma too, which the reader has to accept.
    std::string text = "/* XPM */\nstatic const char *drawing[] = {\n";
    for (const std::string& line : lines) text += "\"" + line + "\",\n";
    return text + "};\n";
}

// Expected pixels run row by row from the top as 0xAARRGGBB, so #FF8001 becomes 0xFFFF8001. The
// name also becomes the test's name, so it may hold only letters, digits and underscores, and must
// be unique in its table.
struct GoodXpm {
    const char* name;
    std::string text;
    Picture expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the short name instead of
// dumping the parameter.
void PrintTo(const GoodXpm& c, std::ostream* out) { *out << c.name; }

class XpmReaderReads : public ::testing::TestWithParam<GoodXpm> {};

TEST_P(XpmReaderReads, EveryPixelAsDrawn)
{
    const auto read = readXpm(GetParam().text);
    // The message is evaluated only when the assertion fails, and then the variant does hold the
    // string; on success the same std::get would throw.
    ASSERT_TRUE(std::holds_alternative<Picture>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<Picture>(read), GetParam().expected);
}

// Hex colours split evenly into three channels, each brought to eight bits: #F0A doubles its
// digits to FF 00 AA, while #123456789 splits into 123, 456 and 789 and keeps the top two digits
// of each, 12 45 78. In the two-character row the first key is itself two spaces, so the third
// space is the separator, and only the value after c counts among the other visuals.
INSTANTIATE_TEST_SUITE_P(
    Cases, XpmReaderReads,
    ::testing::Values(
        GoodXpm{"NoneAndSixDigitHex",
                xpm({"3 2 3 1", "  c None", ". c #000000", "r c #FF8001", " .r", "r. "}),
                {3, 2, {kTransparent, 0xFF000000, 0xFFFF8001, 0xFFFF8001, 0xFF000000, kTransparent}}},
        GoodXpm{"ShortAndLongHexCutToEightBits",
                xpm({"3 1 3 1", "a c #F0A", "b c #123456789", "c c #FFFF80007FFF", "abc"}),
                {3, 1, {0xFFFF00AA, 0xFF124578, 0xFFFF807F}}},
        GoodXpm{"TwoCharactersPerPixelAndOtherVisuals",
                xpm({"2 2 2 2", "   s bg m white c None", "xx m black c #c0c0c0 g4 black", "  xx", "xx  "}),
                {2, 2, {kTransparent, 0xFFC0C0C0, 0xFFC0C0C0, kTransparent}}},
        GoodXpm{"NoneInAnyCase",
                "/* XPM */ /* a comment \"with a quote\" */\n static char *x[] = {\"1 1 1 1\", \"# c none\", \"#\"};",
                {1, 1, {kTransparent}}}),
    [](const ::testing::TestParamInfo<GoodXpm>& row) { return std::string(row.param.name); });

struct BadXpm {
    const char* name;
    std::string text;
    std::string reason; // a part of the message
};

void PrintTo(const BadXpm& c, std::ostream* out) { *out << c.name; }

class XpmReaderRefuses : public ::testing::TestWithParam<BadXpm> {};

// Matching part of the message proves that the drawing was refused for the intended damage and not
// for some other mistake in the row.
TEST_P(XpmReaderRefuses, WithAReason)
{
    const auto read = readXpm(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_NE(std::get<std::string>(read).find(GetParam().reason), std::string::npos) << std::get<std::string>(read);
}

// Most rows break a single rule of an otherwise complete drawing. NumberWithTail makes sure that
// "1x" is not read as 1, and MissingRow promises two pixel rows but supplies one, which is
// reported through the count of strings.
INSTANTIATE_TEST_SUITE_P(
    Cases, XpmReaderRefuses,
    ::testing::Values(
        BadXpm{"NotXpm", "\"1 1 1 1\", \". c #000000\", \".\"", "no XPM"},
        BadXpm{"Empty", "/* XPM */", "no values line"},
        BadXpm{"UnterminatedString", "/* XPM */ {\"1 1 1 1\", \". c #000", "unterminated"},
        BadXpm{"UnterminatedComment", "/* XPM */ {\"1 1 1 1\" /* ", "unterminated"},
        BadXpm{"ZeroWidth", xpm({"0 1 1 1", ". c #000000", ""}), "width and height"},
        BadXpm{"TooLarge", xpm({"257 1 1 1", ". c #000000", "."}), "width and height"},
        BadXpm{"NumberWithTail", xpm({"1x 1 1 1", ". c #000000", "."}), "width and height"},
        BadXpm{"ShortValuesLine", xpm({"1 1 1"}), "values line needs"},
        BadXpm{"MissingRow", xpm({"1 2 1 1", ". c #000000", "."}), "fewer colour lines"},
        BadXpm{"ExtraText", xpm({"1 1 1 1", ". c #000000", ".", "."}), "after the last pixel row"},
        BadXpm{"ShortRow", xpm({"2 1 1 1", ". c #000000", "."}), "pixel row 1 is not 2 pixels wide"},
        BadXpm{"UndefinedKey", xpm({"2 1 1 1", ". c #000000", ".x"}), "undefined key \"x\""},
        BadXpm{"ColourName", xpm({"1 1 1 1", ". c red", "."}), "neither None nor #hex"},
        BadXpm{"BadHexDigit", xpm({"1 1 1 1", ". c #00GG00", "."}), "neither None nor #hex"},
        BadXpm{"HexOfWrongLength", xpm({"1 1 1 1", ". c #0000", "."}), "neither None nor #hex"},
        BadXpm{"MonochromeOnly", xpm({"1 1 1 1", ". m black", "."}), "no colour (c)"},
        BadXpm{"RepeatedKey", xpm({"1 1 2 1", ". c #000000", ". c #FFFFFF", "."}), "repeats the key"}),
    [](const ::testing::TestParamInfo<BadXpm>& row) { return std::string(row.param.name); });

// Pictures of every shape an icon row can take: odd widths (half a byte of
// colour, part of a mask word), no transparency, all transparent, 16 colours.
Picture sixteenColours()
{
    Picture picture{16, 3, {}};
    for (std::uint32_t i = 0; i < 48; ++i) {
        // Transparent pixels fall at 16 and 33. The others run through sixteen greys from black to
        // 0xE1E1E1, so the picture fills a 16-colour palette exactly, with the black that
        // transparent pixels need already among them.
        picture.pixels.push_back(i % 17 == 16 ? kTransparent : 0xFF000000u | (i % 16) * 0x0F0F0Fu);
    }
    return picture;
}

std::vector<Picture> roundTripCases()
{
    // At four bits a pixel, a row of width 3 ends in the middle of a byte, and width 33 needs one
    // mask bit more than a 32-bit word holds. Width 256 is the largest size and does not fit the
    // directory's one-byte field.
    return {
        {3, 5, {0xFF000000, kTransparent, 0xFFFFFFFF, kTransparent, 0xFF808080, 0xFF000000, 0xFFC0C0C0, 0xFFC0C0C0,
                kTransparent, 0xFFFFFFFF, 0xFF000000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, kTransparent}},
        {33, 1, std::vector<std::uint32_t>(33, 0xFF123456)},
        {2, 2, std::vector<std::uint32_t>(4, kTransparent)},
        sixteenColours(),
        {256, 1, std::vector<std::uint32_t>(256, 0xFFFF0000)},
    };
}

TEST(IconFile, KeepsEveryPixelAndTheTransparency)
{
    const std::vector<Picture> pictures = roundTripCases();
    // All pictures go into one file, so the test also shows that images of different sizes keep
    // their order and do not disturb each other.
    const IconFileResult written = iconFile(pictures);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(written)) << std::get<std::string>(written);
    const auto decoded = decodeIconFile(std::get<std::vector<std::uint8_t>>(written));
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.images.size(), pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded.images[i].picture, pictures[i]);
        // The directory stores each dimension in one byte, where 0 stands for 256: width 33 stays
        // 33, and 256 becomes 0.
        EXPECT_EQ(decoded.images[i].directoryWidth, pictures[i].width % 256);
        EXPECT_EQ(decoded.images[i].directoryHeight, pictures[i].height % 256);
        EXPECT_EQ(decoded.images[i].bitsPerPixel, 4);
        EXPECT_EQ(decoded.images[i].colourCount, 16);
    }
}

TEST(IconFile, RefusesWhatSixteenColoursCannotHold)
{
    // Overwriting pixel 0 does not remove black from the picture, because pixel 32 is black as
    // well. The new colour therefore makes seventeen.
    Picture seventeen = sixteenColours();
    seventeen.pixels[0] = 0xFFABCDEF; // a 16th colour besides the black the transparent pixels need
    Picture halfTransparent{1, 1, {0x80FFFFFF}};
    Picture wrongPixelCount{2, 2, {0xFF000000}};
    Picture tooWide{257, 1, std::vector<std::uint32_t>(257, 0xFF000000)};
    // An empty list is refused too, and the last entry shows that one unusable picture refuses the
    // whole file even when a good one comes first.
    for (const auto& pictures : std::vector<std::vector<Picture>>{
             {}, {seventeen}, {halfTransparent}, {wrongPixelCount}, {tooWide}, {sixteenColours(), seventeen}}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(iconFile(pictures))) << pictures.size();
    }
}

// The drawings are named without folder or extension, in the order their images must have in the
// file.
struct BuiltIcon {
    const char* name;
    const char* path;
    std::vector<const char*> drawings;
};

void PrintTo(const BuiltIcon& c, std::ostream* out) { *out << c.path; }

class BuiltIconFile : public ::testing::TestWithParam<BuiltIcon> {};

TEST_P(BuiltIconFile, HoldsEachDrawingExactly)
{
    const auto decoded = decodeIconFile(vorantel::testing::readBinaryFile(GetParam().path));
    ASSERT_EQ(decoded.error, "") << GetParam().path;
    ASSERT_EQ(decoded.images.size(), GetParam().drawings.size());
    for (std::size_t i = 0; i < decoded.images.size(); ++i) {
        // The folder macro must expand to a string literal, since it is joined with the slash at
        // compile time.
        const std::string drawing = std::string(VORANTEL_DRAWINGS_DIR "/") + GetParam().drawings[i] + ".xpm";
        SCOPED_TRACE(drawing);
        const auto read = readXpm(vorantel::testing::readTextFile(drawing));
        ASSERT_TRUE(std::holds_alternative<Picture>(read)) << std::get<std::string>(read);
        const Picture& expected = std::get<Picture>(read);
        // The first image must be the 16-pixel one and any later image 32 pixels wide, so the
        // order in the table matters.
        EXPECT_EQ(expected.width, i == 0 ? 16 : 32);
        EXPECT_EQ(decoded.images[i].picture, expected);
        // A drawing without a transparent pixel would let the comparison pass without testing the
        // mask.
        EXPECT_NE(std::count(expected.pixels.begin(), expected.pixels.end(), kTransparent), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, BuiltIconFile,
    ::testing::Values(BuiltIcon{"ProgramIcon", VORANTEL_PROGRAM_ICON, {"program-16", "program-32"}},
                      BuiltIcon{"VersionWindowIcon", VORANTEL_ABOUT_ICON, {"about-16", "about-32"}}),
    [](const ::testing::TestParamInfo<BuiltIcon>& row) { return std::string(row.param.name); });

} // namespace
