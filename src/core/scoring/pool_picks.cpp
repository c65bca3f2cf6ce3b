/*
 * Gives each picked team name a small id. TeamTable hashes the results' names into an
 * open-addressed table with linear probing. pickTeam adds ids for other names, but only in the
 * Final Four and champion slots. PoolPicks::add runs every pick slot of a player through pickTeam.
 */
#include "core/scoring/pool_picks.h"

#include "core/bracket/pick_rounds.h"

namespace pelmora {

namespace {

// FNV-1a: names are short, and a few multiplications find one among the results' names.
std::size_t hashOf(std::string_view name) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : name) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    }
    // The high bits are folded into the low ones because a bucket is chosen by the low bits alone.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

bool countsPickNames(int slot) {
    return slot == kChampionSlot ||
           (slot >= kFinalFourRound.firstSlot && slot <= kFinalFourRound.lastSlot());
}

// m_names starts with one empty name, so that id 0, kNoTeam, names nothing.
TeamTable::TeamTable(const BracketSlots& results) : m_names(1) {
    std::size_t buckets = 16;
    // The bucket count is a power of two, at least 16 and at least four times the number of names.
    // That keeps the table at most a quarter full, so a probe always reaches an empty bucket and
    // resultsTeam's loop ends.
    while (buckets < 4 * results.size()) {
        buckets *= 2;
    }
    m_buckets.assign(buckets, kNoTeam);
    for (const std::string& name : results) {
        // Empty names and repeats are skipped, so each results name gets exactly one id, from its
        // first occurrence.
        if (name.empty() || resultsTeam(name) != kNoTeam) {
            continue;
        }
        m_results.push_back(name);
        m_names.push_back(name);
        const auto id = static_cast<Id>(m_results.size());
        std::size_t at = hashOf(name) & (buckets - 1);
        while (m_buckets[at] != kNoTeam) {
            at = (at + 1) & (buckets - 1);
        }
        m_buckets[at] = id;
    }
}

TeamTable::Id TeamTable::resultsTeam(std::string_view name) const {
    if (name.empty()) {
        return kNoTeam;
    }
    const std::size_t mask = m_buckets.size() - 1;
    for (std::size_t at = hashOf(name) & mask;; at = (at + 1) & mask) {
        const Id id = m_buckets[at];
        if (id == kNoTeam || m_results[id - 1] == name) {
            return id;
        }
    }
}

TeamTable::Id TeamTable::pickTeam(int slot, std::string_view name, std::mutex* guard) {
    const Id known = resultsTeam(name);
    if (known != kNoTeam || name.empty() || !countsPickNames(slot)) {
        return known;
    }
    std::unique_lock<std::mutex> lock;
    if (guard != nullptr) {
        lock = std::unique_lock<std::mutex>(*guard);
    }
    // A new name takes the next id, size(), and its text is appended at that same index. A name
    // seen before returns its earlier id.
    const auto [it, added] = m_others.try_emplace(std::string(name), static_cast<Id>(size()));
    if (added) {
        m_names.emplace_back(name);
    }
    return it->second;
}

void PoolPicks::add(std::string name, const BracketSlots& picks) {
    PlayerPicks& player = players.emplace_back();
    player.name = std::move(name);
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        player.teams[s - kFirstRoundSlots] = teams.pickTeam(s, picks[s]);
    }
}

}  // namespace pelmora
