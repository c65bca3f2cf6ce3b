#pragma once

#include <array>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/scoring/outcome_tree.h"
#include "core/scoring/pool_picks.h"
#include "core/scoring/round_steps.h"
#include "core/scoring/standings.h"

namespace pelmora::standings_engine {

// A player's picks as team ids of the outcome tree, slot by slot: the id of the team when
// it can stand in that slot at all, else -1 (such a pick is never correct).
using PickIds = std::array<int, kSlotCount>;

// The points a correct pick in each slot earns, as the engine adds them: a whole number,
// or a whole number and a half where the half takes the total up to the even neighbour
// (RoundStep); any value when the points have no steps.
using SlotPoints = std::array<double, kSlotCount>;

[[nodiscard]] std::vector<PickIds> pickIds(const OutcomeTree& tree, const PoolPicks& pool);

// The lowest and the highest final score of one player over all outcomes.
struct ScoreRange {
    int lowest = 0;
    int highest = 0;
};

// Finds the score ranges of players with the steps of the points, every pick slot added
// from 0 in slot order as scoreBracket adds them. Reused from player to player.
class ScoreReach {
public:
    ScoreReach(const OutcomeTree& tree, const RoundSteps& steps);

    [[nodiscard]] ScoreRange of(const PickIds& picks);

    // The lowest and highest sum of `m_linear` over the outcomes of a subtree that end
    // in one state; `reached` false when none does.
    struct Cell {
        int lowest;
        int highest;
        bool reached;
    };

private:
    void fillSlot(int slot, const PickIds& picks);
    void fillChampion(const PickIds& picks);
    void joinInto(const Cell* x, int xStates, const Cell* y, int yStates, Cell* out) const;
    void addPick(int slot, Cell* cells) const;
    [[nodiscard]] int rounding(int state) const;
    Cell* cells(int slot, int position);
    Cell* anyTeam(int slot);
    [[nodiscard]] int statesOf(int slot) const;

    const OutcomeTree& m_tree;
    RoundSteps m_steps;
    // A state holds what decides the rounding of a subtree's correct picks: for a round
    // whose step has a half after a round of an odd whole number, whether any is right;
    // for a round of an odd whole number that a round with a half follows, whether an
    // odd number are. Each such round has a
    // bit, earlier rounds lower bits, so that the states of a subtree of round r are
    // those below 1 << m_bitsUpTo[r].
    std::array<int, 6> m_bit{};
    std::array<int, 6> m_bitsUpTo{};
    int m_halfBits = 0;
    int m_states = 1;
    // What a right pick of each round adds whatever the state; the state's own part is
    // rounding(state).
    std::array<int, 6> m_linear{};
    std::vector<Cell> m_cells;  // per slot and candidate, m_states each
    std::vector<Cell> m_any;    // per slot, m_states each
};

}  // namespace pelmora::standings_engine
