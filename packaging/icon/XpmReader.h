#pragma once
// Reads the XPM 3 drawings the program's icons are made from: the C array of
// strings, colours given as #RGB-style hex or None. Anything else (colour
// names, broken rows, an undefined pixel key) is refused with a reason rather
// than guessed at, so a damaged drawing stops the build instead of shipping.
#include "Picture.h"

#include <string>
#include <string_view>
#include <variant>

namespace vorantel::icon {

// The picture, or why the text is not a drawing this reader accepts.
using XpmResult = std::variant<Picture, std::string>;

XpmResult readXpm(std::string_view text);

// Icons are at most 256 pixels on a side.
inline constexpr int kMaxXpmSide = 256;

} // namespace vorantel::icon
