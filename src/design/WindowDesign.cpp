/*
 * Builds the program's four windows and the main window's two menus as constant tables, with no
 * drawing or toolkit calls. Small compile-time helpers fill in the repeated control fields. The
 * resulting arrays stay private here, and the exported Window and Menu objects refer to them
 * through spans, so the arrays need static storage and must be defined before the objects that use
 * them. Front ends walk a window's controls in table order, which is back to front, or look one up
 * by name with find.
 */
#include "WindowDesign.h"

#include "lesson/PromptSources.h"

namespace vorantel::design {

namespace {

constexpr Colour kHighlightText = SchemeColour::HighlightText;
constexpr Colour kButtonText = SchemeColour::ButtonText;
constexpr Colour kHighlight3D = SchemeColour::Highlight3D;

// Makes a label from the fields that vary. A field of nullopt marks a fixed caption that no
// display value is bound to, and a background of nullopt leaves the label transparent.
constexpr Control label(std::string_view name, std::optional<Label> field, std::string_view text, Box box,
                        Colour ink, Align align, double points, bool border = false,
                        std::optional<Colour> background = std::nullopt)
{
    // Giving only the points keeps Font's other defaults, so these labels are bold and in
    // kLabelFace. The tab order stays 0, so a label never takes the focus.
    return {.name = name, .kind = Kind::Label, .text = text, .box = box, .ink = ink, .background = background,
            .align = align, .font = {points}, .border = border, .field = field};
}

// Makes one mode button of Frame1. The box is measured from the frame's corner, not the window's,
// so moving the frame needs no change to the options.
constexpr Control option(int index, Box box, std::string_view firstLine = {})
{
    // The index counts from kFirstMode while the tables count from 0: option 4 reads kModes[3] and
    // is named optMode4. As the calls are evaluated at compile time, an index outside either table
    // stops the build.
    const ModeInfo& mode = kModes[static_cast<std::size_t>(index - kFirstMode)];
    constexpr std::array<std::string_view, 6> names{"optMode1", "optMode2", "optMode3",
                                                    "optMode4", "optMode5", "optMode6"};
    // The options follow cmdStart (1) and cmdEnd (2) in the keyboard order, so modes 1 to 6 get
    // places 3 to 8. The font is left at kToolkitFont.
    return {.name = names[static_cast<std::size_t>(index - kFirstMode)], .kind = Kind::Option,
            .text = mode.caption, .box = box, .ink = kHighlight3D, .background = kBlack,
            .toolTip = mode.toolTip, .optionIndex = index, .tabOrder = 2 + index, .parent = "Frame1",
            .firstLine = firstLine};
}

constexpr Align L = Align::Left, C = Align::Centre, R = Align::Right;
using enum Label;

// Order matters where boxes overlap: lbltimePoint reaches 3465 + 240 = 3705 while lblTime2 starts
// at 3615, so the tenths digit lies over the point's empty side. Each counter shares its left edge
// and width with the caption above it, so the two must be moved together.
constexpr std::array kTypingControls{
    label("lblTxt", lblTxt, "", {615, 1440, 8775, 1095}, kPaleYellow, C, 48, true),
    label("lblJpn", lblJpn, "", {1095, 960, 7815, 495}, kOrange, C, 15.75, true),
    label("lblMessage", lblMessage, "", {3975, 240, 2055, 495}, kRed, C, 24),
    label("Label2", std::nullopt, "残り時間", {1380, 2910, 1335, 255}, kHighlightText, R, 12),
    label("lblTime", lblTime, "60", {2940, 2700, 495, 495}, kHighlightText, R, 24),
    label("lbltimePoint", lbltimePoint, "．", {3465, 2760, 240, 375}, kHighlightText, L, 18),
    label("lblTime2", lblTime2, "0", {3615, 2790, 255, 375}, kHighlightText, L, 18),
    label("Label6", std::nullopt, "秒", {4035, 2910, 375, 255}, kHighlightText, L, 12),
    label("Label1", std::nullopt, "タイプ数", {675, 3510, 855, 255}, kHighlightText, C, 9),
    label("Label3", std::nullopt, "正解数", {1875, 3510, 855, 255}, kHighlightText, C, 9),
    label("Label5", std::nullopt, "ミス数", {2955, 3510, 855, 255}, kHighlightText, C, 9),
    label("Label4", std::nullopt, "速度", {4035, 3510, 855, 255}, kHighlightText, C, 9),
    label("lblTotal", lblTotal, "0", {675, 3870, 855, 255}, kButtonText, C, 9.75, false, kHighlightText),
    label("lblTrue", lblTrue, "0", {1875, 3870, 855, 255}, kButtonText, C, 9.75, false, kHighlightText),
    label("lblFalse", lblFalse, "0", {2955, 3870, 855, 255}, kButtonText, C, 9.75, false, kHighlightText),
    label("lblSpeed", lblSpeed, "0", {4035, 3870, 855, 255}, kButtonText, C, 9.75, false, kHighlightText),
    label("Label7", std::nullopt, "文字/分", {4980, 3960, 720, 255}, kHighlightText, L, 9),
    Control{.name = "cmdStart", .kind = Kind::Button, .text = "開始", .box = {1395, 4470, 1455, 375},
            .ink = kButtonText, .align = C, .toolTip = "頑張ってね～。", .tabOrder = 1},
    Control{.name = "cmdEnd", .kind = Kind::Button, .text = "終了", .box = {3075, 4470, 1455, 375},
            .ink = kButtonText, .align = C, .toolTip = "もう終わりなの？", .tabOrder = 2},
    Control{.name = "Frame1", .kind = Kind::Frame, .text = "ゲームモード", .box = {5940, 2880, 3135, 1935},
            .ink = kHighlight3D, .background = kBlack, .font = {9}, .toolTip = "お好きなモードを選択してください。"},
    option(1, {240, 240, 1335, 495}),
    option(2, {1680, 240, 1335, 495}),
    option(3, {240, 720, 1335, 495}),
    option(4, {1680, 720, 1335, 495}, "英大小文字と"),
    option(5, {240, 1200, 1335, 495}),
    option(6, {1680, 1200, 1335, 495}),
};

// Control names need to be unique only within one window; Label1 appears in several. lblResult is
// a text box despite its prefix, and with tab order 0 it leaves cmdOk as the only stop.
constexpr std::array kResultControls{
    label("Label1", std::nullopt, "タイプミスをした文字", {1230, 360, 2055, 255}, kWhite, C, 9.75),
    Control{.name = "lblResult", .kind = Kind::TextBox, .text = "", .box = {240, 720, 4095, 2205},
            .ink = SchemeColour::WindowBackground, .background = kBlack, .font = {12}},
    Control{.name = "cmdOk", .kind = Kind::Button, .text = "OK", .box = {1650, 3120, 1215, 375},
            .ink = kButtonText, .align = C, .tabOrder = 1},
};

// Shape2 comes before Image1 so that the white tile lies behind the picture; swapped, the tile
// would cover it. The two auto-sized labels use their box for the position, and their text decides
// the size. cmdOK answers both Enter and Esc.
constexpr std::array kAboutControls{
    Control{.name = "Shape2", .kind = Kind::Tile, .box = {360, 480, 615, 615}, .ink = kWhite,
            .background = kWhite, .shapeBorderPixels = 1},
    Control{.name = "lblTitle", .kind = Kind::Label, .text = "Vorantel Ver. 1.0", .box = {1200, 600, 3075, 285},
            .ink = kWhite, .align = L, .font = {14.25}, .autoSize = true},
    Control{.name = "lblCopyright", .kind = Kind::Label, .text = kMakersNotice, .box = {1058, 1200, 3105, 225},
            .ink = kWhite, .align = C, .font = {11.25}, .autoSize = true},
    Control{.name = "Image1", .kind = Kind::Picture, .box = {420, 540, 480, 480}},
    Control{.name = "Shape1", .kind = Kind::Outline, .box = {120, 120, 4935, 2175}, .ink = kWhite,
            .shapeBorderPixels = 2},
    Control{.name = "cmdOK", .kind = Kind::Button, .text = "OK", .box = {1793, 1680, 1380, 345},
            .ink = kButtonText, .align = C, .font = {9.75, false}, .tabOrder = 1, .defaultButton = true,
            .cancelButton = true},
};

// Copies the captions out of kModes into an array of their own, because a ComboBox's items are a
// span of adjacent string views and cannot step over the other members of ModeInfo.
constexpr std::array<std::string_view, kModes.size()> modeCaptions()
{
    std::array<std::string_view, kModes.size()> captions{};
    for (std::size_t i = 0; i < kModes.size(); ++i) captions[i] = kModes[i].caption;
    return captions;
}

} // namespace

// Must stand before kRecordsControls, whose cboMode keeps a span to this array rather than a copy.
// It is outside the unnamed namespace because the header declares it extern.
constinit const std::array<std::string_view, kModes.size()> kModeCaptions = modeCaptions();

namespace {

// Date and time, then the lesson's counters and figures, as the result window
// and the main window name them.
constexpr std::array kLessonColumns{
    ListColumn{"日時", 1860, L},    ListColumn{"タイプ数", 1080, R}, ListColumn{"正解数", 1080, R},
    ListColumn{"ミス数", 1080, R}, ListColumn{"打鍵/分", 1140, R}, ListColumn{"正確率", 1140, R},
};

// Client area 8760 x 9045 twips (584 x 603 pixels at 96 dpi): the mode and
// its figures at the top, the chart and the keyboard map one under the other
// across the window, then the lessons and the two buttons at the bottom
// right. Margins of 240 twips, gaps of 120.
constexpr std::array kRecordsControls{
    Control{.name = "Label1", .kind = Kind::Label, .text = "モード(&M)", .box = {240, 285, 900, 255},
            .ink = kHighlightText, .align = L, .font = {9}, .buddy = "cboMode"},
    Control{.name = "cboMode", .kind = Kind::ComboBox, .box = {1200, 240, 2880, 330}, .ink = kButtonText,
            .background = SchemeColour::WindowBackground, .tabOrder = 1, .items = kModeCaptions},
    label("lblLessons", std::nullopt, "", {4320, 285, 4200, 255}, kHighlightText, L, 9),
    label("lblBest", std::nullopt, "", {240, 690, 4080, 255}, kHighlightText, L, 9),
    label("lblAverage", std::nullopt, "", {4440, 690, 4080, 255}, kHighlightText, L, 9),
    Control{.name = "picChart", .kind = Kind::Canvas, .box = {240, 1080, 8280, 2640}, .ink = kChartText,
            .background = kChartBackground, .font = kChartFont, .tabOrder = 2},
    Control{.name = "picKeys", .kind = Kind::Canvas, .box = {240, 3840, 8280, 2520}, .ink = kKeyEdge,
            .background = kKeysBackground, .font = kKeyFont, .tabOrder = 3},
    Control{.name = "lstLessons", .kind = Kind::ListView, .box = {240, 6480, 8280, 1800},
            .ink = SchemeColour::WindowBackground, .background = kBlack, .font = {9, false}, .tabOrder = 4,
            .columns = kLessonColumns},
    Control{.name = "cmdExport", .kind = Kind::Button, .text = "書き出し(&S)...", .box = {5160, 8430, 1620, 375},
            .ink = kButtonText, .align = C, .tabOrder = 5},
    Control{.name = "cmdClose", .kind = Kind::Button, .text = "閉じる", .box = {6900, 8430, 1620, 375},
            .ink = kButtonText, .align = C, .tabOrder = 6, .cancelButton = true},
};

// Access keys must differ within one menu: N, R and E here, A and H in the help menu.
constexpr std::array kGameItems{
    MenuItem{"menuGameStart", "始めから(&N)"},
    MenuItem{"mnuRecords", "成績(&R)"},
    MenuItem{"menuEnd", "終了(&E)"},
};
constexpr std::array kHelpItems{
    MenuItem{"mnuVersionInfo", "バージョン情報(&A)"},
    MenuItem{"mnuDispHelpFile", "ヘルプファイルを表示(&H)"},
};

} // namespace

// constinit guarantees that the table is complete before any code runs, so start-up code in other
// source files can read it. The client area of 9750 x 5655 twips is 650 x 377 pixels at 96 dpi.
constinit const Window kTyping{"frmTyping", "Vorantel Ver. 1.0", 9750, 5655, kBlack, Border::FixedSingle, kTypingControls};

constinit const std::array<Menu, 2> kTypingMenus{{
    {"menuGame", "ゲーム(&G)", kGameItems},
    {"mnuHelp", "ヘルプ(&H)", kHelpItems},
}};

constinit const Window kResult{"frmResult", "レッスン結果", 4515, 3735, SchemeColour::MenuText, Border::Sizable,
                     kResultControls};

constinit const Window kAbout{"frmAbout", "バージョン情報", 5220, 2430, kBlack, Border::FixedDialog, kAboutControls};

// The size follows from the controls: the buttons end at 8430 + 375 = 8805 and cmdClose at 6900 +
// 1620 = 8520, and a margin of 240 gives 9045 and 8760. Moving or enlarging them means changing
// these too.
constinit const Window kRecords{"frmRecords", "成績", 8760, 9045, kBlack, Border::FixedDialog, kRecordsControls};

// Compares names exactly, case included: cmdOk is in the result window, cmdOK in the version
// window. Options are found like other controls, since the list is flat and the parent is only a
// name. Menu items are not searched.
const Control* find(const Window& window, std::string_view name)
{
    // The loop variable must stay a reference: the address returned has to point into the window's
    // table, not at a local copy that ends with the loop.
    for (const Control& control : window.controls) {
        if (control.name == name) return &control;
    }
    return nullptr;
}

} // namespace vorantel::design
