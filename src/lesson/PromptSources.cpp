#include "PromptSources.h"

#include "Display.h"
#include "Int16.h"
#include "Random.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vorantel {

// The tables keep their hand-made layout, one entry or row a line.
// clang-format off
// "template" stands twice, so it comes up twice as often as any other word.
// Positions 26 and 27 are two characters each: a backslash and a letter.
const std::array<std::string_view, 33> cppWords{{
    "int", "double", "char", "if", "for", "case", "default", "switch", "class", "public", "private",
    "while", "protected", "float", "long", "short", "#include", "math.h", "iostream.h", "stdlib.h",
    "const", "MFC", "#define", "void", "do", "#ifdef", "\\n", "\\t", "template", "return", "virtual",
    "template", "static",
}};

// Plain ASCII; "p(.. )" holds one space.
const std::array<std::string_view, 25> faceWords{{
    "(''?",    "(-.-)y-\"\"", "(^_-)",   "(^^;)",  "(^-^)g\"", "(>_<)",  "(;_;)",   "(+_+)",  "(^_^)/\"",
    "(-\"-;)", "(T_T)",       "(^3^)-*", "(,_')",  "d(^_^)",   "(-_-)zzz", "(^o^)/", "(;_;)/\"\"", "(@_@)",
    "(^_^)v",  "m(__)m",      "(*.*)",   "(p_-)",  "('.';)",   "p(.. )",  "o(^-^)o",
}};

// What the player types, paired by position with placeNames.
const std::array<std::string_view, 52> placeRomaji{{
    "oshamannbe",
    "kutchann",
    "wakkanai",
    "towada",
    "oirase",
    "hirosaki",
    "minnmaya",
    "sagae",
    "kori",
    "yawara",
    "itako",
    "mitsukaido",
    "kaminokawa",
    "moka",
    "mibu",
    "ogose",
    "asaka",
    "warabi",
    "kasukabe",
    "abiko",
    "yachimata",
    "shisui",
    "oume",
    "fussa",
    "shinonome",
    "kozu",
    "shibata",
    "takefu",
    "isawa",
    "misaka",
    "kagamihara",
    "inasa",
    "haibara",
    "yaizu",
    "yui",
    "tokoname",
    "inabe",
    "toba",
    "karasuma",
    "kotari",
    "uzumasa",
    "naniwa",
    "minoo",
    "hirakata",
    "aioi",
    "hikigawa",
    "minabe",
    "izumo",
    "aida",
    "shiranui",
    "ibusuki",
    "kadena",
}};

// The place in kanji, its reading in full-width parentheses, a full-width
// colon and the prefecture. Entry 45 has an ordinary space before its
// parenthesis.
const std::array<std::string_view, 52> placeNames{{
    "長万部（おしゃまんべ）：北海道",
    "倶知安（くっちゃん）：北海道",
    "稚内（わっかない）：北海道",
    "十和田（とわだ）：青森県",
    "奥入瀬（おいらせ）：青森県",
    "弘前（ひろさき）：青森県",
    "三厩（みんまや）：青森県",
    "寒河江（さがえ）：山形県",
    "桑折（こおり）：福島県",
    "谷和原（やわら）：茨城県",
    "潮来（いたこ）：茨城県",
    "水海道（みつかいどう）：茨城県",
    "上三川（かみのかわ）：栃木県",
    "真岡（もおか）：栃木県",
    "壬生（みぶ）：栃木県",
    "越生（おごせ）：埼玉県",
    "朝霞（あさか）：埼玉県",
    "蕨（わらび）：埼玉県",
    "春日部（かすかべ）：埼玉県",
    "我孫子（あびこ）：千葉県",
    "八街（やちまた）：千葉県",
    "酒々井（しすい）：千葉県",
    "青梅（おうめ）：東京都",
    "福生（ふっさ）：東京都",
    "東雲（しののめ）：東京都",
    "国府津（こうづ）：神奈川県",
    "新発田（しばた）：新潟県",
    "武生（たけふ）：福井県",
    "石和（いさわ）：山梨県",
    "御坂（みさか）：山梨県",
    "各務原（かがみはら）：岐阜県",
    "引佐（いなさ）：静岡県",
    "榛原（はいばら）：静岡県",
    "焼津（やいづ）：静岡県",
    "由比（ゆい）：静岡県",
    "常滑（とこなめ）：愛知県",
    "員弁（いなべ）：三重県",
    "鳥羽（とば）：三重県",
    "烏丸（からすま）：京都府",
    "神足（こうたり）：京都府",
    "太秦（うずまさ）：京都府",
    "浪速（なにわ）：大阪府",
    "箕面（みのお）：大阪府",
    "枚方（ひらかた）：大阪府",
    "相生（あいおい）：兵庫県",
    "日置川 （ひきがわ）：和歌山県",
    "南部（みなべ）：和歌山県",
    "出雲（いずも）：島根県",
    "英田（あいだ）：岡山県",
    "不知火（しらぬい）：熊本県",
    "指宿（いぶすき）：鹿児島県",
    "嘉手納（かでな）：沖縄県",
}};
// clang-format on

