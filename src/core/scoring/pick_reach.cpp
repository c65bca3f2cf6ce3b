#include "core/scoring/pick_reach.h"

#include <algorithm>

namespace pelmora::standings_engine {

std::vector<PickIds> pickIds(const OutcomeTree& tree, const PoolPicks& pool) {
    // The tree's team of each name in the table: every team of the tree has a name the
    // results hold, and no two the same; an empty pick is never a team.
    std::vector<int> treeTeam(pool.teams.size(), -1);
    for (std::size_t team = 0; team < tree.teams.size(); ++team) {
        const TeamTable::Id id = pool.teams.resultsTeam(tree.teams[team]);
        if (id != TeamTable::kNoTeam) {
            treeTeam[id] = static_cast<int>(team);
        }
    }
    std::vector<PickIds> picks(pool.players.size());
    for (std::size_t p = 0; p < pool.players.size(); ++p) {
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            const int team = treeTeam[pool.players[p].team(s)];
            // Only a team that can stand in the slot is ever a correct pick there.
            picks[p][s] = team >= 0 && tree.positionOf(s, team) >= 0 ? team : -1;
        }
    }
    return picks;
}

// A player's final score is the steps of the right picks applied from 0 in slot order,
// and slot order is round order. k right picks of a round whose step adds w with a half
// add k w + (k - 1) (w & 1) + c, where c is 1 when the total before the first of them
// plus w is odd: after it the total is even, and each further one adds w rounded up to
// even. That total's parity is the parity of what the rounds since the last round with
// a half and a right pick added, and those are whole rounds, each odd only when its step
// is odd and an odd number of its picks are right. So the final score is a sum over the
// rounds of k times a number (`m_linear`) plus a part that depends on the state alone
// (`rounding`), and the states of two subtrees join as the state of both: a round's
// "any right" bits by or, its "odd number right" bits by exclusive or.
ScoreReach::ScoreReach(const OutcomeTree& tree, const RoundSteps& steps)
    : m_tree(tree), m_steps(steps) {
    // Only odd whole rounds make the parity before a half 1. So a half before which none
    // comes always sees an even total (its rounding is in `m_linear`) and leaves it even,
    // and an odd whole round after which no half comes rounds nothing: neither needs a
    // bit. Points that are all whole, or all with a half, need none.
    int lastHalf = -1;
    int firstOdd = 6;
    for (int r = 5; r >= 0; --r) {
        if (steps[r].half && lastHalf < 0) {
            lastHalf = r;
        }
        if (!steps[r].half && (steps[r].whole & 1) != 0) {
            firstOdd = r;
        }
    }
    int bits = 0;
    for (int r = 0; r < 6; ++r) {
        const RoundStep step = steps[r];
        m_bit[r] = -1;
        if ((step.half && r > firstOdd) || (!step.half && (step.whole & 1) != 0 && r < lastHalf)) {
            m_bit[r] = bits++;
            if (step.half) {
                m_halfBits |= 1 << m_bit[r];
            }
        }
        m_bitsUpTo[r] = bits;
        m_linear[r] = step.whole + (step.half ? (step.whole & 1) : 0);
    }
    m_states = 1 << bits;
    m_cells.resize(tree.offset[kSlotCount] * static_cast<std::size_t>(m_states));
    m_any.resize(kSlotCount * static_cast<std::size_t>(m_states));
    // A first-round slot holds its team, with nothing right below it.
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        cells(s, 0)[0] = {0, 0, true};
        anyTeam(s)[0] = {0, 0, true};
    }
}

int ScoreReach::rounding(int state) const {
    int added = 0;
    int parity = 0;  // of what the whole rounds added since the last half
    for (int r = 0; r < 6; ++r) {
        const int bit = m_bit[r];
        if (bit < 0 || ((state >> bit) & 1) == 0) {
            continue;
        }
        const int whole = m_steps[r].whole;
        if (m_steps[r].half) {
            added += ((whole + parity) & 1) - (whole & 1);
            parity = 0;
        } else {
            parity ^= 1;
        }
    }
    return added;
}

ScoreReach::Cell* ScoreReach::cells(int slot, int position) {
    return m_cells.data() + (m_tree.offset[slot] + position) * static_cast<std::size_t>(m_states);
}

ScoreReach::Cell* ScoreReach::anyTeam(int slot) {
    return m_any.data() + static_cast<std::size_t>(slot) * m_states;
}

int ScoreReach::statesOf(int slot) const {
    return slot < kFirstRoundSlots ? 1 : 1 << m_bitsUpTo[roundOfSlot(slot)];
}

namespace {

void merge(ScoreReach::Cell& cell, int lowest, int highest) {
    if (!cell.reached) {
        cell = {lowest, highest, true};
    } else {
        cell.lowest = std::min(cell.lowest, lowest);
        cell.highest = std::max(cell.highest, highest);
    }
}

}  // namespace

