/*
 * Checks the slot arithmetic of the bracket. parentSlot climbs from the first-round slots 0 to 63
 * up to the champion slot. advanceTeam copies a team into its next game and puts it in place of a
 * displaced team in the later rounds that team had reached. dragClicks gives the clicks that move
 * a team from one slot to a later one.
 */
#include "core/bracket/picking.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(ParentSlot, FollowsTheRoundsToTheChampion) {
    // Each pair of neighbouring slots shares one parent, and in every case here the parent is 64
    // plus half the slot: 121 / 2 = 60 gives 124, and 125 / 2 = 62 gives 126.
    const std::pair<int, int> cases[] = {{0, 64},    {1, 64},    {62, 95},   {63, 95},
                                         {64, 96},   {95, 111},  {96, 112},  {112, 120},
                                         {119, 123}, {120, 124}, {121, 124}, {122, 125},
                                         {123, 125}, {124, 126}, {125, 126}, {126, 127}};
    for (auto [slot, parent] : cases) {
        EXPECT_EQ(parentSlot(slot), parent) << "slot " << slot;
    }
}

TEST(ParentSlot, EveryFirstRoundPathIsSixStepsLong) {
    for (int s = 0; s < 64; ++s) {
        int m = s;
        int steps = 0;
        // From a first-round slot the walk takes six climbs, for example 0 → 64 → 96 → 112 → 120 →
        // 124 → 126.
        while (m != kChampionSlot) {
            m = parentSlot(m);
            ++steps;
        }
        EXPECT_EQ(steps, 6) << "slot " << s;
    }
}

// Slots that are not named keep BracketSlots' default value, which the tests below treat as empty.
BracketSlots bracketWith(std::initializer_list<std::pair<int, const char*>> names) {
    BracketSlots slots;
    for (auto [slot, name] : names) {
        slots[slot] = name;
    }
    return slots;
}

TEST(AdvanceTeam, CopiesIntoAnEmptyParentAndNothingElse) {
    auto slots = bracketWith({{0, "A"}, {1, "B"}});
    auto expected = slots;
    expected[64] = "A";
    EXPECT_TRUE(advanceTeam(slots, 0));
    EXPECT_EQ(slots, expected);
}

TEST(AdvanceTeam, CarriesTheNewTeamThroughEveryRoundTheDisplacedTeamReached) {
    // B holds slot 1's whole path up to 124, so it is the team A displaces from 64; slot 97 is off
    // that path.
    auto slots = bracketWith({{0, "A"},
                              {1, "B"},
                              {64, "B"},
                              {96, "B"},
                              {112, "B"},
                              {120, "B"},
                              {124, "B"},
                              {126, "C"},
                              {97, "D"}});
    EXPECT_TRUE(advanceTeam(slots, 0));
    for (int s : {64, 96, 112, 120, 124}) {
        EXPECT_EQ(slots[s], "A") << "slot " << s;
    }
    EXPECT_EQ(slots[126], "C");  // B had not won it all
    EXPECT_EQ(slots[97], "D");

    auto champion = bracketWith(
        {{0, "A"}, {1, "B"}, {64, "B"}, {96, "B"}, {112, "B"}, {120, "B"}, {124, "B"}, {126, "B"}});
    advanceTeam(champion, 0);
    EXPECT_EQ(champion[126], "A");
}

TEST(AdvanceTeam, StopsAtTheFirstRoundTheDisplacedTeamDidNotReach) {
    // B won two games and lost in slot 112 to C.
    auto slots = bracketWith({{0, "A"}, {1, "B"}, {64, "B"}, {96, "B"}, {112, "C"}, {120, "C"}});
    // The walk replaces B only while the next slot on the path still holds B, so it ends at 112,
    // and C's pick at 120 stays.
    advanceTeam(slots, 0);
    EXPECT_EQ(slots[64], "A");
    EXPECT_EQ(slots[96], "A");
    EXPECT_EQ(slots[112], "C");
    EXPECT_EQ(slots[120], "C");
}

TEST(AdvanceTeam, ComparesNamesCaseSensitively) {
    auto slots = bracketWith({{0, "A"}, {1, "B"}, {64, "B"}, {96, "b"}});
    advanceTeam(slots, 0);
    EXPECT_EQ(slots[96], "b");
}

TEST(AdvanceTeam, EmptySlotAndChampionChangeNothing) {
    auto slots = bracketWith({{1, "B"}, {126, "Z"}});
    auto before = slots;
    // An empty slot has nothing to advance and gives false; the champion slot has no game above
    // it, so it gives true and changes nothing.
    EXPECT_FALSE(advanceTeam(slots, 0));
    EXPECT_TRUE(advanceTeam(slots, 126));
    EXPECT_EQ(slots, before);
}

TEST(DragClicks, ClicksTheStartTwiceThenEverySlotBelowTheTarget) {
    // The list is the start twice, then each slot from the start's parent up to the one just below
    // the target. The path 5 → 66 → 97 → 112 → 120 → 124 → 126 has six steps and gives seven
    // clicks.
    EXPECT_EQ(dragClicks(5, 126), (std::vector<int>{5, 5, 66, 97, 112, 120, 124}));
    EXPECT_EQ(dragClicks(5, 66), (std::vector<int>{5, 5}));
    EXPECT_EQ(dragClicks(64, 112), (std::vector<int>{64, 64, 96}));
}

TEST(DragClicks, ATargetOffThePathGivesNothing) {
    // Slot 65 is not on slot 5's path, because 5's parent is 66. A target equal to the start, or
    // below it, also gives nothing.
    EXPECT_TRUE(dragClicks(5, 65).empty());
    EXPECT_TRUE(dragClicks(5, 5).empty());
    EXPECT_TRUE(dragClicks(5, 0).empty());
    EXPECT_TRUE(dragClicks(126, 126).empty());
}

}  // namespace
}  // namespace pelmora