std::string_view modeKey(int index)
{
    if (index < 1 || index > static_cast<int>(kModes.size())) {
        throw std::out_of_range("optMode index " + std::to_string(index) + " outside 1..6");
    }
    return kModes[static_cast<std::size_t>(index - 1)].key;
}

int floorToInt(double value)
{
    return static_cast<int>(std::floor(value));
}

std::int16_t nearestInt16(double value)
{
    // Round half to even, written out so that it holds whatever the
    // floating-point rounding mode is.
    const double down = std::floor(value);
    const double fraction = value - down;
    double nearest = down;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0)) {
        nearest = down + 1.0;
    }
    if (!(nearest >= Int16::kMin && nearest <= Int16::kMax)) {
        throw CounterOverflow("nearest(" + std::to_string(value) + ") is outside -32768..32767");
    }
    return static_cast<std::int16_t>(nearest);
}

namespace {

template <std::size_t N> std::string_view pick(const std::array<std::string_view, N>& list, RandomSource& random)
{
    // at(): a draw outside [0, 1) is a fault of the source, never an overrun.
    return list.at(static_cast<std::size_t>(floorToInt(random.draw() * static_cast<double>(N))));
}

// n = nearest(r * lengthScale), then n + 1 characters nearest(r * codeScale + firstCode),
// each after a fresh reseed.
void generate(Display& display, RandomSource& random, double lengthScale, double codeScale, double firstCode)
{
    const int count = nearestInt16(random.draw() * lengthScale) + 1;
    for (int i = 0; i < count; ++i) {
        random.reseed();
        std::string prompt = display.text(Label::lblTxt);
        prompt += static_cast<char>(nearestInt16(random.draw() * codeScale + firstCode));
        display.setText(Label::lblTxt, prompt);
        display.setText(Label::lblJpn, "");
    }
}

} // namespace

void NextPrompt(Display& display, RandomSource& random, std::string_view gameMode)
{
    random.reseed();
    if (gameMode == "cpp") {
        display.setText(Label::lblTxt, pick(cppWords, random));
        display.setText(Label::lblJpn, "");
    } else if (gameMode == "face") {
        display.setText(Label::lblTxt, pick(faceWords, random));
        display.setText(Label::lblJpn, "");
    } else if (gameMode == "rnd1") {
        generate(display, random, 12, 25, 97);
    } else if (gameMode == "rnd2") {
        generate(display, random, 7, 59, 65);
    } else if (gameMode == "number") {
        generate(display, random, 8, 9, 48);
    } else if (gameMode == "kanji") {
        const auto i = static_cast<std::size_t>(floorToInt(random.draw() * 52.0));
        display.setText(Label::lblTxt, placeRomaji.at(i));
        display.setText(Label::lblJpn, placeNames.at(i));
    }
}

} // namespace vorantel
