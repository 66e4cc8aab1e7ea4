/*
 * Holds the range check that at() and charge() both pass through before touching a slot, and the
 * total over the slots.
 */
#include "MissTally.h"

#include <string>

namespace vorantel {

long MissTally::sum() const
{
    long total = 0;
    for (const Int16 slot : slots_) {
        total += slot;
    }
    return total;
}

std::size_t MissTally::checkedIndex(int index)
{
    if (index < 0 || index >= kSize) {
        throw TallyIndexError("miss tally index " + std::to_string(index) + " outside 0..93");
    }
    return static_cast<std::size_t>(index);
}

} // namespace vorantel
