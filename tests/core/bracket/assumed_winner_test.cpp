#include "core/bracket/assumed_winner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmora {
namespace {

// Teams T0 to T63, every game decided for the lower feeder's team up to slot 111 (the
// Sweet 16's winners), except slot 96 (T0 against T2) and slot 64 (T0 against T1), and
// the Elite Eight on open.
BracketSlots results() {
    BracketSlots r;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        r[s] = "T" + std::to_string(s);
    }
    r[10] = "Marlow A&M";  // out in the round of 32
    for (int s = kFirstRoundSlots; s < 112; ++s) {
        r[s] = r[2 * (s - kFirstRoundSlots)];
    }
    r[64].clear();
    r[96].clear();
    return r;
}

TEST(AssumedWinner, EachAssumptionTakesTheTeamOneGameFurther) {
    struct Case {
        std::vector<std::string> teams;  // assumed in turn
        std::vector<int> slots;          // each one's game, or -1 when refused
        std::vector<AssumeRefusal> refusals;
    };
    const Case cases[] = {
        // A first-round game, then the next, then the Elite Eight.
        {{"T1", "T1", "t1 "}, {64, 96, 112}, {}},
        // The lower feeder's team, spelled another way.
        {{"  t0"}, {64}, {}},
        // A team that won its way to the Elite Eight has that game next.
        {{"T4", "T4"}, {112, 120}, {}},
        // Out in the first round, and no team of that name.
        {{"T3", "Nobody"}, {-1, -1}, {AssumeRefusal::NoOpenGame, AssumeRefusal::UnknownTeam}},
        // Once T1 has won slot 64, T0 is out.
        {{"T1", "T0"}, {64, -1}, {AssumeRefusal::NoOpenGame}},
        // A name with a character no team can hold, and an empty name.
        {{"Marlow A&M", "MARLOW a&m", "\xE2\x98\x83", ""},
         {-1, -1, -1, -1},
         {AssumeRefusal::NoOpenGame, AssumeRefusal::NoOpenGame, AssumeRefusal::UnknownTeam,
          AssumeRefusal::UnknownTeam}},
    };
    for (const Case& c : cases) {
        BracketSlots r = results();
        std::size_t refused = 0;
        for (std::size_t i = 0; i < c.teams.size(); ++i) {
            SCOPED_TRACE(c.teams[i]);
            const BracketSlots before = r;
            const auto slot = assumeWinner(r, c.teams[i]);
            if (c.slots[i] < 0) {
                ASSERT_FALSE(slot);
                EXPECT_EQ(slot.error(), c.refusals[refused++]);
                EXPECT_EQ(r, before);
                continue;
            }
            ASSERT_TRUE(slot);
            EXPECT_EQ(*slot, c.slots[i]);
            // Spelled as the first round spells it; nothing else changed.
            BracketSlots want = before;
            std::string spelled;
            for (int s = 0; s < kFirstRoundSlots; ++s) {
                if (r[s] == r[*slot]) {
                    spelled = r[s];
                }
            }
            EXPECT_FALSE(spelled.empty());
            want[*slot] = spelled;
            EXPECT_EQ(r, want);
        }
    }
}

TEST(AssumedWinner, TeamsThatCanStillReachASlot) {
    const BracketSlots r = results();
    EXPECT_EQ(teamsThatCanReach(r, 64), (std::vector<std::string>{"T0", "T1"}));
    EXPECT_EQ(teamsThatCanReach(r, 96), (std::vector<std::string>{"T0", "T1", "T2"}));
    EXPECT_EQ(teamsThatCanReach(r, 98), (std::vector<std::string>{"T8"}));
    EXPECT_EQ(teamsThatCanReach(r, 112), (std::vector<std::string>{"T0", "T1", "T2", "T4"}));
    // The four that can reach slot 112 and the two of each Elite Eight game after it.
    EXPECT_EQ(teamsThatCanReach(r, 126).size(), 18u);
    EXPECT_TRUE(teamsThatCanReach(r, 10).empty());
    EXPECT_TRUE(teamsThatCanReach(r, kSlotCount).empty());
}

}  // namespace
}  // namespace pelmora
