#pragma once

#include <atomic>
#include <cstdint>

#include "core/scoring/outcome_scorer.h"
#include "core/scoring/outcome_tree.h"
#include "core/scoring/standings_totals.h"

namespace pelmora::standings_engine {

enum class WinVerdict { CanWin, CannotWin, NotFound };

// Looks for an outcome in which one player finishes first, alone or tied: depth first
// over the undecided games in slot order, the player's own pick first, with the players'
// whole totals of a scorer that prunes. A branch is left where another player surely
// ends above the most the player can still reach; players who can no longer end above
// the least the player surely reaches are left out below it. Gives up after `budget`
// games looked at.
template <class Points>
class WinSearch {
public:
    WinSearch(const OutcomeTree& tree, const OutcomeScorer<Points>& scorer)
        : m_tree(tree), m_scorer(scorer) {}

    // `player` is the scorer's index of the player; `scratch` is the thread's own.
    [[nodiscard]] WinVerdict search(int player, std::uint64_t budget, Tally<Points>& scratch,
                                    const std::atomic<bool>* cancel) const;

private:
    using Blocks = typename OutcomeScorer<Points>::Blocks;
    using Winners = std::array<int, kSlotCount>;

    struct Run {
        int player;
        std::uint64_t left;
        Tally<Points>& tally;
        const std::atomic<bool>* cancel;
        Winners winner;
        bool stopped = false;
    };

    bool visit(int d, Blocks blocks, Run& run) const;
    bool fitsFirst(int d, Blocks& blocks, Run& run) const;

    const OutcomeTree& m_tree;
    const OutcomeScorer<Points>& m_scorer;
};

}  // namespace pelmora::standings_engine
