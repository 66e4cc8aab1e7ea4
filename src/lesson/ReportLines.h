// Where the report's lines may break when a line of four entries is wider
// than its box: only between two entries, never inside one ("l：229回" stays
// together), and as many entries on a line as fit.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace vorantel {

// The full-width space that closes every entry of the report.
inline constexpr char16_t kEntryGap = u'\u3000';

// Where each entry of one line of report text (UTF-16, without its line
// break) begins: 0, and every position just after an entry's closing
// full-width space that is not the line's end. A line edited in the box
// still breaks only after such a space.
std::vector<std::size_t> entryStarts(std::u16string_view line);

// An entry's width on the line, its closing space included, and the width
// of that space: at the end of a line it may stand past the line's edge, as
// a space at the end of a line does.
struct EntryWidth {
    double whole = 0;
    double gap = 0;
};

// The entries of one line set on lines of lineWidth: each line takes as
// many entries as fit whole, and at least one. Returns the index of each
// line's first entry, starting with 0; empty for no entries.
std::vector<std::size_t> wrapEntries(std::span<const EntryWidth> entries, double lineWidth);

} // namespace vorantel
