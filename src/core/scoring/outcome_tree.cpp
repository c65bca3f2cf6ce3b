#include "core/scoring/outcome_tree.h"

#include <algorithm>
#include <unordered_map>

namespace pelmora::standings_engine {

namespace {

// Gives every team name of the results an id and marks the decided slots with theirs.
void fixDecidedSlots(const BracketSlots& results, OutcomeTree& tree) {
    std::unordered_map<std::string, int> ids;
    auto idOf = [&](const std::string& name) {
        const auto [it, added] = ids.emplace(name, static_cast<int>(tree.teams.size()));
        if (added) {
            tree.teams.push_back(name);
        }
        return it->second;
    };
    for (int s = 0; s < kSlotCount; ++s) {
        const bool open = s >= kFirstRoundSlots && results[s].empty();
        tree.fixed[s] = open ? -1 : idOf(results[s]);
    }
    if (const auto it = ids.find(""); it != ids.end()) {
        tree.emptyTeam = it->second;
    }
}

// The teams that can stand in either feeder slot, each once, in id order.
std::vector<int> teamsOfFeeders(const OutcomeTree& tree, int a, int b) {
    std::vector<int> teams = tree.candidates[a];
    teams.insert(teams.end(), tree.candidates[b].begin(), tree.candidates[b].end());
    std::sort(teams.begin(), teams.end());
    teams.erase(std::unique(teams.begin(), teams.end()), teams.end());
    return teams;
}

// The candidates of undecided slot `slot` and the outcomes leading to each.
void openUndecidedSlot(int slot, OutcomeTree& tree) {
    const int a = lowerFeederSlot(slot);
    const int b = a + 1;
    const std::uint64_t allA = tree.allWays[a];
    const std::uint64_t allB = tree.allWays[b];
    tree.undecided.push_back(slot);
    tree.candidates[slot] = teamsOfFeeders(tree, a, b);
    for (int team : tree.candidates[slot]) {
        const int inA = tree.positionOf(a, team);
        const int inB = tree.positionOf(b, team);
        const std::uint64_t waysA = inA >= 0 ? tree.ways[a][inA] : 0;
        const std::uint64_t waysB = inB >= 0 ? tree.ways[b][inB] : 0;
        // a's team with any of b's, or b's team with another of a's.
        tree.ways[slot].push_back(waysA * allB + waysB * (allA - waysA));
    }
}

// The candidates of `slot` and their outcomes, from those of its feeders.
void fillSlot(int slot, OutcomeTree& tree) {
    if (slot < kFirstRoundSlots) {
        tree.candidates[slot] = {tree.fixed[slot]};
        tree.ways[slot] = {1};
    } else if (tree.fixed[slot] >= 0) {
        const int a = lowerFeederSlot(slot);
        tree.candidates[slot] = {tree.fixed[slot]};
        tree.ways[slot] = {tree.allWays[a] * tree.allWays[a + 1]};
    } else {
        openUndecidedSlot(slot, tree);
    }
}

// Indexes the candidates of a filled slot and adds up its outcomes.
void indexSlot(int slot, OutcomeTree& tree) {
    const std::vector<int>& candidates = tree.candidates[slot];
    std::uint64_t all = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        tree.position[static_cast<std::size_t>(slot) * tree.teams.size() + candidates[c]] =
            static_cast<std::int16_t>(c);
        all += tree.ways[slot][c];
    }
    tree.allWays[slot] = all;
    tree.offset[slot + 1] = tree.offset[slot] + candidates.size();
}

}  // namespace

OutcomeTree buildOutcomeTree(const BracketSlots& results) {
    OutcomeTree tree;
    fixDecidedSlots(results, tree);
    tree.position.assign(kSlotCount * tree.teams.size(), -1);
    for (int s = 0; s < kSlotCount; ++s) {
        fillSlot(s, tree);
        indexSlot(s, tree);
    }
    return tree;
}

std::array<std::vector<std::uint64_t>, kSlotCount> outcomesWithEachTeam(const OutcomeTree& tree) {
    // outside[s][c]: the ways to settle every game outside the subtree of s, given that its
    // c-th candidate stands in s; from the champion's slot down.
    std::array<std::vector<std::uint64_t>, kSlotCount> outside;
    outside[kChampionSlot].assign(tree.candidates[kChampionSlot].size(), 1);
    for (int parent = kChampionSlot; parent >= kFirstRoundSlots; --parent) {
        const int a = lowerFeederSlot(parent);
        for (const int slot : {a, a + 1}) {
            const int sibling = slot == a ? a + 1 : a;
            const std::vector<int>& teams = tree.candidates[slot];
            outside[slot].assign(teams.size(), 0);
            for (std::size_t c = 0; c < teams.size(); ++c) {
                if (tree.fixed[parent] >= 0) {  // decided: the same whoever stands below
                    outside[slot][c] = tree.allWays[sibling] * outside[parent][0];
                    continue;
                }
                const std::uint64_t mine = outside[parent][tree.positionOf(parent, teams[c])];
                std::uint64_t sum = 0;
                const std::vector<int>& others = tree.candidates[sibling];
                for (std::size_t o = 0; o < others.size(); ++o) {
                    // Both the same team: one possibility; else either wins the parent.
                    const std::uint64_t theirs =
                        others[o] == teams[c] ? 0
                                              : outside[parent][tree.positionOf(parent, others[o])];
                    sum += tree.ways[sibling][o] * (mine + theirs);
                }
                outside[slot][c] = sum;
            }
        }
    }
    std::array<std::vector<std::uint64_t>, kSlotCount> with;
    for (int s = 0; s < kSlotCount; ++s) {
        with[s].resize(tree.candidates[s].size());
        for (std::size_t c = 0; c < with[s].size(); ++c) {
            with[s][c] = tree.ways[s][c] * outside[s][c];
        }
    }
    return with;
}

}  // namespace pelmora::standings_engine
