/*
 * Copies screen pixels into plain arrays, finds the box of ink in them, renders reference text the
 * same way and saves pixels as a bitmap file. Screen reads and reference text both go through a
 * Canvas, whose pixels() yields 0x00RRGGBB values, so results from either source compare directly.
 * The usual path is readScreen, then commonColour for the background, then inkIn; wholeInk gives
 * the unclipped extent to hold against it.
 */
#include "ScreenInk.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace vorantel::inspector {
namespace {

// A 32-bit top-down DIB section selected into a memory DC.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0, height = 0;

    Canvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height puts the top row first in memory, so bits run in the order Pixels::at
        // indexes.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* memory = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<std::uint32_t*>(memory);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        // The bitmap has to leave the DC before DeleteObject can free it.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Pixels pixels() const
    {
        Pixels out{width, height, {}};
        // GDI may batch drawing calls; flushing finishes them before the bits are read directly.
        GdiFlush();
        out.data.assign(bits, bits + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // The top byte carries no colour, and left in it would upset comparisons with 0x00RRGGBB
        // values.
        for (auto& p : out.data) p &= 0xffffff;
        return out;
    }
};

Pixels readOnce(const RECT& area)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    Canvas canvas(w, h);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.dc, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return canvas.pixels();
}

} // namespace

Pixels readScreen(const RECT& area)
{
    if (area.right <= area.left || area.bottom <= area.top) return {};
    // Wine puts a window's drawing on the X server a moment after the paint;
    // three equal reads 50 ms apart mean it is all there.
    Pixels last = readOnce(area);
    int same = 0;
    // Any change resets the count, so the earliest return comes after three matches, about 150 ms.
    // An area that never holds still yields its last read after 200 rounds, about 10 s.
    for (int i = 0; i < 200 && same < 3; ++i) {
        Sleep(50);
        Pixels now = readOnce(area);
        same = now == last ? same + 1 : 0;
        last = std::move(now);
    }
    return last;
}

// The map runs in ascending order and only a larger count replaces the choice, so a tie goes to
// the lower value: equal black and white gives black. No pixels give 0.
std::uint32_t commonColour(const Pixels& pixels)
{
    std::map<std::uint32_t, int> counts;
    for (const auto p : pixels.data) ++counts[p];
    std::uint32_t common = 0;
    int most = -1;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            common = colour;
            most = count;
        }
    }
    return common;
}

Ink inkIn(const Pixels& pixels, std::uint32_t background)
{
    // Starts inside out so the first ink pixel sets all four edges. Ink at (3,5) and (7,6) gives
    // rows 5 to 6 and columns 3 to 7; without ink, bottom stays -1.
    Ink ink{pixels.height, -1, pixels.width, -1};
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if (pixels.at(x, y) != background) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

Ink wholeInk(const std::wstring& text, HFONT font, COLORREF ink, std::uint32_t background)
{
    return inkIn(drawnPixels(text, font, ink, background), background);
}

Pixels drawnPixels(const std::wstring& text, HFONT font, COLORREF ink, std::uint32_t background)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(screen, font);
    SIZE extent{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, oldFont);
    ReleaseDC(nullptr, screen);

    const int em = std::max<int>(metrics.tmHeight, 8);
    // With tmHeight 16 and text 40 wide this is 72 x 48, the text starting at (16,16), so
    // overhanging strokes still land on the canvas.
    Canvas canvas(extent.cx + 2 * em, 3 * em);
    // COLORREF keeps red in the low byte, the reverse of Pixels: 0x112233 becomes 0x332211.
    const COLORREF paper = RGB((background >> 16) & 0xff, (background >> 8) & 0xff, background & 0xff);
    HBRUSH brush = CreateSolidBrush(paper);
    const RECT all{0, 0, canvas.width, canvas.height};
    FillRect(canvas.dc, &all, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    // Opaque text would fill its cell with the DC's own background colour, which inkIn could count
    // as ink.
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, ink);
    TextOutW(canvas.dc, em, em, text.c_str(), static_cast<int>(text.size()));
    SelectObject(canvas.dc, old);
    return canvas.pixels();
}

bool writeBmp(const Pixels& pixels, const std::wstring& path)
{
    // BMP rows are padded to four bytes: width 5 needs 15 and takes 16.
    const int stride = (pixels.width * 3 + 3) & ~3;
    const auto imageSize = static_cast<DWORD>(stride * pixels.height);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4d42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + imageSize;
    info.biSize = sizeof info;
    info.biWidth = pixels.width;
    info.biHeight = pixels.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = imageSize;
    std::FILE* out = _wfopen(path.c_str(), L"wb");
    if (out == nullptr) return false;
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info, sizeof info, 1, out);
    std::vector<unsigned char> row(static_cast<std::size_t>(stride), 0);
    for (int y = pixels.height - 1; y >= 0; --y) {
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = pixels.at(x, y);
            const auto i = static_cast<std::size_t>(x) * 3;
            row[i] = static_cast<unsigned char>(p & 0xff);
            row[i + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
            row[i + 2] = static_cast<unsigned char>((p >> 16) & 0xff);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0;
}

} // namespace vorantel::inspector
