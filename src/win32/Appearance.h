// Colours and fonts of the design, made for Windows at one window's DPI.
#pragma once

#include "design/WindowDesign.h"

#include <windows.h>

#include <map>
#include <string>
#include <utility>

namespace vorantel::win32 {

COLORREF colourRef(Rgb colour);
// A scheme colour is read from the player's settings each time it is asked.
COLORREF colourRef(const design::Colour& colour);

// Brushes of the design's colours; those of the scheme are the system's own.
class Brushes {
public:
    Brushes() = default;
    Brushes(const Brushes&) = delete;
    Brushes& operator=(const Brushes&) = delete;
    ~Brushes();
    HBRUSH brush(const design::Colour& colour);

private:
    std::map<COLORREF, HBRUSH> solid_;
};

// The face every label is drawn in: the design's face where Windows has it,
// else the nearest Japanese Gothic user-interface face there is.
const std::wstring& labelFace();

// The fonts of one window at one DPI; freed with it.
class Fonts {
public:
    explicit Fonts(UINT dpi) : dpi_(dpi) {}
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts();

    UINT dpi() const { return dpi_; }
    HFONT font(const design::Font& font);

private:
    UINT dpi_;
    std::map<std::pair<long, bool>, HFONT> label_; // (hundredths of a point, bold)
    HFONT toolkit_ = nullptr;
};

} // namespace vorantel::win32
