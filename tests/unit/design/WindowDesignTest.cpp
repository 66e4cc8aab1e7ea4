// The design table describes windows that can be drawn: every control inside
// its window (an option inside its frame), each display field bound once,
// one keyboard order without gaps, the six options in index order with
// their modes' captions, and twips that turn into whole pixels at any dpi.
#include "design/WindowDesign.h"
#include "lesson/PromptSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace vorantel::design {
namespace {

// The tests read constant tables of windows, controls and menus, look controls up by name with
// find, and compare them with each other, with the mode table and with layout constants. No window
// is created and nothing is changed, so the tests can run in any order. Loops over this array
// check the rules that its four windows share, so a window left out of it escapes them. The later
// tests pin down the typing window, its menus and the records window, and the last one checks the
// conversion from twips to pixels.
const Window* const kWindows[] = {&kTyping, &kResult, &kAbout, &kRecords};

// Touching the right or bottom edge is allowed: left 10 and width 90 pass in a width of 100, width
// 91 does not. A box without area fails even when its position is good.
bool inside(const Box& inner, int width, int height)
{
    return inner.left >= 0 && inner.top >= 0 && inner.width > 0 && inner.height > 0 &&
           inner.left + inner.width <= width && inner.top + inner.height <= height;
}

TEST(WindowDesign, EveryControlLiesInsideItsWindowOrFrame)
{
    for (const Window* window : kWindows) {
        for (const Control& control : window->controls) {
            int width = window->clientWidth;
            int height = window->clientHeight;
            // A child's box is measured from its parent's corner, so the parent's size replaces
            // the window's as the limit. The parent is a control in the same table and gets its
            // own check in its own turn.
            if (!control.parent.empty()) {
                const Control* parent = find(*window, control.parent);
                ASSERT_NE(parent, nullptr) << control.name;
                width = parent->box.width;
                height = parent->box.height;
            }
            EXPECT_TRUE(inside(control.box, width, height)) << window->name << "." << control.name;
        }
    }
}

TEST(WindowDesign, EachDisplayFieldIsBoundByExactlyOneLabel)
{
    std::map<Label, int> bound;
    for (const Control& control : kTyping.controls) {
        if (control.field) {
            EXPECT_EQ(control.kind, Kind::Label) << control.name;
            ++bound[*control.field];
        }
    }
    // Both checks are needed. A field that no label binds has no entry in the map, so only the
    // size reveals it; a field bound twice leaves the size alone and shows up only in its count.
    EXPECT_EQ(bound.size(), static_cast<std::size_t>(kLabelCount));
    for (const auto& [field, count] : bound) EXPECT_EQ(count, 1) << static_cast<int>(field);
}

TEST(WindowDesign, KeyboardOrderRunsFromOneWithoutGapsInEachWindow)
{
    for (const Window* window : kWindows) {
        std::vector<int> orders;
        for (const Control& control : window->controls) {
            // A control with order 0 or less takes no part in the numbering.
            if (control.tabOrder > 0) orders.push_back(control.tabOrder);
        }
        // Once sorted, the orders must read 1, 2, 3 and so on. A duplicate such as 1, 2, 2 fails
        // at the third place, and a gap such as 1, 3 at the second.
        std::sort(orders.begin(), orders.end());
        for (std::size_t i = 0; i < orders.size(); ++i) {
            EXPECT_EQ(orders[i], static_cast<int>(i) + 1) << window->name;
        }
        // With no orders at all the loop above compares nothing and would pass.
        EXPECT_FALSE(orders.empty()) << window->name;
    }
    // The main window: the two buttons, then the options by index.
    EXPECT_EQ(find(kTyping, "cmdStart")->tabOrder, 1);
    EXPECT_EQ(find(kTyping, "cmdEnd")->tabOrder, 2);
}

TEST(WindowDesign, TheSixOptionsSitInTheFrameInIndexOrderWithTheirModes)
{
    int expected = kFirstMode;
    for (const Control& control : kTyping.controls) {
        if (control.kind != Kind::Option) continue;
        // Stops the test before a surplus option would index past the end of kModes.
        ASSERT_LE(expected, kLastMode);
        EXPECT_EQ(control.optionIndex, expected);
        EXPECT_EQ(control.parent, "Frame1");
        const ModeInfo& mode = kModes[static_cast<std::size_t>(expected - kFirstMode)];
        EXPECT_EQ(control.text, mode.caption);
        EXPECT_EQ(control.toolTip, mode.toolTip);
        // The two buttons hold orders 1 and 2, so the option of mode 4 must have 6.
        EXPECT_EQ(control.tabOrder, 2 + expected);
        // Only the long caption breaks, after と.
        EXPECT_EQ(control.firstLine, expected == 4 ? "英大小文字と" : "");
        EXPECT_TRUE(control.text.starts_with(control.firstLine));
        ++expected;
    }
    // Catches missing options, which the loop can't see: expected gets one past the last mode only
    // if each mode had its option.
    EXPECT_EQ(expected, kLastMode + 1);
}

TEST(WindowDesign, NamesAreUniqueWithinAWindow)
{
    for (const Window* window : kWindows) {
        for (const Control& control : window->controls) {
            // Compares addresses, not contents. Two controls with one name would both get the same
            // pointer from find, so one of them would fail. The loop must therefore go by
            // reference, since a copy would have another address.
            EXPECT_EQ(find(*window, control.name), &control) << window->name << "." << control.name;
        }
    }
    EXPECT_EQ(find(kTyping, "noSuchControl"), nullptr);
}

TEST(WindowDesign, TheGameMenuOpensTheRecordsBetweenStartOverAndQuit)
{
    ASSERT_EQ(kTypingMenus[0].name, "menuGame");
    ASSERT_EQ(kTypingMenus[0].items.size(), 3u);
    EXPECT_EQ(kTypingMenus[0].items[0].name, "menuGameStart");
    EXPECT_EQ(kTypingMenus[0].items[1].name, "mnuRecords");
    EXPECT_EQ(kTypingMenus[0].items[1].caption, "成績(&R)");
    EXPECT_EQ(kTypingMenus[0].items[2].name, "menuEnd");
    ASSERT_EQ(kTypingMenus[1].items.size(), 2u);
    // Every item's access key is its own within its menu.
    for (const Menu& menu : kTypingMenus) {
        std::vector<char> keys;
        for (const MenuItem& item : menu.items) {
            const auto amp = item.caption.find('&');
            // Without this stop, npos + 1 would wrap to 0 and the caption's first byte would be
            // taken for the access key. In "成績(&R)" the key is R.
            ASSERT_NE(amp, std::string_view::npos) << item.name;
            keys.push_back(item.caption[amp + 1]);
        }
        // adjacent_find sees only equal neighbours, so the keys have to be sorted first.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << menu.name;
    }
}

TEST(WindowDesign, TheRecordsWindowOffersEveryModeAndEveryControlByKeyboard)
{
    EXPECT_EQ(kRecords.name, "frmRecords");
    EXPECT_EQ(kRecords.caption, "成績");
    EXPECT_EQ(kRecords.border, Border::FixedDialog);
    const Control* mode = find(kRecords, "cboMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->kind, Kind::ComboBox);
    // The sizes must agree before the loop indexes both lists with the same i.
    ASSERT_EQ(mode->items.size(), kModes.size());
    for (std::size_t i = 0; i < kModes.size(); ++i) EXPECT_EQ(mode->items[i], kModes[i].caption);
    // The mode's caption label hands its access key on to the choice.
    const Control* caption = find(kRecords, "Label1");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->buddy, "cboMode");
    EXPECT_NE(caption->text.find('&'), std::string_view::npos);
    for (std::string_view name : {"cboMode", "picChart", "picKeys", "lstLessons", "cmdExport", "cmdClose"}) {
        const Control* control = find(kRecords, name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_GT(control->tabOrder, 0) << name;
    }
    for (std::string_view name : {"lblLessons", "lblBest", "lblAverage"}) {
        ASSERT_NE(find(kRecords, name), nullptr) << name;
        EXPECT_EQ(find(kRecords, name)->kind, Kind::Label) << name;
    }
    // Esc closes it through 閉じる; no button is pressed by Enter alone.
    int cancels = 0;
    for (const Control& control : kRecords.controls) {
        cancels += control.cancelButton ? 1 : 0;
        EXPECT_FALSE(control.defaultButton) << control.name;
    }
    // Together with the next check this proves that cmdClose is the one cancel button.
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(find(kRecords, "cmdClose")->cancelButton);
    EXPECT_EQ(find(kRecords, "cmdExport")->text, "書き出し(&S)...");
}

TEST(WindowDesign, TheListsColumnsFitInsideItBesideAScrollBar)
{
    const Control* list = find(kRecords, "lstLessons");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->columns.size(), 6u);
    const std::array<std::string_view, 6> captions{"日時", "タイプ数", "正解数", "ミス数", "打鍵/分", "正確率"};
    // Sums the column widths in twips. The pixels of the scroll bar and edges are converted at 15
    // twips each, the 96 dpi rate, so 21 pixels need 315 twips beside the columns.
    int width = 0;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(list->columns[i].caption, captions[i]);
        width += list->columns[i].width;
    }
    // A vertical scroll bar of 17 pixels and the edges of 2 on each side.
    EXPECT_LE(width + (17 + 4) * 15, list->box.width);
}

