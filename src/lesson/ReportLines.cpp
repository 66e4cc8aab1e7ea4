/*
 * Finds where the entries of a report line begin and packs their measured widths greedily into
 * lines.
 */
#include "ReportLines.h"

namespace vorantel {

std::vector<std::size_t> entryStarts(std::u16string_view line)
{
    std::vector<std::size_t> starts;
    if (line.empty()) {
        return starts;
    }
    starts.push_back(0);
    // Stopping one short keeps a closing gap at the line's end from starting an empty entry.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == kEntryGap) {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

std::vector<std::size_t> wrapEntries(std::span<const EntryWidth> entries, double lineWidth)
{
    std::vector<std::size_t> firsts;
    double used = 0; // the line's entries so far, with their closing spaces
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // With whole 30, gap 5 and lineWidth 55, two entries fit exactly (30 + 30 - 5).
        if (firsts.empty() || used + entries[i].whole - entries[i].gap > lineWidth) {
            firsts.push_back(i);
            used = 0;
        }
        used += entries[i].whole;
    }
    return firsts;
}

} // namespace vorantel
