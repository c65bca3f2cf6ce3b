#pragma once

#include <array>
#include <atomic>
#include <vector>

#include "core/scoring/outcome_scorer.h"
#include "core/scoring/outcome_tree.h"
#include "core/scoring/standings.h"
#include "core/scoring/standings_totals.h"

namespace pelmora::standings_engine {

// Looks at every outcome, depth first, one undecided game after the other in slot order;
// with whole totals the players who can no longer come first drop out on the way.
template <class Points>
class ExactWalk {
public:
    ExactWalk(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer)
        : m_tree(tree), m_scorer(scorer) {}

    // The top of the outcome tree cut into jobs: each job is the choices (candidate
    // indices) of the first `levels` undecided games.
    [[nodiscard]] std::vector<std::vector<int>> jobs(int levels) const;

    // Walks every outcome below one job's choices.
    void walkJob(const std::vector<int>& job, Tally<Points>& tally,
                 const std::atomic<bool>* cancel) const;

private:
    using Blocks = typename OutcomeScorer<Points>::Blocks;
    using Winners = std::array<int, kSlotCount>;

    void collectJobs(int d, int levels, Winners& winner, std::vector<int>& choice,
                     std::vector<std::vector<int>>& out) const;
    void walk(int d, Winners& winner, Tally<Points>& tally, Blocks blocks,
              const std::atomic<bool>* cancel) const;

    const OutcomeTree& m_tree;
    const OutcomeScorer<Points>& m_scorer;
};

// Walks every outcome on `threads` threads, thread t adding up into tallies[t].
template <class Points>
void walkEveryOutcome(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer,
                      unsigned threads, const StandingsOptions& options,
                      std::vector<Tally<Points>>& tallies);

}  // namespace pelmora::standings_engine
