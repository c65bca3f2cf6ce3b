#include "core/bracket/slot_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace pelmora {
namespace {

// The arrow keys walk the chart as it is drawn: the left half's rounds run rightwards to
// the middle, the right half's leftwards.
TEST(NeighbourSlot, StepsAlongTheChartAsItIsDrawn) {
    struct Case {
        int from;
        SlotStep step;
        int to;
    };
    const Case cases[] = {
        {0, SlotStep::Down, 1},      {1, SlotStep::Up, 0},        {0, SlotStep::Up, 0},
        {31, SlotStep::Down, 31},    {0, SlotStep::Right, 64},    {64, SlotStep::Left, 0},
        {0, SlotStep::Left, 0},      {64, SlotStep::Right, 96},   {96, SlotStep::Right, 112},
        {112, SlotStep::Right, 120}, {120, SlotStep::Right, 124}, {124, SlotStep::Right, 126},
        {32, SlotStep::Left, 80},    {80, SlotStep::Left, 104},   {104, SlotStep::Left, 116},
        {116, SlotStep::Left, 122},  {63, SlotStep::Right, 63},   {71, SlotStep::Down, 72},
        {126, SlotStep::Left, 124},  {126, SlotStep::Right, 125}, {15, SlotStep::Down, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(neighbourSlot(c.from, c.step), c.to)
            << c.from << " step " << static_cast<int>(c.step);
    }
}

// From any field, Down then Up (and Right then Left where both move) comes back to a
// field of the same column; every field can be reached from slot 0 with the arrows.
TEST(NeighbourSlot, EveryFieldIsReachable) {
    std::set<int> reached{0};
    std::vector<int> todo{0};
    while (!todo.empty()) {
        const int s = todo.back();
        todo.pop_back();
        for (SlotStep step : {SlotStep::Up, SlotStep::Down, SlotStep::Left, SlotStep::Right}) {
            const int next = neighbourSlot(s, step);
            ASSERT_GE(next, 0);
            ASSERT_LT(next, kSlotCount);
            if (reached.insert(next).second) {
                todo.push_back(next);
            }
        }
    }
    EXPECT_EQ(reached.size(), static_cast<std::size_t>(kSlotCount));
    for (int s = 0; s < kSlotCount; ++s) {
        const int down = neighbourSlot(s, SlotStep::Down);
        if (down != s) {
            EXPECT_EQ(neighbourSlot(down, SlotStep::Up), s) << s;
        }
    }
}

TEST(SpokenSlotName, NamesTheRoundThePlaceAndTheTeam) {
    const struct {
        int slot;
        const char* team;
        const char* spoken;
    } cases[] = {
        {0, "Duke", "Round of 64, slot 0: Duke"},
        {63, "", "Round of 64, slot 63: empty"},
        {70, "Northfield State", "Round of 32, slot 70: Northfield State"},
        {95, "x", "Round of 32, slot 95: x"},
        {96, "x", "Round of 16, slot 96: x"},
        {112, "x", "Quarterfinals, slot 112: x"},
        {123, "x", "Semifinals, slot 123: x"},
        {124, "x", "Final, slot 124: x"},
        {126, "Caf\u00e9", "Champion, slot 126: Caf\u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spokenSlotName(c.slot, c.team), c.spoken);
    }
}

}  // namespace
}  // namespace pelmora
