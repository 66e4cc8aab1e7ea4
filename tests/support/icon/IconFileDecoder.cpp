/*
 * Decodes an icon file held in memory, stopping at the first thing that does not fit.
 * decodeIconFile walks the directory and hands the offset and size of each entry to decodeImage,
 * which turns palette, colour rows and mask into pixels. Both read through Bytes, whose accessors
 * check nothing, so a range check has to come before the reads it covers. Errors travel as
 * strings, empty meaning success.
 */
#include "IconFileDecoder.h"

#include <fstream>
#include <iterator>

namespace vorantel::testing {
namespace {

// Little-endian reads at absolute file offsets. It keeps a reference, so the vector must outlive
// it.
class Bytes {
public:
    explicit Bytes(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    bool has(std::size_t offset, std::size_t count) const
    {
        // Subtracting instead of adding offset and count keeps a huge count from wrapping round
        // and passing.
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::uint32_t u8(std::size_t offset) const { return bytes_[offset]; }
    std::uint32_t u16(std::size_t offset) const { return u8(offset) | u8(offset + 1) << 8; }
    std::uint32_t u32(std::size_t offset) const { return u16(offset) | u16(offset + 2) << 16; }

private:
    const std::vector<std::uint8_t>& bytes_;
};

// Returns an empty string on success, otherwise the reason; image may then be partly filled.
std::string decodeImage(const Bytes& in, std::size_t offset, std::size_t size, IconImage& image)
{
    if (!in.has(offset, size) || size < 40) return "image data outside the file";
    if (in.u32(offset) != 40) return "not a BITMAPINFOHEADER image (PNG images are not read here)";
    const auto width = static_cast<int>(in.u32(offset + 4));
    // The header counts colour rows and mask rows together, so a 32 pixel high icon has 64 here.
    const auto doubledHeight = static_cast<int>(in.u32(offset + 8));
    const auto bits = static_cast<int>(in.u16(offset + 14));
    if (width < 1 || width > 256 || doubledHeight < 2 || doubledHeight > 512 || doubledHeight % 2 != 0) {
        return "bad image size";
    }
    if (in.u32(offset + 16) != 0) return "compressed image";
    const int height = doubledHeight / 2;
    std::size_t paletteSize = 0;
    if (bits <= 8) {
        const std::uint32_t used = in.u32(offset + 32);
        // Zero stands for a full palette: 16 entries at 4 bits.
        paletteSize = used == 0 ? std::size_t{1} << bits : used;
    } else if (bits != 32) {
        return "unsupported depth " + std::to_string(bits);
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::size_t palette = offset + 40;
    // Rows are padded to whole 32-bit units. At 4 bits, 18 pixels take 72 bits, so (72 + 31) / 32
    // * 4 gives 12 bytes; the mask row of the same image takes 4.
    const std::size_t colourRow = (w * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    const std::size_t maskRow = (w + 31) / 32 * 4;
    const std::size_t colours = palette + 4 * paletteSize;
    const std::size_t mask = colours + h * colourRow;
    // The pixel loop reads palette, colours and mask without further range checks and relies on
    // this one, together with the check of offset and size at the top.
    if (mask + h * maskRow > offset + size) return "image larger than its directory entry says";

    image.bitsPerPixel = bits;
    image.picture = {width, height, {}};
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t row = h - 1 - y; // bottom-up
        for (std::size_t x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            const bool transparent = ((in.u8(mask + row * maskRow + x / 8) >> (7 - x % 8)) & 1u) != 0;
            std::uint32_t argb = 0;
            if (bits == 32) {
                const std::size_t at = colours + row * colourRow + 4 * x;
                argb = in.u8(at + 3) << 24 | in.u8(at + 2) << 16 | in.u8(at + 1) << 8 | in.u8(at);
            } else {
                const std::size_t bit = x * static_cast<std::size_t>(bits);
                const std::uint32_t byte = in.u8(colours + row * colourRow + bit / 8);
                // At 4 bits, x = 3 starts at bit 12, which is byte 1 with a shift of 8 - 4 - 4 =
                // 0, the low half.
                const std::uint32_t index = (byte >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
                if (index >= paletteSize) return "colour index outside the palette";
                const std::size_t entry = palette + 4 * index;
                // Palette entries are made opaque here, while 32-bit pixels keep the alpha of the
                // file.
                argb = 0xFF000000u | in.u8(entry + 2) << 16 | in.u8(entry + 1) << 8 | in.u8(entry);
            }
            if (transparent) {
                // Drawn as "keep the screen" only when the colour is black.
                if ((argb & 0x00FFFFFFu) != 0) return "transparent pixel with a colour, which inverts the screen";
                argb = 0;
            }
            image.picture.pixels.push_back(argb);
        }
    }
    return {};
}

} // namespace

// On an error the images decoded before it stay in the list, so callers must look at error first.
// A directory with a count of zero is no error and gives an empty list.
DecodedIcon decodeIconFile(const std::vector<std::uint8_t>& bytes)
{
    DecodedIcon decoded;
    const Bytes in(bytes);
    if (!in.has(0, 6) || in.u16(0) != 0 || in.u16(2) != 1) {
        decoded.error = "no icon directory";
        return decoded;
    }
    const std::uint32_t count = in.u16(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        if (!in.has(entry, 16)) {
            decoded.error = "directory entry outside the file";
            return decoded;
        }
        IconImage image;
        image.directoryWidth = static_cast<int>(in.u8(entry));
        image.directoryHeight = static_cast<int>(in.u8(entry + 1));
        image.colourCount = static_cast<int>(in.u8(entry + 2));
        // The entry holds the size of the image data at byte 8 and its offset at byte 12.
        const std::string error = decodeImage(in, in.u32(entry + 12), in.u32(entry + 8), image);
        if (!error.empty()) {
            decoded.error = "image " + std::to_string(i) + ": " + error;
            return decoded;
        }
        if (static_cast<int>(in.u16(entry + 6)) != image.bitsPerPixel) {
            decoded.error = "image " + std::to_string(i) + ": directory and image disagree on the depth";
            return decoded;
        }
        decoded.images.push_back(std::move(image));
    }
    return decoded;
}

std::vector<std::uint8_t> readBinaryFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, which decodeIconFile reports as "no icon
    // directory".
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readTextFile(const std::string& path)
{
    // Binary mode keeps line ends as they are in the file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace vorantel::testing
