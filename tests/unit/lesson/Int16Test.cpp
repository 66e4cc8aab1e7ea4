// Counters never wrap: a checked add past the range raises CounterOverflow
// naming the counter, a held add stops at the bound, and the miss tally
// refuses any index outside its 94 slots.
#include "lesson/Int16.h"
#include "lesson/MissTally.h"

#include <gtest/gtest.h>

namespace vorantel {
namespace {

// One checked add: delta is applied to start, and overflows selects whether the test expects an
// exception or the plain sum.
struct AddCase {
    const char* what;
    int start;
    int delta;
    bool overflows;
};

class CheckedAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(CheckedAdd, RaisesExactlyWhereTheValueLeavesTheRange)
{
    const AddCase c = GetParam();
    Int16 counter(c.start);
    if (c.overflows) {
        // Caught by hand rather than with EXPECT_THROW because the message has to be read as well:
        // it must contain the counter name passed to add.
        try {
            counter.add(c.delta, "elapsedTicks");
            FAIL() << "no CounterOverflow";
        } catch (const CounterOverflow& error) {
            EXPECT_NE(std::string(error.what()).find("elapsedTicks"), std::string::npos) << error.what();
        }
        EXPECT_EQ(counter, c.start) << "a failed add must leave the counter as it was";
    } else {
        counter.add(c.delta, "elapsedTicks");
        EXPECT_EQ(counter, c.start + c.delta);
    }
}

// The cases sit in pairs on each side of a bound: 32766 + 1 = 32767 still fits, while 32767 + 1
// does not.
INSTANTIATE_TEST_SUITE_P(Int16, CheckedAdd,
                         ::testing::Values(AddCase{"up to the top", 32766, 1, false},
                                           AddCase{"past the top", 32767, 1, true},
                                           AddCase{"down to the bottom", -32767, -1, false},
                                           AddCase{"past the bottom", -32768, -1, true},
                                           AddCase{"a large step", 0, 40000, true}),
                         [](const auto& testInfo) {
                             std::string name = testInfo.param.what;
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces of the description are replaced.
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

TEST(Int16, HeldAddStopsAtTheBounds)
{
    Int16 counter(32766);
    // The first call reaches 32767; the next two, one small and one large, must not move it.
    counter.addHeld(1);
    counter.addHeld(1);
    counter.addHeld(1000);
    EXPECT_EQ(counter, 32767);
    Int16 low(-32767);
    // The plain sum would be -32772, so the value is held at -32768.
    low.addHeld(-5);
    EXPECT_EQ(low, -32768);
}

TEST(Int16, ConstructionOutsideTheRangeRaises)
{
    EXPECT_THROW(Int16(32768), CounterOverflow);
    EXPECT_THROW(Int16(-32769), CounterOverflow);
    EXPECT_EQ(Int16(-32768), -32768);
}

TEST(MissTally, IndexOutsideTheSlotsRaisesAndWritesNothing)
{
    MissTally tally;
    // -1 and 94 are the nearest neighbours of the valid indexes 0..93; reading is refused just as
    // charging is.
    for (const int index : {-1, 94, 1000, -32768}) {
        EXPECT_THROW(tally.charge(index), TallyIndexError) << index;
        EXPECT_THROW((void)tally.at(index), TallyIndexError) << index;
    }
    // A zero sum shows that none of the refused calls left a count in some slot.
    EXPECT_EQ(tally.sum(), 0);
    tally.charge(0);
    tally.charge(93);
    EXPECT_EQ(tally.at(0), 1);
    EXPECT_EQ(tally.at(93), 1);
    EXPECT_EQ(tally.sum(), 2);
}

TEST(MissTally, ChargeHoldsAt32767AndClearEmptiesEverySlot)
{
    MissTally tally;
    // 32770 charges are three more than a slot can hold.
    for (int i = 0; i < 32770; ++i) {
        tally.charge(65);
    }
    EXPECT_EQ(tally.at(65), 32767);
    tally.clear();
    EXPECT_EQ(tally.sum(), 0);
}

} // namespace
} // namespace vorantel
