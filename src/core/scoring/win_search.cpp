/*
 * Searches depth first for an outcome of the undecided games in which one player ends first, alone
 * or tied, giving up when the budget of visited games runs out or `cancel` is set. search prepares
 * the thread's scratch totals and starts from the tree's fixed winners. visit picks each undecided
 * slot in order and steps the scorer's totals. fitsFirst prunes before each step, cutting the
 * branch or narrowing the blocks of players still worth updating. `run.winner` is the only state
 * shared down the recursion and is put back to -1 on the way out.
 */
#include "core/scoring/win_search.h"

#include <algorithm>

namespace pelmora::standings_engine {

template <class Points>
WinVerdict WinSearch<Points>::search(int player, std::uint64_t budget, Tally<Points>& scratch,
                                     const std::atomic<bool>* cancel) const {
    m_scorer.prepare(scratch);
    // Winners start as the tree's fixed ones; visit fills undecided slots and clears them again
    // when it backs out.
    Run run{player, budget, scratch, cancel, m_tree.fixed};
    if (visit(0, m_scorer.allBlocks(), run)) {
        return WinVerdict::CanWin;
    }
    // A stop from the budget or `cancel` gives NotFound, since the search was not finished; only a
    // finished search with no winning outcome gives CannotWin.
    return run.stopped ? WinVerdict::NotFound : WinVerdict::CannotWin;
}

// False when no outcome below can put the player first; else narrows `blocks` to those
// with a player who may still end above the player.
template <class Points>
bool WinSearch<Points>::fitsFirst(int d, Blocks& blocks, Run& run) const {
    // `high` is the most the player can still reach and `low` the least they surely end with. For
    // example, total 30 with most 20 and least 5 gives high 50 and low 35.
    const auto* totals = m_scorer.level(run.tally, d);
    const auto* most = m_scorer.most(d);
    const auto* least = m_scorer.least(d);
    const int k = run.player;
    const int high = totals[k] + most[k];
    const int low = totals[k] + least[k];
    // Each depth has its own row of `active`, one entry per block, so the narrowed list at depth d
    // outlives the calls below it and is not overwritten by them.
    int* out = run.tally.active.data() +
               static_cast<std::size_t>(d) * (static_cast<std::size_t>(m_scorer.padded()) / kBlock);
    int kept = 0;
    for (int b = 0; b < blocks.count; ++b) {
        const int first = blocks.first[b] * kBlock;
        int reach = Points::kNobody;
        int sure = Points::kNobody;
        for (int i = first; i < first + kBlock; ++i) {
            reach = std::max(reach, totals[i] + most[i]);
            sure = std::max(sure, totals[i] + least[i]);
        }
        // Someone in this block ends above 50 (with the numbers above) whatever happens, so the
        // player cannot be first on this branch.
        if (sure > high) {
            return false;
        }
        // A block is kept when one of its players may pass 35, or when it holds the player, whose
        // own total must keep being stepped; a block whose best reach is 34 is dropped.
        if (reach > low || (k >= first && k < first + kBlock)) {
            out[kept++] = blocks.first[b];
        }
    }
    blocks = {out, kept};
    return true;
}

template <class Points>
bool WinSearch<Points>::visit(int d, Blocks blocks, Run& run) const {
    // Each call costs one unit of the budget; the check comes first so a stop is flagged before
    // any more work.
    if (run.left == 0 || (run.cancel != nullptr && run.cancel->load(std::memory_order_relaxed))) {
        run.stopped = true;
        return false;
    }
    --run.left;
    if (!fitsFirst(d, blocks, run)) {
        return false;
    }
    // With every undecided game settled the totals are final, and fitsFirst has already ruled out
    // anyone surely above the player.
    if (d == m_scorer.depth()) {
        return true;  // no one can end above the player: every total is final
    }
    const int slot = m_tree.undecided[d];
    const int a = lowerFeederSlot(slot);
    int choices[2] = {m_tree.positionOf(slot, run.winner[a]),
                      m_tree.positionOf(slot, run.winner[a + 1])};
    // When both feeder slots hold the same winner there is only one pick to try.
    const int count = run.winner[a] == run.winner[a + 1] ? 1 : 2;
    // The pick that gives the player more points is tried first, so a winning outcome tends to be
    // found sooner.
    if (count == 2 && m_scorer.mostGain(d, choices[1], run.player) >
                          m_scorer.mostGain(d, choices[0], run.player)) {
        std::swap(choices[0], choices[1]);
    }
    for (int i = 0; i < count; ++i) {
        run.winner[slot] = m_tree.candidates[slot][choices[i]];
        m_scorer.step(d, choices[i], run.tally, blocks);
        if (visit(d + 1, blocks, run)) {
            return true;
        }
        if (run.stopped) {
            break;
        }
    }
    // Clears the slot so that later branches do not see a winner left over from this one.
    run.winner[slot] = -1;
    return false;
}

// Instantiated for the two 16-bit whole-point kinds, whose totals fitsFirst combines as int.
template class WinSearch<WholePoints>;
template class WinSearch<ParityPoints>;

}  // namespace pelmora::standings_engine
