/*
 * Turns a miss tally into text, mapping each slot that has misses back to its character.
 */
#include "Report.h"

#include "MissTally.h"

namespace vorantel {

std::string buildReport(const MissTally& tally)
{
    std::string report;
    int entries = 0;
    for (int i = 0; i < MissTally::kSize; ++i) {
        const int misses = tally.at(i);
        if (misses <= 0) {
            continue;
        }
        report += static_cast<char>(i + MissTally::kFirstCode);
        report += "：";
        report += std::to_string(misses);
        report += "回";
        report += "　";
        // Counts entries written, not slots visited, so skipped slots never shorten a row.
        if (++entries % 4 == 0) {
            report += "\r\n";
        }
    }
    return report;
}

} // namespace vorantel
