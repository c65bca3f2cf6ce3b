#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/scoring/outcome_draw.h"
#include "core/scoring/outcome_tree.h"
#include "support/bracket_builders.h"

namespace pelmora::standings_engine {
namespace {

using Outcome = std::vector<std::string>;  // the winner of each open slot, ascending

// Every outcome of `results`, found by trying both feeder winners of each open slot.
void everyOutcome(BracketSlots& winners, const BracketSlots& results, int slot,
                  std::vector<Outcome>& out) {
    if (slot == kSlotCount) {
        Outcome outcome;
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            if (results[s].empty()) {
                outcome.push_back(winners[s]);
            }
        }
        out.push_back(outcome);
        return;
    }
    if (slot < kFirstRoundSlots || !results[slot].empty()) {
        winners[slot] = results[slot];
        everyOutcome(winners, results, slot + 1, out);
        return;
    }
    const int a = lowerFeederSlot(slot);
    for (const std::string& team : {winners[a], winners[a + 1]}) {
        winners[slot] = team;
        everyOutcome(winners, results, slot + 1, out);
        if (winners[a] == winners[a + 1]) {
            break;  // both feeders hold the same team: one possibility
        }
    }
}

std::vector<Outcome> everyOutcome(const BracketSlots& results) {
    BracketSlots winners;
    std::vector<Outcome> out;
    everyOutcome(winners, results, 0, out);
    return out;
}

BracketSlots playedOutWithOpen(const std::vector<int>& open) {
    BracketSlots results = test::playedOut();
    for (int slot : open) {
        results[slot].clear();
    }
    return results;
}

TEST(OutcomeDrawTest, EveryOutcomeIsDrawnEquallyOften) {
    // Games left open at different depths, so that the teams that can win the final lead
    // to unequal numbers of outcomes; and a game whose feeders hold the same team.
    BracketSlots sameTeamInBothFeeders = playedOutWithOpen({120, 124, 126});
    sameTeamInBothFeeders[113] = sameTeamInBothFeeders[112];
    struct Case {
        const char* name;
        BracketSlots results;
    };
    const std::vector<Case> cases{
        {"open at three depths", playedOutWithOpen({121, 124, 126})},
        {"a subtree open below the final", playedOutWithOpen({112, 120, 121, 124, 126})},
        {"the same team in both feeders", sameTeamInBothFeeders},
    };
    constexpr int kDraws = 60000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OutcomeTree tree = buildOutcomeTree(c.results);
        const std::vector<Outcome> outcomes = everyOutcome(c.results);
        ASSERT_EQ(tree.outcomes(), outcomes.size());

        const OutcomeDrawer drawer(tree);
        std::mt19937_64 rng(7);
        std::vector<int> choice;
        std::map<Outcome, int> drawn;
        for (int n = 0; n < kDraws; ++n) {
            drawer.draw(rng, choice);
            ASSERT_EQ(choice.size(), tree.undecided.size());
            Outcome outcome;
            for (std::size_t d = 0; d < choice.size(); ++d) {
                const int slot = tree.undecided[d];
                outcome.push_back(tree.teams[tree.candidates[slot][choice[d]]]);
            }
            ++drawn[outcome];
        }

        // Only real outcomes, each within five standard deviations of its expected count.
        EXPECT_EQ(drawn.size(), outcomes.size());
        const double p = 1.0 / static_cast<double>(outcomes.size());
        const double expected = kDraws * p;
        const double tolerance = 5 * std::sqrt(kDraws * p * (1 - p));
        for (const Outcome& outcome : outcomes) {
            EXPECT_NEAR(drawn[outcome], expected, tolerance) << ::testing::PrintToString(outcome);
        }
    }
}

}  // namespace
}  // namespace pelmora::standings_engine
