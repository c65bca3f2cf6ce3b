#pragma once

#include <array>
#include <random>
#include <vector>

#include "core/scoring/outcome_scorer.h"
#include "core/scoring/outcome_tree.h"
#include "core/scoring/standings.h"
#include "core/scoring/standings_totals.h"

namespace pelmora::standings_engine {

// Draws one outcome uniformly: the champion slot's team by the number of outcomes that
// lead to it, then down the tree each game's pair of feeder teams the same way.
class OutcomeDrawer {
public:
    explicit OutcomeDrawer(const OutcomeTree& tree);

    // The drawn outcome as a candidate index per undecided game.
    void draw(std::mt19937_64& rng, std::vector<int>& choice) const;

private:
    using Winners = std::array<int, kSlotCount>;

    // The winners of the two feeders of `slot`, whose own winner is drawn already. Inlined
    // into draw: it runs for every game of every drawn outcome.
    [[gnu::always_inline]] inline void drawFeeders(int slot, std::mt19937_64& rng,
                                                   Winners& winner) const;
    // A team for `slot` by the number of outcomes leading to it, never `notTeam` (whose
    // own outcomes are counted elsewhere).
    int pick(int slot, std::mt19937_64& rng, int notTeam) const;

    const OutcomeTree& m_tree;
    std::array<std::vector<double>, kSlotCount> m_cumulative;
};

// Draws options.samples outcomes on `threads` threads, thread t adding up into tallies[t].
// The draw depends on the seed alone, not on the number of threads.
template <class Points>
void drawOutcomes(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer, unsigned threads,
                  const StandingsOptions& options, std::vector<Tally<Points>>& tallies);

}  // namespace pelmora::standings_engine
