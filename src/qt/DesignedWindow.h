// The design table's places, texts, colours and fonts as Qt takes them.
#pragma once

#include "design/WindowDesign.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <string_view>

namespace vorantel {

QString fromUtf8(std::string_view text);
QRect designedRect(const design::Box& box);
QSize designedClientSize(const design::Window& window);
QColor designedColour(const design::Colour& colour);
QFont designedFont(const design::Font& font);
Qt::Alignment designedAlignment(design::Align align);
// The control of that name in window; std::logic_error where the design has none.
const design::Control& designed(const design::Window& window, std::string_view name);

} // namespace vorantel
