/*
 * Treats the bracket as an array of slots: first-round slots below kFirstRoundSlots, pick slots
 * from there up to kChampionSlot, and each pick slot fed by two slots found from its index.
 * nextOpenGame climbs from a team's first-round slot to its first empty game, assumeWinner fills
 * that game, and teamsThatCanReach gathers by recursion through the feeders every team that could
 * still fill a slot.
 */
#include "core/bracket/assumed_winner.h"

#include <algorithm>
#include <optional>

#include "core/bracket/picks_table.h"

namespace pelmora {

namespace {

// The team's open game from first-round slot `first` up, if any.
std::optional<int> openGameFrom(const BracketSlots& results, int first) {
    const std::string& team = results[first];
    for (int slot = first; slot < kChampionSlot; slot = parentSlot(slot)) {
        const std::string& next = results[parentSlot(slot)];
        // An empty parent is the game the team plays next.
        if (next.empty()) {
            return parentSlot(slot);
        }
        // The parent holds another team, so this one lost there and is out.
        if (next != team) {
            return std::nullopt;
        }
    }
    // The team stands in kChampionSlot, so no game is left for it.
    return std::nullopt;
}

}  // namespace

Result<int, AssumeRefusal> nextOpenGame(const BracketSlots& results, std::string_view team) {
    const std::optional<std::string> key = teamMatchKey(team);
    bool known = false;
    if (key && !key->empty()) {
        for (int first = 0; first < kFirstRoundSlots; ++first) {
            // Every first-round slot with a matching key is tried in order, so a name that appears
            // twice gives the first of its open games.
            if (results[first].empty() || teamMatchKey(results[first]) != key) {
                continue;
            }
            known = true;
            if (const std::optional<int> slot = openGameFrom(results, first)) {
                return *slot;
            }
        }
    }
    // known tells a team that is present but out or finished apart from a name that no first-round
    // slot holds.
    return known ? AssumeRefusal::NoOpenGame : AssumeRefusal::UnknownTeam;
}

Result<int, AssumeRefusal> assumeWinner(BracketSlots& results, std::string_view team) {
    const Result<int, AssumeRefusal> slot = nextOpenGame(results, team);
    if (slot) {
        // Pick slot s is fed by slots 2*(s - kFirstRoundSlots) and the one after it; for s =
        // kFirstRoundSlots + 3 these are 6 and 7.
        const int feeder = 2 * (*slot - kFirstRoundSlots);
        const bool lower =
            !results[feeder].empty() && teamMatchKey(results[feeder]) == teamMatchKey(team);
        // The winner is copied from the feeder, so the slot takes the first round's spelling and
        // not that of the argument.
        results[*slot] = results[lower ? feeder : feeder + 1];
    }
    return slot;
}

std::vector<std::string> teamsThatCanReach(const BracketSlots& results, int slot) {
    if (slot < kFirstRoundSlots || slot >= kSlotCount) {
        return {};
    }
    if (!results[slot].empty()) {
        return {results[slot]};
    }
    std::vector<std::string> teams;
    for (int feeder = 2 * (slot - kFirstRoundSlots); feeder <= 2 * (slot - kFirstRoundSlots) + 1;
         ++feeder) {
        std::vector<std::string> below;
        if (feeder < kFirstRoundSlots) {
            if (!results[feeder].empty()) {
                below.push_back(results[feeder]);
            }
        } else {
            below = teamsThatCanReach(results, feeder);
        }
        for (std::string& team : below) {
            // The linear search drops a team already gathered and keeps first-round order.
            if (std::find(teams.begin(), teams.end(), team) == teams.end()) {
                teams.push_back(std::move(team));
            }
        }
    }
    return teams;
}

}  // namespace pelmora
