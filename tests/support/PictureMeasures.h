// Measures of what the screen shows that the tests of both builds take in
// the same way, from a picture of plain RGB pixels: how much ink a text lays
// on its ground (for how bold it is against the same text drawn regular), and
// where a frame's etched edge and its caption lie.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vorantel::testing {

// Pixels as 0x00RRGGBB, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const
    {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
               0xffffff;
    }
};

inline int channel(std::uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xff);
}

// The ink a text in colour ink lays on background: every pixel counts for
// how far it lies from the background towards the ink (0 to 1), read in the
// channel where the two differ most. A smoothed edge counts for its share.
inline double inkOf(const Picture& picture, std::uint32_t ink, std::uint32_t background)
{
    int shift = 0, most = -1;
    for (const int s : {16, 8, 0}) {
        const int difference = std::abs(channel(ink, s) - channel(background, s));
        if (difference > most) {
            most = difference;
            shift = s;
        }
    }
    if (most <= 0) return 0;
    const double from = channel(background, shift), range = channel(ink, shift) - from;
    double sum = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            sum += std::clamp((channel(picture.at(x, y), shift) - from) / range, 0.0, 1.0);
        }
    }
    return sum;
}

// Rows and columns of pixels unlike the background; empty when bottom < top.
struct InkBox {
    int top = 0, bottom = -1, left = 0, right = -1;
    bool empty() const { return bottom < top; }
};

// A frame's etched edge as a picture of the frame's box shows it: its
// highlight line looked for within band pixels of each side of the box, and
// along the top the shadow line right above the highlight one, which tells
// the edge from a caption drawn in the highlight colour.
struct FrameEdges {
    int top = -1;           // the first row of the top edge's highlight line
    int leftMissing = 0;    // rows from top down with no highlight at the left
    int rightMissing = 0;   // the same at the right
    int bottomMissing = 0;  // columns with no highlight at the bottom
    // Runs of columns [first, last], short of the corners, where the top edge
    // is missing.
    std::vector<std::pair<int, int>> topGaps;
    // What the widest gap holds above and below the edge: the caption.
    InkBox caption;
};

inline FrameEdges frameEdges(const Picture& picture, std::uint32_t highlight, std::uint32_t shadow,
                             std::uint32_t background, int band)
{
    FrameEdges edges;
    const int w = picture.width, h = picture.height;
    if (w <= 2 * band || h <= 2 * band) return edges;
    // The top edge's line: the row of the upper half with the most highlight.
    int most = 0;
    for (int y = 0; y < h / 2; ++y) {
        int count = 0;
        for (int x = 0; x < w; ++x) count += picture.at(x, y) == highlight;
        if (count > most) {
            most = count;
            edges.top = y;
        }
    }
    if (edges.top < 0) return edges;
    const auto highlightIn = [&](int x0, int x1, int y0, int y1) {
        for (int y = std::max(y0, 0); y <= std::min(y1, h - 1); ++y) {
            for (int x = std::max(x0, 0); x <= std::min(x1, w - 1); ++x) {
                if (picture.at(x, y) == highlight) return true;
            }
        }
        return false;
    };
    // Short of the bottom left corner, where the inner line turns shadow.
    for (int y = edges.top; y < h - band; ++y) edges.leftMissing += !highlightIn(0, band - 1, y, y);
    for (int y = edges.top; y < h; ++y) edges.rightMissing += !highlightIn(w - band, w - 1, y, y);
    for (int x = 0; x < w; ++x) edges.bottomMissing += !highlightIn(x, x, h - band, h - 1);
    // Short of the corners, where the side lines meet it.
    for (int x = band; x < w - band; ++x) {
        if (edges.top > 0 && picture.at(x, edges.top) == highlight && picture.at(x, edges.top - 1) == shadow) continue;
        if (!edges.topGaps.empty() && edges.topGaps.back().second == x - 1) {
            edges.topGaps.back().second = x;
        } else {
            edges.topGaps.emplace_back(x, x);
        }
    }
    const auto widest = std::max_element(edges.topGaps.begin(), edges.topGaps.end(), [](auto a, auto b) {
        return a.second - a.first < b.second - b.first;
    });
    if (widest != edges.topGaps.end()) {
        InkBox& ink = edges.caption;
        ink = {h, -1, w, -1};
        // The caption's line: the edge lies through its middle.
        for (int y = 0; y <= std::min(2 * edges.top + band, h - 1); ++y) {
            for (int x = widest->first; x <= widest->second; ++x) {
                if (picture.at(x, y) == background) continue;
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return edges;
}

} // namespace vorantel::testing
