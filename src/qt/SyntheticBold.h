// Bold made from a regular face, with the same weight at every size and on
// every screen scale.
//
// The faces the labels get (IPA P Gothic, VL P Gothic, Noto Sans CJK JP in its
// regular file) have no bold of their own: Qt's FreeType engine makes it,
// growing every outline by 1/24 of the em it renders the glyph at, as GDI's
// simulated bold does on Windows. Left to itself it does so unevenly:
//  - not at all from 64 pixels up (the 48-point prompt at 96 dpi, and any
//    label of 24 points or more at scale 2);
//  - on a scaled screen it renders the glyphs at the layout's em and lets the
//    painter scale them, so the bold grows by 1/24 of that smaller em: 1/36 of
//    the em on the screen at scale 1.5, 1/48 at scale 2.
// Text drawn through drawBoldable is set at the screen's own pixel size with
// a painter that does not scale it, so the engine emboldens by 1/24 of the em
// the player sees.
#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

namespace vorantel {

// Lets the font engine embolden at every size. Call before any font is made.
void allowSyntheticBoldAtEverySize();

// The font of the painter's device pixels: font at scale times its pixel
// size, for a painter that draws unscaled.
QFont atDevicePixels(const QFont& font, qreal scale, qreal logicalDpi);

// Draws text with the left end of its baseline at origin, in the painter's
// coordinates, in font and the painter's pen: a bold font at the device's
// pixel size.
void drawBoldable(QPainter& painter, const QPointF& origin, const QString& text, const QFont& font);

} // namespace vorantel
