// The fonts and colours the windows are drawn with.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace vorantel {

// The proportional Japanese Gothic face every label asks for.
inline const QString kLabelFace = QStringLiteral("ＭＳ Ｐゴシック");

// Where that face is missing, the faces drawn instead, best first: IPA P
// Gothic has the same metrics, so the layout keeps its widths.
QStringList labelFaceSubstitutes();

// Registers the substitutes for kLabelFace, and lets the font engine make
// their bold at every size (SyntheticBold.h). Call before any font is made.
void installFontSubstitutions();

// Where the desktop's default face has no Japanese (DejaVu Sans, say), the
// buttons' and options' Japanese captions would fall back glyph by glyph to
// the fixed-pitch IPA Gothic, which also costs a second font file in memory
// and a fall-back search at start-up. Such a desktop gets kLabelFace at its
// own default size as the toolkit's default font instead, as on a Japanese
// desktop; a default face that has Japanese is kept. Call after the
// application object is made, before any window.
void useJapaneseDefaultFont();

// What the program and every window test set up once the application object
// exists, before any window: Qt's own texts in Japanese and a default font
// that draws Japanese.
void setUpJapaneseApplication(QApplication& app);

// Turns Qt's pixmap cache off. Every fresh result and version window gives
// its controls palettes of their own, and the style names the pixmaps it
// caches after the palette, so each window adds pixmaps that are never drawn
// again: at Qt's default bound of 10 MiB the program would grow by kilobytes
// a lesson until the cache is full. A smaller bound is no cure with Qt 6.4:
// its cache forgets an evicted pixmap but keeps its name for good (about
// 1.2 KB a lesson, without end). Uncached, the style draws its few bevels
// afresh whenever they are painted.
inline constexpr int kPixmapCacheKiB = 0;
void switchOffPixmapCache();

// kLabelFace at points, bold unless told otherwise.
QFont labelFont(double points, bool bold = true);

// The buttons' and options' font: the Japanese desktop's standard interface
// face and size, the game's own. The desktop's theme font is not used for
// them: GNOME's Cantarell 11 (which has no Japanese, so the captions would
// take the label face at 11 points) wraps "C, C++用語" in its box, and a
// larger theme or scale would cut captions. Set in full, so that a frame's
// own font is not inherited.
inline constexpr double kInterfacePoints = 9;
QFont interfaceFont();

// A colour of the user's scheme: the application palette's role.
QColor schemeColour(QPalette::ColorRole role);

// Text colour of a label, option or frame.
void setTextColour(QWidget* widget, const QColor& colour);
// An opaque background; without one a label is transparent.
void setBackground(QWidget* widget, const QColor& colour);

// Places a window that is about to be shown in the middle of its screen.
void centreOnScreen(QWidget* window);
// The same, on the first showing only (placed remembers it): a window shown
// again stays where the player moved it.
void centreOnFirstShow(QWidget* window, bool& placed);

} // namespace vorantel
