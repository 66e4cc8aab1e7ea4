// How far the ink of a text moved between two pictures of the same box: the
// one before a key was typed and the one after, when the text has lost its
// first character. The rest must hold still: the same rows, the same size;
// sideways it may move, as a centred text does when it gets shorter.
//
// Measured from the sums of the ink in each column and each row, which a
// glyph drawn a fraction of a pixel further left or right changes little,
// and a glyph one pixel higher or lower changes a lot. Toolkit-free, for the
// tests of both front ends.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace vorantel::testing {

// Ink of each pixel, 0 (background) to 255, row by row.
struct InkImage {
    int width = 0, height = 0;
    std::vector<int> ink;
    int at(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? 0
                                                           : ink[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

struct InkShift {
    bool found = false; // the picture after has ink at all
    int dx = 0;         // columns the rest lies further right in the picture before
    int dy = 0;         // rows the rest lies lower in the picture before
    // The columns' ink that does not match at dx, as a share of the ink
    // after: near 0 for the same glyphs at the same size.
    double columnMismatch = 0;
};

// The shift that lays the picture after (the rest of the text) best over the
// same glyphs in the picture before: dx within maxDx either way, dy within
// maxDy.
inline InkShift restShift(const InkImage& before, const InkImage& after, int maxDx, int maxDy = 4)
{
    InkShift shift;
    if (before.width <= 0 || after.width <= 0 || before.height <= 0 || after.height <= 0) return shift;
    std::vector<long> columnsBefore(std::size_t(before.width), 0), columnsAfter(std::size_t(after.width), 0);
    for (int y = 0; y < before.height; ++y) {
        for (std::size_t x = 0; x < columnsBefore.size(); ++x) columnsBefore[x] += before.at(int(x), y);
    }
    long total = 0;
    int first = after.width, last = -1;
    for (int y = 0; y < after.height; ++y) {
        for (std::size_t x = 0; x < columnsAfter.size(); ++x) {
            const int ink = after.at(int(x), y);
            columnsAfter[x] += ink;
            total += ink;
            if (ink > 0) {
                first = std::min(first, int(x));
                last = std::max(last, int(x));
            }
        }
    }
    if (last < 0) return shift;
    shift.found = true;
    const auto columnBefore = [&](int x) { return x < 0 || x >= before.width ? 0L : columnsBefore[std::size_t(x)]; };
    long best = std::numeric_limits<long>::max();
    for (int dx = -maxDx; dx <= maxDx; ++dx) {
        long mismatch = 0;
        for (int x = first; x <= last && mismatch < best; ++x) {
            mismatch += std::labs(columnsAfter[std::size_t(x)] - columnBefore(x + dx));
        }
        if (mismatch < best) {
            best = mismatch;
            shift.dx = dx;
        }
    }
    shift.columnMismatch = double(best) / double(total);

    // The rows of the rest's columns, before and after.
    const int rows = std::max(before.height, after.height);
    std::vector<long> rowsBefore(std::size_t(rows), 0), rowsAfter(std::size_t(rows), 0);
    for (int y = 0; y < rows; ++y) {
        for (int x = first; x <= last; ++x) {
            rowsAfter[std::size_t(y)] += after.at(x, y);
            rowsBefore[std::size_t(y)] += before.at(x + shift.dx, y);
        }
    }
    const auto rowBefore = [&](int y) { return y < 0 || y >= rows ? 0L : rowsBefore[std::size_t(y)]; };
    best = std::numeric_limits<long>::max();
    for (int dy = -maxDy; dy <= maxDy; ++dy) {
        long mismatch = 0;
        for (int y = 0; y < rows; ++y) mismatch += std::labs(rowsAfter[std::size_t(y)] - rowBefore(y + dy));
        if (mismatch < best || (mismatch == best && std::abs(dy) < std::abs(shift.dy))) {
            best = mismatch;
            shift.dy = dy;
        }
    }
    return shift;
}

} // namespace vorantel::testing
