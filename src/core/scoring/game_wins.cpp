/*
 * Fills and reads GameWins. A player's row is made on their first win. Each win is added to that
 * row along the outcome's path or, in the walk, partly left pending for settle. Ties above
 * kExactTie also go into a map. add merges another tally by player, and share joins a row's exact
 * units with the larger ties.
 */
#include "core/scoring/game_wins.h"

#include <algorithm>

namespace pelmora::standings_engine {

// With depth 10 and settled, games 6 to 9 are counted at once and games 0 to 5 settled; each row
// then holds `results` counts plus 11 pending slots, one per depth 0 to 10.
GameWins::GameWins(std::size_t players, std::size_t results, int depth, bool settled)
    : m_counts(true),
      m_settled(settled),
      m_depth(depth),
      m_pendingLevel(settled ? std::max(0, depth - kCountedAtOnce) : 0),
      m_results(results),
      m_rowLength(results + (settled ? static_cast<std::size_t>(depth) + 1 : 0)),
      m_outcomes(results, 0),
      m_rowOf(players, -1) {
    if (settled) {
        const auto levels = static_cast<std::size_t>(depth) + 1;
        m_pendingRows.resize(levels);
    }
}

int GameWins::rowOf(std::size_t player) {
    int& row = m_rowOf[player];
    if (row < 0) {
        row = static_cast<int>(m_playerOf.size());
        m_playerOf.push_back(player);
        // Rows are handed out in order of first win, and m_playerOf maps each back to its player.
        // Growing m_rows can move it, so pointers into it are taken only after this call.
        m_rows.resize(m_rows.size() + m_rowLength);
    }
    return row;
}

// What countWin leaves: drawn outcomes, a player's first win, and ties of many.
void GameWins::countWinOtherwise(std::size_t player, std::uint64_t tie, const int* path) {
    // A tie of 3 gives 232792560 / 3 = 77597520 units. Larger ties give 0 units but still add a
    // win; their share comes from m_larger.
    const std::uint64_t units = tie <= kExactTie ? kUnitsOfTie[tie] : 0;
    if (tie > kExactTie) {  // along the whole path at once, in both ways of counting
        for (int d = 0; d < m_depth; ++d) {
            ++m_larger[{player, static_cast<std::size_t>(path[d]), tie}];
        }
    }
    // With no undecided games there are no results, so no row is made.
    if (m_depth == 0) {
        return;
    }
    const int row = rowOf(player);
    if (m_settled) {
        countSettled(row, units, path);
        return;
    }
    Won* counted = m_rows.data() + rowAt(row);
    for (int d = 0; d < m_depth; ++d) {
        Won& won = counted[path[d]];
        ++won.wins;
        won.units += units;
    }
}

void GameWins::add(const GameWins& other) {
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        m_outcomes[i] += other.m_outcomes[i];
    }
    for (std::size_t from = 0; from < other.m_playerOf.size(); ++from) {
        const int row = rowOf(other.m_playerOf[from]);  // first: it may make room
        const Won* theirs = other.m_rows.data() + other.rowAt(static_cast<int>(from));
        Won* mine = m_rows.data() + rowAt(row);
        // Only the per-result counts are added, not the pending part of a row.
        for (std::size_t r = 0; r < m_results; ++r) {
            mine[r].wins += theirs[r].wins;
            mine[r].units += theirs[r].units;
        }
    }
    for (const auto& [key, count] : other.m_larger) {
        m_larger[key] += count;
    }
}

double GameWins::share(std::size_t player, std::size_t result) const {
    const int row = m_rowOf[player];
    double sum = row < 0 ? 0.0 : unitsAsShare(m_rows[rowAt(row) + result].units);
    // The larger ties from the smallest size up, as FirstPlaces adds them.
    for (auto it = m_larger.lower_bound({player, result, 0});
         it != m_larger.end() && std::get<0>(it->first) == player &&
         std::get<1>(it->first) == result;
         ++it) {
        // A tie of 25 won twice adds 2 / 25 = 0.08.
        sum += static_cast<double>(it->second) / static_cast<double>(std::get<2>(it->first));
    }
    return sum;
}

}  // namespace pelmora::standings_engine
