// Help pages are decoded by the charset they declare (CP932 for ours), any
// undecodable byte becomes U+FFFD, and a page cannot pick an encoding
// outside the known few.
#include "help/TextDecoding.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vorantel::help {
namespace {

// "日本語のヘルプ" in CP932.
const std::string kCp932Text = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x77\x83\x8b\x83\x76";
const std::string kUtf8Text = "日本語のヘルプ";
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(TextDecoding, Cp932BecomesUtf8)
{
    EXPECT_EQ(toUtf8(kCp932Text, Charset::Cp932), kUtf8Text);
}

TEST(TextDecoding, UndecodableBytesBecomeReplacementCharacters)
{
    // 0xFF never starts a CP932 character, and a lead byte at the end is cut off.
    EXPECT_EQ(toUtf8("a\xff"
                     "b\x93",
                     Charset::Cp932),
              "a" + kReplacement + "b" + kReplacement);
    EXPECT_EQ(toUtf8("ok\xc3(", Charset::Utf8), "ok" + kReplacement + "(");
}

TEST(TextDecoding, JapaneseLanguageMeansCp932)
{
    EXPECT_EQ(charsetForLanguage(0x411), Charset::Cp932);
    EXPECT_EQ(charsetForLanguage(0x409), Charset::Windows1252);
}

struct DeclarationCase {
    const char* html;
    std::optional<Charset> expected;
};

void PrintTo(const DeclarationCase& c, std::ostream* out)
{
    *out << c.html;
}

class DeclaredCharset : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclaredCharset, ReadsTheMetaDeclaration)
{
    EXPECT_EQ(declaredCharset(GetParam().html), GetParam().expected) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeclaredCharset,
    ::testing::Values(
        DeclarationCase{R"(<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">)", Charset::Cp932},
        DeclarationCase{R"(<META HTTP-EQUIV="content-type" CONTENT="text/html;charset=windows-31j">)", Charset::Cp932},
        DeclarationCase{R"(<meta charset="utf-8">)", Charset::Utf8},
        DeclarationCase{R"(<meta charset='EUC-JP'>)", Charset::EucJp},
        DeclarationCase{R"(<meta charset="ISO-2022-CN-EXT">)", std::nullopt},
        DeclarationCase{R"(<meta charset="">)", std::nullopt}, DeclarationCase{"<p>no declaration</p>", std::nullopt}));

} // namespace
} // namespace vorantel::help
