// Positions and sizes of the windows are designed in twips (1/1440 inch).
//
// Fifteen twips make one device-independent pixel, which is one real pixel
// at 96 dpi; on a high-DPI screen Qt scales the pixels, so the layout keeps
// its proportions.
#pragma once

#include "design/WindowDesign.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vorantel {

// Qt's device-independent pixels are those of a 96 dpi screen.
inline constexpr int kDevicePixelDpi = 96;

// Nearest pixel; halves round up (1058 twips -> 71 px).
constexpr int twips(int value)
{
    return design::pixels(value, kDevicePixelDpi);
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

inline QSize twipsSize(int width, int height)
{
    return {twips(width), twips(height)};
}

inline QPoint twipsPoint(int left, int top)
{
    return {twips(left), twips(top)};
}

} // namespace vorantel
