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

const Window* const kWindows[] = {&kTyping, &kResult, &kAbout};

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
    EXPECT_EQ(bound.size(), static_cast<std::size_t>(kLabelCount));
    for (const auto& [field, count] : bound) EXPECT_EQ(count, 1) << static_cast<int>(field);
}

TEST(WindowDesign, KeyboardOrderRunsFromOneWithoutGapsInEachWindow)
{
    for (const Window* window : kWindows) {
        std::vector<int> orders;
        for (const Control& control : window->controls) {
            if (control.tabOrder > 0) orders.push_back(control.tabOrder);
        }
        std::sort(orders.begin(), orders.end());
        for (std::size_t i = 0; i < orders.size(); ++i) {
            EXPECT_EQ(orders[i], static_cast<int>(i) + 1) << window->name;
        }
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
        ASSERT_LE(expected, kLastMode);
        EXPECT_EQ(control.optionIndex, expected);
        EXPECT_EQ(control.parent, "Frame1");
        const ModeInfo& mode = kModes[static_cast<std::size_t>(expected - kFirstMode)];
        EXPECT_EQ(control.text, mode.caption);
        EXPECT_EQ(control.toolTip, mode.toolTip);
        EXPECT_EQ(control.tabOrder, 2 + expected);
        // Only the long caption breaks, after と.
        EXPECT_EQ(control.firstLine, expected == 4 ? "英大小文字と" : "");
        EXPECT_TRUE(control.text.starts_with(control.firstLine));
        ++expected;
    }
    EXPECT_EQ(expected, kLastMode + 1);
}

TEST(WindowDesign, NamesAreUniqueWithinAWindow)
{
    for (const Window* window : kWindows) {
        for (const Control& control : window->controls) {
            EXPECT_EQ(find(*window, control.name), &control) << window->name << "." << control.name;
        }
    }
    EXPECT_EQ(find(kTyping, "noSuchControl"), nullptr);
}

struct PixelCase {
    int twips, dpi, pixels;
};
class Pixels : public testing::TestWithParam<PixelCase> {};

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
