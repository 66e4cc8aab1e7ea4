// When the main window moves to a screen of another DPI it takes the size
// Windows suggests and lays itself out again from the design at the new DPI:
// the client area, every control's place and size, and fonts made afresh.
#include "design/WindowDesign.h"
#include "support/Fakes.h"
#include "win32/frmTyping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorantel::win32 {
namespace {

using design::pixels;

RECT placeOf(HWND child)
{
    RECT box{};
    GetWindowRect(child, &box);
    // GetWindowRect answers in screen coordinates; mapping the RECT as two points, from the screen
    // (null) to the parent's client area, makes it comparable with the design.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
    return box;
}

// The parameter is the new DPI. The fakes live in the fixture, so they outlast the window built on
// them.
class DpiChange : public ::testing::TestWithParam<UINT> {
protected:
    testing::FakeSound sound;
    testing::ScriptedRandom random{{0.0}};
};

TEST_P(DpiChange, TheMainWindowIsLaidOutAgainAtTheNewDpi)
{
    frmTyping window(GetModuleHandleW(nullptr), sound, random, 100'000, {});
    HWND hwnd = window.hwnd();
    const UINT dpi = GetParam();
    RECT frame{};
    GetWindowRect(hwnd, &frame);
    const int scale = static_cast<int>(dpi);
    // The frame grows from its own top left corner, taking the starting DPI as 96: at 144 a width
    // of 400 becomes 400 * 144 / 96 = 600.
    RECT suggested{frame.left, frame.top, frame.left + (frame.right - frame.left) * scale / 96,
                   frame.top + (frame.bottom - frame.top) * scale / 96};
    // SendMessageW returns after the window procedure has handled the message, so the local
    // rectangle stays valid and the layout can be measured at once.
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, pixels(design::kTyping.clientWidth, scale));
    EXPECT_EQ(client.bottom, pixels(design::kTyping.clientHeight, scale));

    const auto& controls = design::kTyping.controls;
    int checked = 0;
    for (std::size_t position = 0; position < controls.size(); ++position) {
        const design::Control& control = controls[position];
        HWND child = window.control(position);
        ASSERT_NE(child, nullptr) << control.name;
        const RECT box = placeOf(child);
        int left = control.box.left, top = control.box.top;
        // A nested control's design box counts from its design parent, so that corner is added
        // before scaling. Rounding then happens once, on the sum: 10 + 5 is scaled as 15.
        if (const design::Control* parent = design::find(design::kTyping, control.parent)) {
            left += parent->box.left;
            top += parent->box.top;
        }
        SCOPED_TRACE(std::string(control.name));
        if (control.kind == design::Kind::Button || control.kind == design::Kind::Frame) {
            EXPECT_EQ(box.left, pixels(left, scale));
            EXPECT_EQ(box.top, pixels(top, scale));
            EXPECT_EQ(box.right - box.left, pixels(control.box.width, scale));
            EXPECT_EQ(box.bottom - box.top, pixels(control.box.height, scale));
        } else {
            // Labels and options may grow to show all of their text, never shrink.
            EXPECT_EQ(box.top, pixels(top, scale));
            EXPECT_GE(box.right - box.left, pixels(control.box.width, scale));
            EXPECT_LE(box.left, pixels(left, scale));
        }
        if (control.kind == design::Kind::Label) {
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font, &font);
            // A negative lfHeight asks for character height, not cell height. A point is 1/72
            // inch, so 9 points at 144 DPI give 9 * 144 / 72 = 18, stored as -18.
            EXPECT_EQ(font.lfHeight, -static_cast<LONG>(std::lround(control.font.points * dpi / 72.0)));
            EXPECT_EQ(font.lfWeight, control.font.bold ? FW_BOLD : FW_NORMAL);
        }
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(controls.size()));
}

// These are 125, 150 and 200 percent of 96 DPI.
INSTANTIATE_TEST_SUITE_P(Dpis, DpiChange, ::testing::Values(120U, 144U, 192U));

} // namespace
} // namespace vorantel::win32
