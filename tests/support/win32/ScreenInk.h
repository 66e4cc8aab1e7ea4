// What the screen shows of a label: its pixels read back from the screen,
// the box of the ink that differs from the label's background, and all the
// ink its text has when drawn with room on every side.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorantel::inspector {

// Pixels as 0x00RRGGBB, row by row.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> data;
    std::uint32_t at(int x, int y) const
    {
        return data[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    bool operator==(const Pixels&) const = default;
};

// Rows and columns that hold ink; empty when bottom < top.
struct Ink {
    int top = 0, bottom = -1, left = 0, right = -1;
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
};

// The screen's pixels in a rectangle of screen coordinates, read once it has
// held still (the program has drawn what it was asked to).
Pixels readScreen(const RECT& area);

// The colour most of the pixels have.
std::uint32_t commonColour(const Pixels& pixels);

// The ink that differs from background, in the pixels' own coordinates.
Ink inkIn(const Pixels& pixels, std::uint32_t background);

// The text drawn in font and ink on background with an em of room around it:
// the rows and columns of ink the text has.
Ink wholeInk(const std::wstring& text, HFONT font, COLORREF ink, std::uint32_t background);

// The text drawn in font and ink on background with an em of room around it.
Pixels drawnPixels(const std::wstring& text, HFONT font, COLORREF ink, std::uint32_t background);

// Writes pixels as a 24-bit bottom-up BMP file.
bool writeBmp(const Pixels& pixels, const std::wstring& path);

} // namespace vorantel::inspector
