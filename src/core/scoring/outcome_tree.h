#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bracket/bracket_slots.h"

namespace pelmora::standings_engine {

// The tournament as the results leave it: which team stands in each decided slot, which
// teams can stand in each undecided one, and how many outcomes lead to each.
struct OutcomeTree {
    std::vector<std::string> teams;       // team ids index this; "" may be one of them
    int emptyTeam = -1;                   // the id of "", when a result slot is empty
    std::array<int, kSlotCount> fixed{};  // a first-round or decided slot's team, else -1
    std::array<std::vector<int>, kSlotCount> candidates;  // teams that can stand in a slot
    std::vector<std::int16_t> position;  // [slot * teams + team]: index in candidates
    std::array<std::vector<std::uint64_t>, kSlotCount> ways;  // outcomes of the subtree
    std::array<std::uint64_t, kSlotCount> allWays{};          // their sum per slot
    std::vector<int> undecided;                               // the undecided slots, ascending
    // Where each slot's candidates begin in an array of all slots' candidates.
    std::array<std::size_t, kSlotCount + 1> offset{};

    [[nodiscard]] int positionOf(int slot, int team) const {
        return position[static_cast<std::size_t>(slot) * teams.size() + team];
    }
    // The number of outcomes of the whole tournament.
    [[nodiscard]] std::uint64_t outcomes() const { return allWays[kChampionSlot]; }
};

// The two slots whose winners meet in pick slot `slot`: the lower one; the other is one
// above it.
[[nodiscard]] constexpr int lowerFeederSlot(int slot) {
    return 2 * (slot - kFirstRoundSlots);
}

[[nodiscard]] OutcomeTree buildOutcomeTree(const BracketSlots& results);

// Per slot and per team that can stand in it (as `candidates`): the number of outcomes in
// which that team stands there. Exact while the outcomes fit in 64 bits.
[[nodiscard]] std::array<std::vector<std::uint64_t>, kSlotCount> outcomesWithEachTeam(
    const OutcomeTree& tree);

}  // namespace pelmora::standings_engine
