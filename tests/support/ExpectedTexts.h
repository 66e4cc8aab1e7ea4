// The program's fixed texts, written out as the game must show them, so a
// test that compares the program's own tables or widgets with these catches a
// change of any one character. Kept apart from the tables the program reads.
#pragma once

#include <array>
#include <string_view>

namespace vorantel::testing {

// One option as the window shows it. Position decides which: entry i belongs to optMode i + 1, so
// kExpectedModes[2] with key "rnd1" is optMode3. The views point at string literals, so they own
// nothing and stay valid for the whole run.
struct ExpectedMode {
    std::string_view key;
    std::string_view caption;
    std::string_view toolTip;
};

// optMode 1 to 6.
// The tables keep their hand-made layout, one entry or row a line.
// clang-format off
inline constexpr std::array<ExpectedMode, 6> kExpectedModes{{
    {"cpp", "C, C++用語",
     "C++のキーワードなどです。1個ぐらい勘違いしてますケド。"},
    {"face", "顔文字",
     "顔文字が出てきます。難易度高いです。"},
    {"rnd1", "英小文字",
     "英小文字がでたらめに出てきます。なかなか難しいです。"},
    {"rnd2", "英大小文字と記号",
     "英小・大文字・記号がでたらめに出てきます。と～っても難しいです。"},
    {"number", "数字",
     "ひたすら数字のみを打ちます。テンキーの練習に最適です。"},
    {"kanji", "難読地名",
     "読みの難しい地名をローマ字で入力します。"},
}};

// The order and the repeats are part of what is expected: "template" stands at both 28 and 31.
// "\\n" and "\\t" are two characters each, a backslash and a letter, not control characters. The
// size is written out, so an extra word does not compile, while a missing one would leave an empty
// view at the end.
inline constexpr std::array<std::string_view, 33> kExpectedCppWords{
    "int", "double", "char", "if", "for", "case", "default", "switch", "class", "public", "private", "while",
    "protected", "float", "long", "short", "#include", "math.h", "iostream.h", "stdlib.h", "const", "MFC",
    "#define", "void", "do", "#ifdef", "\\n", "\\t", "template", "return", "virtual", "template", "static",
};

// The backslashes only escape the quotes and are not part of a face: the second entry is nine
// characters long and ends in two quotes. The space inside "p(.. )" counts as a character. All the
// faces are plain ASCII.
inline constexpr std::array<std::string_view, 25> kExpectedFaceWords{
    "(''?", "(-.-)y-\"\"", "(^_-)", "(^^;)", "(^-^)g\"", "(>_<)", "(;_;)", "(+_+)", "(^_^)/\"", "(-\"-;)",
    "(T_T)", "(^3^)-*", "(,_')", "d(^_^)", "(-_-)zzz", "(^o^)/", "(;_;)/\"\"", "(@_@)", "(^_^)v", "m(__)m",
    "(*.*)", "(p_-)", "('.';)", "p(.. )", "o(^-^)o",
};

// Entry i is the spelling of entry i in kExpectedPlaceNames, so both tables must keep the same
// order and length; 5 is "hirosaki" here and 弘前 there. The spellings cannot be worked out from the
// readings by one rule: ん is written nn (0, 1, 6), but こおり is "kori" (8) while おうめ is "oume" (22).
inline constexpr std::array<std::string_view, 52> kExpectedPlaceRomaji{
    "oshamannbe", // 0
    "kutchann", // 1
    "wakkanai", // 2
    "towada", // 3
    "oirase", // 4
    "hirosaki", // 5
    "minnmaya", // 6
    "sagae", // 7
    "kori", // 8
    "yawara", // 9
    "itako", // 10
    "mitsukaido", // 11
    "kaminokawa", // 12
    "moka", // 13
    "mibu", // 14
    "ogose", // 15
    "asaka", // 16
    "warabi", // 17
    "kasukabe", // 18
    "abiko", // 19
    "yachimata", // 20
    "shisui", // 21
    "oume", // 22
    "fussa", // 23
    "shinonome", // 24
    "kozu", // 25
    "shibata", // 26
    "takefu", // 27
    "isawa", // 28
    "misaka", // 29
    "kagamihara", // 30
    "inasa", // 31
    "haibara", // 32
    "yaizu", // 33
    "yui", // 34
    "tokoname", // 35
    "inabe", // 36
    "toba", // 37
    "karasuma", // 38
    "kotari", // 39
    "uzumasa", // 40
    "naniwa", // 41
    "minoo", // 42
    "hirakata", // 43
    "aioi", // 44
    "hikigawa", // 45
    "minabe", // 46
    "izumo", // 47
    "aida", // 48
    "shiranui", // 49
    "ibusuki", // 50
    "kadena", // 51
};

// Each entry is the name, its reading in full-width brackets, a full-width colon and the
// prefecture. Spaces count in an exact comparison, and entry 45 has one before its bracket. The
// length of a view is in bytes, not in characters.
inline constexpr std::array<std::string_view, 52> kExpectedPlaceNames{
    "長万部（おしゃまんべ）：北海道", // 0
    "倶知安（くっちゃん）：北海道", // 1
    "稚内（わっかない）：北海道", // 2
    "十和田（とわだ）：青森県", // 3
    "奥入瀬（おいらせ）：青森県", // 4
    "弘前（ひろさき）：青森県", // 5
    "三厩（みんまや）：青森県", // 6
    "寒河江（さがえ）：山形県", // 7
    "桑折（こおり）：福島県", // 8
    "谷和原（やわら）：茨城県", // 9
    "潮来（いたこ）：茨城県", // 10
    "水海道（みつかいどう）：茨城県", // 11
    "上三川（かみのかわ）：栃木県", // 12
    "真岡（もおか）：栃木県", // 13
    "壬生（みぶ）：栃木県", // 14
    "越生（おごせ）：埼玉県", // 15
    "朝霞（あさか）：埼玉県", // 16
    "蕨（わらび）：埼玉県", // 17
    "春日部（かすかべ）：埼玉県", // 18
    "我孫子（あびこ）：千葉県", // 19
    "八街（やちまた）：千葉県", // 20
    "酒々井（しすい）：千葉県", // 21
    "青梅（おうめ）：東京都", // 22
    "福生（ふっさ）：東京都", // 23
    "東雲（しののめ）：東京都", // 24
    "国府津（こうづ）：神奈川県", // 25
    "新発田（しばた）：新潟県", // 26
    "武生（たけふ）：福井県", // 27
    "石和（いさわ）：山梨県", // 28
    "御坂（みさか）：山梨県", // 29
    "各務原（かがみはら）：岐阜県", // 30
    "引佐（いなさ）：静岡県", // 31
    "榛原（はいばら）：静岡県", // 32
    "焼津（やいづ）：静岡県", // 33
    "由比（ゆい）：静岡県", // 34
    "常滑（とこなめ）：愛知県", // 35
    "員弁（いなべ）：三重県", // 36
    "鳥羽（とば）：三重県", // 37
    "烏丸（からすま）：京都府", // 38
    "神足（こうたり）：京都府", // 39
    "太秦（うずまさ）：京都府", // 40
    "浪速（なにわ）：大阪府", // 41
    "箕面（みのお）：大阪府", // 42
    "枚方（ひらかた）：大阪府", // 43
    "相生（あいおい）：兵庫県", // 44
    "日置川 （ひきがわ）：和歌山県", // 45
    "南部（みなべ）：和歌山県", // 46
    "出雲（いずも）：島根県", // 47
    "英田（あいだ）：岡山県", // 48
    "不知火（しらぬい）：熊本県", // 49
    "指宿（いぶすき）：鹿児島県", // 50
    "嘉手納（かでな）：沖縄県", // 51
};
// clang-format on

} // namespace vorantel::testing
