// When the main window or the records window moves to a screen of another
// DPI it takes the size Windows suggests and lays itself out again from the
// design at the new DPI: the client area, every control's place and size,
// fonts made afresh; the records window's chart is drawn on whole pixels at
// the new DPI, its lines as many pixels wide as one is at 96 dpi.
#include "design/WindowDesign.h"
#include "records/RecordStore.h"
#include "records/RecordsFile.h"
#include "support/Fakes.h"
#include "win32/PlayerRecords.h"
#include "win32/frmRecords.h"
#include "win32/frmTyping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vorantel::win32 {
namespace {

using design::pixels;

// Gives a child's box in its parent's client coordinates, the space the design's boxes are
// compared in. The window rectangle comes in screen coordinates. MapWindowPoints takes null as the
// screen and converts the RECT as two points, its top left and bottom right corners.
RECT placeOf(HWND child)
{
    RECT box{};
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&box), 2);
    return box;
}

// The parameter is the DPI a test moves its window to. The fakes are fixture members, so they
// outlive a window made inside a test body.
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
    // The suggestion keeps the top left corner and scales the whole outer frame, taking it as made
    // for 96 dpi: at 144 a frame 600 wide becomes 900.
    RECT suggested{frame.left, frame.top, frame.left + (frame.right - frame.left) * scale / 96,
                   frame.top + (frame.bottom - frame.top) * scale / 96};
    // WPARAM carries the DPI for both axes and LPARAM points to the suggested rectangle.
    // SendMessageW returns only after the window has handled the message, so the local rectangle
    // stays valid and the new layout can be measured at once.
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
        // A control inside a frame has its design box relative to that frame, while placeOf
        // measures from the main window. The offsets are added in design units before scaling, so
        // the sum is rounded once and not part by part.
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
            // The left edge may lie further left than designed, because text that needs more room
            // can also grow that way.
            EXPECT_LE(box.left, pixels(left, scale));
        }
        if (control.kind == design::Kind::Label) {
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font, &font);
            // A negative lfHeight asks for a character height without internal leading. A point is
            // 1/72 inch, so 9 points at 144 dpi give 9 * 144 / 72 = 18 and an lfHeight of -18.
            EXPECT_EQ(font.lfHeight, -static_cast<LONG>(std::lround(control.font.points * dpi / 72.0)));
            EXPECT_EQ(font.lfWeight, control.font.bold ? FW_BOLD : FW_NORMAL);
        }
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(controls.size()));
}

// The client area's pixels of a window of this process, as drawn.
std::vector<std::uint32_t> drawn(HWND window, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 is the top one and pixel (x, y) is
    // found at y * width + x. With 32 bits per pixel the rows have no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // GDI may batch its drawing, so the copy has to be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> out(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The top byte of a 32-bit BI_RGB pixel holds no colour, so it is cleared to let pixels
    // compare equal to rgb().
    for (auto& p : out) p &= 0xffffff;
    // The pixels are copied out by now, as deleting the bitmap frees their memory. It must leave
    // the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return out;
}

// Packs a colour as the bitmap stores it, red in the high byte: 1, 2, 3 gives 0x010203. A COLORREF
// has red and blue the other way round.
std::uint32_t rgb(Rgb colour)
{
    return static_cast<std::uint32_t>(colour.r << 16 | colour.g << 8 | colour.b);
}

