// The windows as designed: every place and size in twips, every font,
// colour, caption, tool tip and the keyboard order, once. Both front ends
// build their windows from these tables and the layout tests of both read
// them, so a number of the design stands here and nowhere else.
#pragma once

#include "lesson/Display.h"
#include "lesson/PromptSources.h"
#include "records/JisKeyboard.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace vorantel::design {

// Colours of the player's own scheme, by the role they play.
enum class SchemeColour {
    HighlightText,     // white in the standard scheme
    ButtonText,        // black
    Highlight3D,       // white
    Shadow3D,          // grey
    MenuText,          // black
    WindowBackground,  // white
};
using Colour = std::variant<Rgb, SchemeColour>;

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kPaleYellow{255, 255, 128};
inline constexpr Rgb kOrange{255, 128, 0};

// The proportional Japanese Gothic face every label asks for.
inline constexpr std::string_view kLabelFace = "ＭＳ Ｐゴシック";

struct Font {
    double points;
    bool bold = true;
    // kLabelFace; otherwise the toolkit's user-interface font at points
    // (points 0: at the toolkit's own size).
    bool labelFace = true;
};
// The toolkit's own user-interface font, as buttons and options keep it.
inline constexpr Font kToolkitFont{0, false, false};

enum class Align { Left, Centre, Right };

enum class Kind {
    Label,     // static text
    Button,    // command button
    Option,    // option button of the indexed group optMode
    Frame,     // group box with a caption
    TextBox,   // multi-line text box with a vertical scroll bar, sunken edge
    Tile,      // filled white square (Shape2)
    Outline,   // rectangle outline, no fill (Shape1)
    Picture,   // the version window's keyboard picture (Image1)
    ComboBox,  // drop-down list to choose from, not editable
    ListView,  // list of rows in columns under a header, whole rows selected
    Canvas,    // an area of its own that the front end draws (a chart, a map) and that may take the keyboard
};

// A column of a ListView: its header, its width in twips, its text's alignment.
struct ListColumn {
    std::string_view caption;
    int width;
    Align align;
};

// Twips, within the window's client area or, for the options, the frame.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Control {
    std::string_view name = {}; // objectName, control name
    Kind kind = Kind::Label;
    std::string_view text = {}; // initial text or caption, UTF-8
    Box box = {};
    Colour ink = kBlack;    // text colour, border colour of a shape
    std::optional<Colour> background = std::nullopt; // none: transparent
    Align align = Align::Left;
    Font font = kToolkitFont;
    bool border = false;    // single-line border around a label
    std::string_view toolTip = {};
    // The display field a label binds; the option's index in optMode.
    std::optional<Label> field = std::nullopt;
    int optionIndex = 0;
    // Keyboard order, from 1; 0 takes no focus.
    int tabOrder = 0;
    // Sized to its text from its place (the version window's labels).
    bool autoSize = false;
    int shapeBorderPixels = 0; // a shape's border, in pixels at 96 dpi
    // The button Enter presses wherever the focus is; the one Esc presses.
    bool defaultButton = false;
    bool cancelButton = false;
    // The control it sits in (the options in Frame1); the client area if empty.
    std::string_view parent = {};
    // Where a caption too long for one line goes on to the next: its first
    // line, up to the end of a phrase ("英大小文字と" / "記号"). An option
    // with one is made wide enough for that line and no wider.
    std::string_view firstLine = {};
    // A ComboBox's choices, in order; a ListView's columns.
    std::span<const std::string_view> items = {};
    std::span<const ListColumn> columns = {};
    // A label's: the control its caption's access key gives the keyboard to.
    std::string_view buddy = {};
};

struct MenuItem {
    std::string_view name;
    std::string_view caption; // & marks the access key
};
struct Menu {
    std::string_view name;
    std::string_view caption;
    std::span<const MenuItem> items; // each menu its own number
};

enum class Border {
    FixedSingle, // cannot be resized; no maximise or minimise button
    Sizable,     // the standard title-bar buttons
    FixedDialog, // no maximise or minimise button, no entry in the task bar
};

struct Window {
    std::string_view name;
    std::string_view caption;
    int clientWidth, clientHeight; // twips
    Colour background;
    Border border;
    std::span<const Control> controls; // back to front
};

// frmTyping (its labels, then the buttons, the frame and the six options);
// its menu bar: ゲーム(&G) with 始めから(&N), 成績(&R), 終了(&E), and ヘルプ(&H).
extern const Window kTyping;
extern const std::array<Menu, 2> kTypingMenus;
inline constexpr int kClockIntervalMs = 100; // tmrStart

extern const Window kResult;

extern const Window kAbout;

// frmRecords: the player's records of one mode at a time, modal over the main
// window. Its two canvases are drawn by the front ends from the records
// library's figures (records/RecordsView.h): picChart the progress chart,
// picKeys the keyboard map. Both take the keyboard in their turn: in picKeys
// the arrow keys move a focus from key to key and the focused key's tool tip
// is shown, so a key's misses can be read without a mouse.
extern const Window kRecords;
// cboMode's choices: the six modes' captions, in the modes' order.
extern const std::array<std::string_view, kModes.size()> kModeCaptions;

