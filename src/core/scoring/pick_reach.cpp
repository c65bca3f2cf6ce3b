#include "core/scoring/pick_reach.h"

#include <algorithm>

namespace pelmora::standings_engine {

namespace {

// The best gains of one player, slot by slot, for each team that can stand in the slot.
class GainReach {
public:
    GainReach(const OutcomeTree& tree, const PickIds& picks, const SlotPoints& slotPoints,
              Reach reach, std::vector<double>& scratch)
        : m_tree(tree),
          m_picks(picks),
          m_slotPoints(slotPoints),
          m_highest(reach == Reach::Highest),
          m_scratch(scratch) {
        m_scratch.resize(tree.offset[kSlotCount]);
    }

    double overAllSlots() {
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            fillSlot(s);
        }
        return m_bestAny[kChampionSlot];
    }

private:
    double better(double x, double y) const { return m_highest ? std::max(x, y) : std::min(x, y); }
    double* best(int slot) { return m_scratch.data() + m_tree.offset[slot]; }
    double bestAny(int slot) const { return slot < kFirstRoundSlots ? 0 : m_bestAny[slot]; }
    double bestWith(int slot, int position) {
        return slot < kFirstRoundSlots || position < 0 ? 0 : best(slot)[position];
    }

    // The best the subtree of undecided slot `slot` gives with `team` standing in it.
    double bestWithTeam(int slot, int team) {
        const int a = lowerFeederSlot(slot);
        const int b = a + 1;
        const int inA = m_tree.positionOf(a, team);
        const int inB = m_tree.positionOf(b, team);
        const double fromA = bestWith(a, inA);
        const double fromB = bestWith(b, inB);
        double value = 0;
        if (inA >= 0 && inB >= 0) {
            value = better(fromA + bestAny(b), fromB + bestAny(a));
        } else if (inA >= 0) {
            value = fromA + bestAny(b);
        } else {
            value = fromB + bestAny(a);
        }
        if (team != m_tree.emptyTeam && m_picks[slot] == team) {
            value += m_slotPoints[slot];
        }
        return value;
    }

    void fillSlot(int slot) {
        double* here = best(slot);
        const std::vector<int>& candidates = m_tree.candidates[slot];
        if (m_tree.fixed[slot] >= 0) {
            const int a = lowerFeederSlot(slot);
            here[0] = bestAny(a) + bestAny(a + 1);
        } else {
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                here[c] = bestWithTeam(slot, candidates[c]);
            }
        }
        double any = here[0];
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            any = better(any, here[c]);
        }
        m_bestAny[slot] = any;
    }

    const OutcomeTree& m_tree;
    const PickIds& m_picks;
    const SlotPoints& m_slotPoints;
    bool m_highest;
    std::vector<double>& m_scratch;
    std::array<double, kSlotCount> m_bestAny{};
};

}  // namespace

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

double reachableGain(const OutcomeTree& tree, const PickIds& picks, const SlotPoints& slotPoints,
                     Reach reach, std::vector<double>& scratch) {
    return GainReach(tree, picks, slotPoints, reach, scratch).overAllSlots();
}

}  // namespace pelmora::standings_engine
