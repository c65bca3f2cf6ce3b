#include <gtest/gtest.h>

#include <vector>

#include "core/bracket/pick_rounds.h"
#include "core/scoring/score_rule.h"

namespace pelmora {
namespace {

// The round of a pick slot counted the long way: how many games its winner won, as the
// winners move from slot to slot by parentSlot.
int gamesWonToReach(int slot) {
    for (int first = 0;; ++first) {
        int s = first;
        int games = 0;
        while (s < slot) {
            s = parentSlot(s);
            ++games;
        }
        if (s == slot) {
            return games - 1;
        }
    }
}

TEST(PickRoundsTest, EverySlotIsInTheRoundItsWinnerReachesByTheGamesItWon) {
    for (int slot = kFirstRoundSlots; slot < kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const int round = gamesWonToReach(slot);
        EXPECT_EQ(pickRoundOfSlot(slot), round);
        EXPECT_EQ(roundOfSlot(slot), round);
        EXPECT_TRUE(kPickRounds[round].holds(slot));
    }
    for (int slot = 0; slot < kFirstRoundSlots; ++slot) {
        EXPECT_EQ(pickRoundOfSlot(slot), -1) << slot;
    }
}

TEST(PickRoundsTest, EachRoundFeedsTheNextFromTwoOfItsSlotsPerSlot) {
    for (int r = 0; r + 1 < kPickRoundCount; ++r) {
        const PickRound& round = kPickRounds[r];
        const PickRound& next = kPickRounds[r + 1];
        SCOPED_TRACE(r);
        EXPECT_EQ(round.slotCount, 2 * next.slotCount);
        EXPECT_EQ(round.endSlot(), next.firstSlot);
        for (int slot = round.firstSlot; slot < round.endSlot(); ++slot) {
            EXPECT_TRUE(next.holds(parentSlot(slot))) << slot;
        }
    }
    EXPECT_EQ(kPickRounds.back().lastSlot(), kChampionSlot);
    EXPECT_EQ(kFinalFourRound.slotCount, 4);
    EXPECT_EQ(kSweetSixteenRound.slotCount, 16);
}

// Slots outside the picks keep the round they always had: the nearest pick round.
TEST(PickRoundsTest, RoundOfSlotOutsideThePicksGivesTheNearestRound) {
    struct Case {
        int slot;
        int round;
    };
    for (const Case& c : std::vector<Case>{{-1, 0}, {0, 0}, {63, 0}, {127, 5}, {1000, 5}}) {
        EXPECT_EQ(roundOfSlot(c.slot), c.round) << c.slot;
    }
}

}  // namespace
}  // namespace pelmora