TEST(WindowDesign, TheKeyboardMapFitsItsPictureInWholePixelsAtEveryScale)
{
    const Control* keys = find(kRecords, "picKeys");
    ASSERT_NE(keys, nullptr);
    // The keyboard's size counts in quarter keys, and the inset is added on both sides. Equality
    // means the picture has no spare room, so a change to the key size or the inset must change
    // the box too.
    EXPECT_EQ(keys->box.width, kJisKeyboardWidth * kKeyQuarterTwips + 2 * kKeysInsetTwips);
    EXPECT_EQ(keys->box.height, kJisKeyboardHeight * kKeyQuarterTwips + 2 * kKeysInsetTwips);
    // A quarter key is 6 pixels at 96 dpi, 9 at 144, 12 at 192: whole.
    for (int dpi : {96, 144, 192}) EXPECT_EQ(kKeyQuarterTwips * dpi % 1440, 0) << dpi;
    // Every step has a face and a legend of its own, and the faces differ.
    for (std::size_t i = 1; i < kKeyFaces.size(); ++i) {
        EXPECT_NE(kKeyFaces[i], kKeyFaces[i - 1]) << i;
    }
    const Control* chart = find(kRecords, "picChart");
    ASSERT_NE(chart, nullptr);
    // Dividing by 15 gives pixels at 96 dpi, the unit the margins are subtracted in. What remains
    // for the plot must be more than 400 by 100.
    EXPECT_GT(chart->box.width / 15 - kChartPlotMargins.left - kChartPlotMargins.right, 400);
    EXPECT_GT(chart->box.height / 15 - kChartPlotMargins.top - kChartPlotMargins.bottom, 100);
    EXPECT_NE(kChartKeysLine, kChartAccuracyLine);
}

struct PixelCase {
    int twips, dpi, pixels;
};
class Pixels : public testing::TestWithParam<PixelCase> {};

// The expected value is twips * dpi / 1440, rounded. At 96 dpi, 7 twips make 0.47 and give 0,
// while 8 make 0.53 and give 1. The exact half is 5655 twips at 144 dpi: 565.5 gives 566.
TEST_P(Pixels, NearestPixelWithHalvesUp)
{
    EXPECT_EQ(pixels(GetParam().twips, GetParam().dpi), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(WindowDesign, Pixels,
                         testing::Values(PixelCase{15, 96, 1}, PixelCase{7, 96, 0}, PixelCase{8, 96, 1},
                                         PixelCase{1058, 96, 71}, PixelCase{9750, 96, 650},
                                         PixelCase{9750, 144, 975}, PixelCase{5655, 144, 566},
                                         PixelCase{5655, 192, 754}, PixelCase{0, 144, 0}));

} // namespace
} // namespace vorantel::design