// The chart in picChart. Its plot area lies inside the picture by these
// margins, in pixels at 96 dpi: keys per minute's ticks on the left, the
// accuracy's on the right, the series' names above, the dates below. Every
// line is one pixel at 96 dpi, drawn on whole device pixels.
struct Margins {
    int left, top, right, bottom;
};
inline constexpr Margins kChartPlotMargins{44, 22, 44, 22};
inline constexpr Rgb kChartBackground{16, 16, 16};
inline constexpr Rgb kChartAxis{192, 192, 192};    // the plot area's frame and tick marks
inline constexpr Rgb kChartGrid{64, 64, 64};       // a line across the plot at every tick
inline constexpr Rgb kChartText{255, 255, 255};    // tick labels, dates, the series' names
inline constexpr Rgb kChartKeysLine = kPaleYellow; // keys per minute
inline constexpr Rgb kChartAccuracyLine{96, 192, 255};
inline constexpr int kChartLineWidth = 2;   // the two series, pixels at 96 dpi
inline constexpr int kChartPointRadius = 2; // a dot on every lesson while the lessons are few
inline constexpr int kChartPointsUpTo = 60; // lessons drawn with dots; more draw the line alone
inline constexpr Font kChartFont{9, false};
// The names of the series and axes, as the chart writes them.
inline constexpr std::string_view kChartKeysTitle = "打鍵/分";
inline constexpr std::string_view kChartAccuracyTitle = "正確率";

// The keyboard map in picKeys: kJisKeys' quarter-key units at this many
// twips each (6 pixels at 96 dpi), inside the picture by kKeysInset twips on
// every side; a key is drawn one pixel (at 96 dpi) smaller on its right and
// bottom, so that keys keep a gap between them.
inline constexpr int kKeyQuarterTwips = 90;
inline constexpr int kKeysInsetTwips = 90;
inline constexpr Rgb kKeysBackground{16, 16, 16};
inline constexpr Rgb kKeyEdge{128, 128, 128};
// A key that types none of the tallied characters (Shift, F1, Enter).
inline constexpr Rgb kKeyInactiveFace{40, 40, 40};
inline constexpr Rgb kKeyInactiveLegend{144, 144, 144};
// A key's face and legend by its colour step (missColourStep): none, then
// from under 2 % of all misses up to 20 % and more.
inline constexpr std::array<Rgb, kMissColourSteps> kKeyFaces{{
    {72, 72, 72}, {255, 240, 176}, {255, 208, 112}, {255, 160, 64}, {240, 96, 32}, {200, 24, 24}}};
inline constexpr std::array<Rgb, kMissColourSteps> kKeyLegends{{
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}}};
// The focus: the key chosen by the arrow keys while picKeys has the keyboard.
inline constexpr Rgb kKeyFocus{255, 255, 255};
// The legends' size; a legend wider than its key is drawn smaller to fit.
inline constexpr Font kKeyFont{7.5, false};

// The save dialog of 書き出し(&S)...
inline constexpr std::string_view kExportTitle = "成績の書き出し";
inline constexpr std::string_view kExportFileName = "vorantel-records.csv";
inline constexpr std::string_view kExportFilter = "CSV ファイル (*.csv)";
inline constexpr std::string_view kExportFailed = "成績を書き出せませんでした: ";
// Where the version window's client area opens, from the screen's top left.
inline constexpr int kAboutLeft = 2340, kAboutTop = 1935;
// The maker's notice in lblCopyright.
inline constexpr std::string_view kMakersNotice = "© 2026 Vorantel 開発チーム";

// A frame's edge, etched as Windows draws a group box: an outer line of 3-D
// shadow at the top and left and of 3-D highlight (the frame's ink) at the
// bottom and right, and an inner line the other way round. Its top runs
// through the middle of the caption's line, which sets into it: the caption
// starts kFrameCaptionIndent from the frame's left edge and breaks the edge
// from there to its end plus kFrameCaptionPad. Pixels at 96 dpi.
inline constexpr SchemeColour kFrameShadow = SchemeColour::Shadow3D;
inline constexpr int kFrameCaptionIndent = 8;
inline constexpr int kFrameCaptionPad = 2;

// A text box's text starts this many pixels (at 96 dpi) inside its sunken
// edge, which is two pixels, as Windows sets an edit control's.
inline constexpr int kTextBoxMargin = 2;

// The answers of the quit question, whatever language the system speaks.
inline constexpr std::string_view kYesCaption = "はい(&Y)";
inline constexpr std::string_view kNoCaption = "いいえ(&N)";

// The result window's text box's own context menu, in this order; an empty
// caption is a separator line.
inline constexpr std::array<std::string_view, 8> kTextBoxMenu{
    "元に戻す(&U)", "", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除(&D)", "", "すべて選択(&A)"};

// What Show help tells when it cannot show the help file.
inline constexpr std::string_view kHelpFileName = "vorantel.chm";
inline constexpr std::string_view kHelpMissing = "ヘルプファイル (vorantel.chm) が見つかりません。";
inline constexpr std::string_view kHelpUnreadable = "ヘルプファイル (vorantel.chm) を読み込めません。";

// The one box of a fault in the lesson logic, followed by its description;
// the program ends after it.
inline constexpr std::string_view kFaultNotice = "内部エラーのため Vorantel を終了します: ";

// The control of that name in the window, or null.
const Control* find(const Window& window, std::string_view name);

// Twips to pixels at dpi: 15 twips are one pixel at 96 dpi. Nearest pixel,
// halves up (1058 twips -> 71 px at 96 dpi).
constexpr int pixels(int twips, int dpi)
{
    return (2 * twips * dpi + 1440) / (2 * 1440);
}

} // namespace vorantel::design