void ScoreReach::joinInto(const Cell* x, int xStates, const Cell* y, int yStates, Cell* out) const {
    for (int i = 0; i < xStates; ++i) {
        if (!x[i].reached) {
            continue;
        }
        for (int j = 0; j < yStates; ++j) {
            if (!y[j].reached) {
                continue;
            }
            const int state = ((i | j) & m_halfBits) | ((i ^ j) & ~m_halfBits);
            merge(out[state], x[i].lowest + y[j].lowest, x[i].highest + y[j].highest);
        }
    }
}

// A right pick in `slot` for each state of its subtree.
void ScoreReach::addPick(int slot, Cell* here) const {
    const int round = roundOfSlot(slot);
    const int linear = m_linear[round];
    const int states = statesOf(slot);
    const int bit = m_bit[round];
    Cell moved[64];
    std::fill(moved, moved + states, Cell{0, 0, false});
    for (int i = 0; i < states; ++i) {
        if (!here[i].reached) {
            continue;
        }
        int state = i;
        if (bit >= 0) {
            state = m_steps[round].half ? i | (1 << bit) : i ^ (1 << bit);
        }
        merge(moved[state], here[i].lowest + linear, here[i].highest + linear);
    }
    std::copy(moved, moved + states, here);
}

void ScoreReach::fillSlot(int slot, const PickIds& picks) {
    const int states = statesOf(slot);
    const int a = lowerFeederSlot(slot);
    const int b = a + 1;
    const int below = statesOf(a);
    const std::vector<int>& candidates = m_tree.candidates[slot];
    Cell* any = anyTeam(slot);
    std::fill(any, any + states, Cell{0, 0, false});
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const int team = candidates[c];
        Cell* here = cells(slot, static_cast<int>(c));
        std::fill(here, here + states, Cell{0, 0, false});
        if (m_tree.fixed[slot] >= 0) {
            // A decided slot stays as it stands, whoever won its feeders.
            joinInto(anyTeam(a), below, anyTeam(b), below, here);
        } else {
            const int inA = m_tree.positionOf(a, team);
            const int inB = m_tree.positionOf(b, team);
            if (inA >= 0) {
                joinInto(cells(a, inA), below, anyTeam(b), below, here);
            }
            if (inB >= 0) {
                joinInto(cells(b, inB), below, anyTeam(a), below, here);
            }
        }
        if (team != m_tree.emptyTeam && picks[slot] == team) {
            addPick(slot, here);
        }
        for (int i = 0; i < states; ++i) {
            if (here[i].reached) {
                merge(any[i], here[i].lowest, here[i].highest);
            }
        }
    }
}

// The champion slot: no slot above it tells its teams apart, so every team but the
// picked one goes into one join per feeder (the joins are taken over the highest and the
// lowest, so a join of the merged cells is the merge of the joins).
void ScoreReach::fillChampion(const PickIds& picks) {
    const int slot = kChampionSlot;
    const int states = statesOf(slot);
    const int below = statesOf(lowerFeederSlot(slot));
    Cell* any = anyTeam(slot);
    std::fill(any, any + states, Cell{0, 0, false});
    Cell picked[64];
    std::fill(picked, picked + states, Cell{0, 0, false});
    const int picksTeam = picks[slot] == m_tree.emptyTeam ? -1 : picks[slot];
    for (const int feeder : {lowerFeederSlot(slot), lowerFeederSlot(slot) + 1}) {
        const int other = feeder ^ 1;
        const std::vector<int>& candidates = m_tree.candidates[feeder];
        Cell rest[64];
        std::fill(rest, rest + below, Cell{0, 0, false});
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const Cell* cell = cells(feeder, static_cast<int>(c));
            if (candidates[c] == picksTeam) {
                joinInto(cell, below, anyTeam(other), below, picked);
                continue;
            }
            for (int i = 0; i < below; ++i) {
                if (cell[i].reached) {
                    merge(rest[i], cell[i].lowest, cell[i].highest);
                }
            }
        }
        joinInto(rest, below, anyTeam(other), below, any);
    }
    addPick(slot, picked);
    for (int i = 0; i < states; ++i) {
        if (picked[i].reached) {
            merge(any[i], picked[i].lowest, picked[i].highest);
        }
    }
}

ScoreRange ScoreReach::of(const PickIds& picks) {
    for (int s = kFirstRoundSlots; s < kChampionSlot; ++s) {
        fillSlot(s, picks);
    }
    if (m_tree.fixed[kChampionSlot] >= 0) {
        fillSlot(kChampionSlot, picks);
    } else {
        fillChampion(picks);
    }
    const Cell* top = anyTeam(kChampionSlot);
    ScoreRange range;
    bool first = true;
    for (int state = 0; state < statesOf(kChampionSlot); ++state) {
        if (!top[state].reached) {
            continue;
        }
        const int lowest = top[state].lowest + rounding(state);
        const int highest = top[state].highest + rounding(state);
        range.lowest = first ? lowest : std::min(range.lowest, lowest);
        range.highest = first ? highest : std::max(range.highest, highest);
        first = false;
    }
    return range;
}

}  // namespace pelmora::standings_engine
