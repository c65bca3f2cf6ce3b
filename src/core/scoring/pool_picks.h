#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/bracket/bracket_slots.h"

namespace pelmora {

// The number of pick slots (64-126).
inline constexpr int kPickSlotCount = kSlotCount - kFirstRoundSlots;

// True for the pick slots whose picks are counted by team name (the Final Four, slots
// 120-123, and the champion, 126): there a name the results do not hold is kept too.
[[nodiscard]] bool countsPickNames(int slot);

// The team names of a pool's picks, each kept once and known by a number: 0 is no team
// (no pick, or a name that the results do not hold in a slot where it is not counted),
// then the names of the results bracket, then each other name picked in a slot whose picks
// are counted.
class TeamTable {
public:
    using Id = std::uint32_t;
    static constexpr Id kNoTeam = 0;

    TeamTable() : TeamTable(BracketSlots{}) {}
    explicit TeamTable(const BracketSlots& results);

    // The id of `name` when the results hold it, else kNoTeam. Reads only what the table
    // was made with, so any number of threads may call it, also while pickTeam adds names.
    [[nodiscard]] Id resultsTeam(std::string_view name) const;

    // The id a pick named `name` in pick slot `slot` is kept as: the results' team of that
    // name; else, where the slot's picks are counted, the name's own id, added when new
    // (under `guard` when given, so that several threads may take picks at once);
    // else kNoTeam.
    Id pickTeam(int slot, std::string_view name, std::mutex* guard = nullptr);

    // The name of `id`; "" for kNoTeam. Not while another thread adds names.
    [[nodiscard]] const std::string& name(Id id) const { return m_names[id]; }
    // The number of ids, kNoTeam among them.
    [[nodiscard]] std::size_t size() const { return m_names.size(); }

private:
    std::vector<std::string> m_results;  // the results' names, each once: id - 1
    std::vector<Id> m_buckets;           // the results' ids by the hash of their names
    std::vector<std::string> m_names;    // by id
    std::unordered_map<std::string, Id> m_others;
};

// One player's bracket as the standings take it: the name and the team of each pick.
struct PlayerPicks {
    std::string name;
    std::array<TeamTable::Id, kPickSlotCount> teams{};  // slot s at s - 64

    [[nodiscard]] TeamTable::Id team(int slot) const { return teams[slot - kFirstRoundSlots]; }
};

// The players of a pool, in the order given, and the table of the teams they picked,
// made from the pool's results bracket.
struct PoolPicks {
    TeamTable teams;
    std::vector<PlayerPicks> players;

    PoolPicks() = default;
    explicit PoolPicks(const BracketSlots& results) : teams(results) {}

    // Adds a player with picks by name (slots 64-126 are taken).
    void add(std::string name, const BracketSlots& picks);

    // The name of the player's pick in `slot`, as far as the table keeps it.
    [[nodiscard]] const std::string& pick(const PlayerPicks& player, int slot) const {
        return teams.name(player.team(slot));
    }
};

}  // namespace pelmora
