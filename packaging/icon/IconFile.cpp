/*
 * Checks the pictures, then lays them out as one icon file: a directory, an entry for each
 * picture, and the images in the same order. A picture that does not fit ends the work with a
 * message before any byte is written. The palettes found during the check are kept by position and
 * used again when the images are written. The entries come before the images they point to, so
 * their offsets rest on computed sizes, and the size computed for an image must equal what is
 * later appended for it.
 */
#include "IconFile.h"

#include <algorithm>

namespace vorantel::icon {
namespace {

// Full alpha makes this equal to a drawn black pixel, so both share one palette entry.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40; // BITMAPINFOHEADER

// Low byte first, and bits above the sixteenth are dropped: 256 becomes 00 01.
void put16(std::vector<std::uint8_t>& bytes, std::size_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFFu));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFFu));
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t value)
{
    put16(bytes, value & 0xFFFFu);
    put16(bytes, (value >> 16) & 0xFFFFu);
}

// Rows of a device-independent bitmap are padded to whole 32-bit words.
std::size_t rowBytes(int width, int bitsPerPixel)
{
    // 48 pixels take 24 bytes at 4 bits; at 1 bit they need 6 bytes, padded to 8.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}

// Black comes first in a picture with transparent pixels: Windows draws an
// icon by AND-ing the mask onto the screen and XOR-ing the colours over it,
// so a transparent pixel must carry colour 0 and colour 0 must be black.
std::vector<std::uint32_t> paletteOf(const Picture& picture)
{
    std::vector<std::uint32_t> palette;
    if (std::find(picture.pixels.begin(), picture.pixels.end(), kTransparent) != picture.pixels.end()) {
        palette.push_back(kOpaqueBlack);
    }
    // Colours keep the order of their first appearance. The result may exceed 16 entries; iconFile
    // turns such a picture away.
    for (const std::uint32_t pixel : picture.pixels) {
        if (pixel != kTransparent && std::find(palette.begin(), palette.end(), pixel) == palette.end()) {
            palette.push_back(pixel);
        }
    }
    return palette;
}

// Must match what putImage appends, byte for byte. A 16 x 16 picture takes 40 + 64 + 16 * (8 + 4)
// = 296 bytes.
std::size_t imageSize(const Picture& picture)
{
    const std::size_t rows = static_cast<std::size_t>(picture.height);
    return kInfoHeaderSize + 4 * kIconColours + rows * (rowBytes(picture.width, 4) + rowBytes(picture.width, 1));
}

// Needs the palette that paletteOf gave for this same picture, with at most 16 entries, so each
// index fits in four bits.
void putImage(std::vector<std::uint8_t>& bytes, const Picture& picture, const std::vector<std::uint32_t>& palette)
{
    const std::size_t colourRow = rowBytes(picture.width, 4);
    const std::size_t maskRow = rowBytes(picture.width, 1);
    const std::size_t rows = static_cast<std::size_t>(picture.height);
    put32(bytes, kInfoHeaderSize);
    put32(bytes, static_cast<std::size_t>(picture.width));
    put32(bytes, 2 * rows); // the colours and the mask, one above the other
    put16(bytes, 1);        // planes
    put16(bytes, 4);        // bits per pixel
    put32(bytes, 0);        // BI_RGB
    put32(bytes, rows * (colourRow + maskRow));
    put32(bytes, 0);
    put32(bytes, 0);
    put32(bytes, kIconColours);
    put32(bytes, 0);
    // The table has a fixed length, so unused entries are filled with black. Each is stored as
    // blue, green, red and a zero; the alpha is dropped.
    for (std::size_t i = 0; i < kIconColours; ++i) {
        const std::uint32_t argb = i < palette.size() ? palette[i] : kOpaqueBlack;
        bytes.push_back(static_cast<std::uint8_t>(argb & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>((argb >> 8) & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>((argb >> 16) & 0xFFu));
        bytes.push_back(0);
    }
    // Both bitmaps run from the bottom row up.
    std::vector<std::uint8_t> colours(rows * colourRow, 0);
    std::vector<std::uint8_t> mask(rows * maskRow, 0);
    for (int y = 0; y < picture.height; ++y) {
        // For 16 rows, the top row y = 0 goes to row 15.
        const std::size_t row = rows - 1 - static_cast<std::size_t>(y);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.at(x, y);
            const auto column = static_cast<std::size_t>(x);
            if (pixel == kTransparent) {
                // The leftmost pixel is the highest bit: column 10 sets 0x20 in byte 1. The colour
                // stays at index 0, which paletteOf made black.
                mask[row * maskRow + column / 8] |= static_cast<std::uint8_t>(0x80u >> (column % 8));
                continue;
            }
            const auto index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), pixel) - palette.begin());
            // Two pixels share a byte, the left one in the high half: indexes 3 and 10 give 0x3A.
            colours[row * colourRow + column / 2] |= static_cast<std::uint8_t>(column % 2 == 0 ? index << 4 : index);
        }
    }
    bytes.insert(bytes.end(), colours.begin(), colours.end());
    bytes.insert(bytes.end(), mask.begin(), mask.end());
}

} // namespace

IconFileResult iconFile(const std::vector<Picture>& pictures)
{
    if (pictures.empty()) return std::string("an icon file needs at least one picture");
    std::vector<std::vector<std::uint32_t>> palettes;
    for (const Picture& picture : pictures) {
        // The pixel count must match too, since putImage reads every position. 256 is the largest
        // side the one-byte size fields can express.
        if (picture.width < 1 || picture.width > 256 || picture.height < 1 || picture.height > 256 ||
            picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
            return "a " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                   " picture cannot be an icon";
        }
        for (const std::uint32_t pixel : picture.pixels) {
            if (pixel != kTransparent && (pixel >> 24) != 0xFFu) return std::string("icons of 16 colours have no partial transparency");
        }
        palettes.push_back(paletteOf(picture));
        // Sixteen colours without black plus a transparent pixel make 17 and are refused.
        if (palettes.back().size() > kIconColours) {
            return "the " + std::to_string(picture.width) + " x " + std::to_string(picture.height) + " picture has " +
                   std::to_string(palettes.back().size()) + " colours (black counted for the transparent pixels); an icon holds 16";
        }
    }

    std::vector<std::uint8_t> bytes;
    put16(bytes, 0); // reserved
    put16(bytes, 1); // an icon, not a cursor
    put16(bytes, pictures.size());
    // The first image follows the whole directory: with two pictures it starts at 6 + 32 = 38, and
    // if it is 16 x 16 the second starts at 334.
    std::size_t offset = kDirectorySize + kEntrySize * pictures.size();
    for (const Picture& picture : pictures) {
        bytes.push_back(static_cast<std::uint8_t>(picture.width % 256)); // 0 stands for 256
        bytes.push_back(static_cast<std::uint8_t>(picture.height % 256));
        bytes.push_back(static_cast<std::uint8_t>(kIconColours));
        bytes.push_back(0); // reserved
        put16(bytes, 1);    // planes
        put16(bytes, 4);    // bits per pixel
        put32(bytes, imageSize(picture));
        put32(bytes, offset);
        offset += imageSize(picture);
    }
    // The order must be that of the entries, whose offsets are already written.
    for (std::size_t i = 0; i < pictures.size(); ++i) putImage(bytes, pictures[i], palettes[i]);
    return bytes;
}

} // namespace vorantel::icon
