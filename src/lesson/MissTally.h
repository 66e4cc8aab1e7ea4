// Misses charged to each expected character of a lesson.
//
// Slot i counts the misses typed where the character with code i + 32 was
// expected, so the 94 slots cover space (32) to "}" (125). An index outside
// the slots is a TallyIndexError, never a write elsewhere.
#pragma once

#include "Int16.h"

#include <array>
#include <cstddef>

namespace vorantel {

class TallyIndexError : public LessonFault {
public:
    using LessonFault::LessonFault;
};

class MissTally {
public:
    static constexpr int kSize = 94;
    static constexpr int kFirstCode = 32;

    // The counter of slot index; TallyIndexError outside 0..93.
    int at(int index) const { return slots_[checkedIndex(index)]; }
    // Adds one miss to slot index, held at 32767.
    void charge(int index) { slots_[checkedIndex(index)].addHeld(1); }
    void clear() { slots_.fill(Int16{}); }
    // Sum of every slot, for checks; never overflows an int.
    long sum() const;

private:
    static std::size_t checkedIndex(int index);

    std::array<Int16, kSize> slots_{};
};

} // namespace vorantel
