#pragma once
// Writes a Windows icon file (.ico) from pictures of at most 16 colours, the
// way the program's icons are drawn: each picture becomes one 4-bit image
// with its own 16-entry palette and a mask for its transparent pixels, so
// every pixel keeps its exact colour at every screen depth.
#include "Picture.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vorantel::icon {

// The bytes of the icon file, or why the pictures cannot be one.
using IconFileResult = std::variant<std::vector<std::uint8_t>, std::string>;

IconFileResult iconFile(const std::vector<Picture>& pictures);

inline constexpr std::size_t kIconColours = 16;

} // namespace vorantel::icon
