#pragma once
// A small picture as read from the program's pixel art: every pixel as
// 0xAARRGGBB, row by row from the top. Alpha is 0 (and the colour 0) where the
// drawing leaves the pixel transparent, 0xFF everywhere else.
#include <cstdint>
#include <vector>

namespace vorantel::icon {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    bool operator==(const Picture&) const = default;
};

inline constexpr std::uint32_t kTransparent = 0;

} // namespace vorantel::icon
