#pragma once

#include <array>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/scoring/outcome_tree.h"
#include "core/scoring/pool_picks.h"
#include "core/scoring/standings.h"

namespace pelmora::standings_engine {

// A player's picks as team ids of the outcome tree, slot by slot: the id of the team when
// it can stand in that slot at all, else -1 (such a pick is never correct).
using PickIds = std::array<int, kSlotCount>;

// The points a correct pick in each slot earns.
using SlotPoints = std::array<double, kSlotCount>;

[[nodiscard]] std::vector<PickIds> pickIds(const OutcomeTree& tree, const PoolPicks& pool);

enum class Reach { Highest, Lowest };

// The highest (or lowest) sum of the points of correct picks in undecided slots that one
// player can reach, over all outcomes: for each slot and each team that can stand there,
// the best the slot's subtree can give with that team in it. `scratch` is reused from
// player to player.
[[nodiscard]] double reachableGain(const OutcomeTree& tree, const PickIds& picks,
                                   const SlotPoints& slotPoints, Reach reach,
                                   std::vector<double>& scratch);

}  // namespace pelmora::standings_engine