TEST_P(DpiChange, TheRecordsWindowIsLaidOutAndDrawnAgainAtTheNewDpi)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorantel-dpi-records";
    // A run stopped by a failed assertion leaves its folder behind, and its records would add to
    // the three stored here.
    std::filesystem::remove_all(folder);
    const std::filesystem::path path = folder / "records.dat";
    {
        // The inner block ends the store and its file before PlayerRecords is given the same path.
        const auto file = openRecordsFile(path);
        RecordStore store(*file);
        for (int i = 0; i < 3; ++i) {
            LessonRecord record;
            record.finishedAt = {1714539802 + 86400 * i, 540};
            record.mode = 3;
            record.typed = 120 + 30 * i;
            record.correct = 110 + 30 * i;
            record.missed = 10;
            // The misses are indexed from kFirstCode, and the ten for 'a' account for all of
            // missed. Typed is correct plus missed in each record, as in 120 = 110 + 10.
            record.misses[static_cast<std::size_t>('a' - LessonRecord::kFirstCode)] = 10;
            ASSERT_FALSE(store.append(record).anythingToTell());
        }
    }
    PlayerRecords records(path);
    frmRecords window(GetModuleHandleW(nullptr), nullptr, &records, 3, {});
    HWND hwnd = window.hwnd();
    const UINT dpi = GetParam();
    const int scale = static_cast<int>(dpi);
    RECT frame{};
    GetWindowRect(hwnd, &frame);
    RECT suggested{frame.left, frame.top, frame.left + (frame.right - frame.left) * scale / 96,
                   frame.top + (frame.bottom - frame.top) * scale / 96};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, pixels(design::kRecords.clientWidth, scale));
    EXPECT_EQ(client.bottom, pixels(design::kRecords.clientHeight, scale));
    const auto& controls = design::kRecords.controls;
    for (std::size_t position = 0; position < controls.size(); ++position) {
        const design::Control& control = controls[position];
        SCOPED_TRACE(std::string(control.name));
        HWND child = window.control(position);
        ASSERT_NE(child, nullptr);
        const RECT box = placeOf(child);
        EXPECT_EQ(box.left, pixels(control.box.left, scale));
        EXPECT_EQ(box.top, pixels(control.box.top, scale));
        if (control.kind == design::Kind::Label) {
            EXPECT_GE(box.right - box.left, pixels(control.box.width, scale));
            // A label may grow to fit its text, but not past the window's right edge.
            EXPECT_LE(box.right, client.right);
        } else {
            EXPECT_EQ(box.right - box.left, pixels(control.box.width, scale));
            EXPECT_EQ(box.bottom - box.top, pixels(control.box.height, scale));
        }
        for (std::size_t column = 0; column < control.columns.size(); ++column) {
            EXPECT_EQ(SendMessageW(child, LVM_GETCOLUMNWIDTH, column, 0), pixels(control.columns[column].width, scale));
        }
    }

    // The plot's frame: as many whole lines of the axis colour as one at 96 dpi makes.
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    HWND chart = window.control("picChart");
    // Paints the chart now if it has anything to redraw, since no message loop runs here to
    // deliver WM_PAINT before the pixels are copied.
    UpdateWindow(chart);
    RECT area{};
    GetClientRect(chart, &area);
    const std::vector<std::uint32_t> shown = drawn(chart, area.right, area.bottom);
    const auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y * area.right + x)]; };
    // MulDiv rounds to the nearest whole number, halves up: the line is 1 pixel at 120 dpi (1.25),
    // 2 at 144 (1.5) and 2 at 192.
    const int line = MulDiv(1, scale, 96);
    const int top = MulDiv(design::kChartPlotMargins.top, scale, 96);
    const int left = MulDiv(design::kChartPlotMargins.left, scale, 96);
    const int right = area.right - MulDiv(design::kChartPlotMargins.right, scale, 96);
    // The frame's top line lies just outside the plot, in the rows from top - line up to but not
    // including top. At 144 dpi these are the two rows above the plot.
    for (int y = top - line; y < top; ++y) {
        for (int x = left; x < right; ++x) ASSERT_EQ(at(x, y), rgb(design::kChartAxis)) << x << "," << y;
    }
    // The row above must be background and the first row inside must not be axis colour, so a line
    // too thick on either side fails as well.
    EXPECT_EQ(at((left + right) / 2, top - line - 1), rgb(design::kChartBackground));
    EXPECT_NE(at((left + right) / 2, top), rgb(design::kChartAxis));
    ShowWindow(hwnd, SW_HIDE);
    std::filesystem::remove_all(folder);
}

// These are 125, 150 and 200 percent of 96 dpi. The first two give fractional sizes, which put the
// rounding to the test.
INSTANTIATE_TEST_SUITE_P(Dpis, DpiChange, ::testing::Values(120U, 144U, 192U));

} // namespace
} // namespace vorantel::win32
