#pragma once
// A reader of Windows icon files for the tests, written from the file format
// alone and sharing no code with the writer it checks: every image of the
// file (paletted 1, 4 or 8 bits, or 32-bit BGRA, with its AND mask) decoded
// to pixels as 0xAARRGGBB, transparent pixels as 0.
#include "icon/Picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorantel::testing {

struct IconImage {
    int directoryWidth = 0; // as the directory entry states it (0 for 256)
    int directoryHeight = 0;
    int colourCount = 0;
    int bitsPerPixel = 0;
    icon::Picture picture;
};

struct DecodedIcon {
    std::vector<IconImage> images;
    std::string error; // empty when the whole file was read
};

DecodedIcon decodeIconFile(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBinaryFile(const std::string& path);
std::string readTextFile(const std::string& path);

} // namespace vorantel::testing
