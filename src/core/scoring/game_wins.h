#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "core/scoring/first_places.h"

namespace pelmora::standings_engine {

// The outcomes looked at and the outcomes each player finished first in, per undecided
// game and team winning it: one walk gives what each game's result does to every player's
// chances. A "result" is an undecided game and the team that wins it, numbered as the
// scorer's gain vectors. Whole numbers only, so that what the threads count adds up to the
// same whichever thread looked at which outcome; the memory grows with the players, the
// results and the undecided games, never with the outcomes.
//
// Drawn outcomes are counted along their path, one result per game. The walk of every
// outcome instead keeps what a subtree's outcomes added up to at the subtree's depth, for
// the players first in any of them, and settles it onto the result that leads into the
// subtree once the subtree is done: the players first somewhere below a game are few,
// so an outcome costs far less than a count per undecided game. The last few games,
// whose subtrees are small, are counted at once at the end of each outcome. A player gets room for
// the counts when first in an outcome: most players of a large pool never are.
class GameWins {
public:
    GameWins() = default;

    // Counts for `players` players (padded), `results` results and `depth` undecided
    // games; `settled` for the walk (settle), else along each outcome's path.
    GameWins(std::size_t players, std::size_t results, int depth, bool settled);

    [[nodiscard]] bool counts() const { return m_counts; }

    // One drawn outcome, whose results are `path` (one per undecided game). (The walk
    // looks at every outcome: how many have each result follows from the tree.)
    void countOutcome(const int* path) {
        if (m_settled) {
            return;
        }
        for (int d = 0; d < m_depth; ++d) {
            ++m_outcomes[static_cast<std::size_t>(path[d])];
        }
    }

    // `player` finished first in that outcome, in a tie of `tie` players.
    void countWin(std::size_t player, std::uint64_t tie, const int* path) {
        const int row = m_rowOf[player];
        if (!m_settled || row < 0 || tie > kExactTie) {
            countWinOtherwise(player, tie, path);
            return;
        }
        countSettled(row, kUnitsOfTie[tie], path);
    }

    // The walk: games from this depth on are counted at the end of each outcome, and
    // those before it settled.
    [[nodiscard]] int settledDepth() const { return m_pendingLevel; }

    // The walk: the subtree below result `result` of the d-th undecided game is done; for
    // d below settledDepth().
    void settle(int d, std::size_t result) {
        const auto below = static_cast<std::size_t>(d) + 1;
        std::vector<int>& rows = m_pendingRows[below];
        for (const int row : rows) {
            Won* counts = m_rows.data() + rowAt(row);
            Won& won = counts[m_results + below];
            counts[result].wins += won.wins;
            counts[result].units += won.units;
            if (d > 0) {
                Won& up = counts[m_results + below - 1];
                if (up.wins == 0) {
                    m_pendingRows[below - 1].push_back(row);
                }
                up.wins += won.wins;
                up.units += won.units;
            }
            won = {};
        }
        rows.clear();
    }

    // Adds the counts of `other`, kept for as many players and results.
    void add(const GameWins& other);

    // The drawn outcomes with result `result`.
    [[nodiscard]] std::uint64_t outcomes(std::size_t result) const { return m_outcomes[result]; }
    // The outcomes with result `result` that `player` finished first in.
    [[nodiscard]] std::uint64_t wins(std::size_t player, std::size_t result) const {
        const int row = m_rowOf[player];
        return row < 0 ? 0 : m_rows[rowAt(row) + result].wins;
    }
    // The player's share of first place over the outcomes with result `result`, formed as
    // FirstPlaces::share forms it: the same to the last bit on every run.
    [[nodiscard]] double share(std::size_t player, std::size_t result) const;

private:
    // A share of first place in a tie of t players in units of 1/kShareUnit, t up to
    // kExactTie.
    static constexpr std::array<std::uint64_t, kExactTie + 1> kUnitsOfTie = [] {
        std::array<std::uint64_t, kExactTie + 1> units{};
        for (std::uint64_t t = 1; t <= kExactTie; ++t) {
            units[t] = kShareUnit / t;
        }
        return units;
    }();

    void countWinOtherwise(std::size_t player, std::uint64_t tie, const int* path);

    // The walk, a win of `units` for the player of row `row`: the last games' results at
    // once, the rest pending.
    void countSettled(int row, std::uint64_t units, const int* path) {
        Won* counts = m_rows.data() + rowAt(row);
        for (int d = m_pendingLevel; d < m_depth; ++d) {
            Won& won = counts[path[d]];
            ++won.wins;
            won.units += units;
        }
        if (m_pendingLevel > 0) {
            Won& won = counts[m_results + static_cast<std::size_t>(m_pendingLevel)];
            if (won.wins == 0) {
                m_pendingRows[static_cast<std::size_t>(m_pendingLevel)].push_back(row);
            }
            ++won.wins;
            won.units += units;
        }
    }

    // Outcomes won, and the shares of those won in ties of up to kExactTie players in
    // units of 1/kShareUnit.
    struct Won {
        std::uint64_t wins = 0;
        std::uint64_t units = 0;
    };

    // Where a row begins: the counts of each result, then (the walk) what is pending at
    // each depth.
    [[nodiscard]] std::size_t rowAt(int row) const {
        return static_cast<std::size_t>(row) * m_rowLength;
    }
    // The row of `player`, made when new.
    int rowOf(std::size_t player);

    // Games counted at the end of an outcome by the walk, at most.
    static constexpr int kCountedAtOnce = 4;

    bool m_counts = false;
    bool m_settled = false;
    int m_depth = 0;
    int m_pendingLevel = 0;  // the walk: the depth whose subtrees are settled
    std::size_t m_results = 0;
    std::size_t m_rowLength = 0;
    std::vector<std::uint64_t> m_outcomes;  // [result], drawn
    std::vector<int> m_rowOf;               // per player; -1 until first in an outcome
    std::vector<std::size_t> m_playerOf;    // per row
    std::vector<Won> m_rows;
    // Outcomes won in ties of more than kExactTie players, which are rare: by player,
    // result and the size of the tie.
    std::map<std::tuple<std::size_t, std::size_t, std::uint64_t>, std::uint64_t> m_larger;
    // The walk: per depth (0 to depth) the rows with something pending there.
    std::vector<std::vector<int>> m_pendingRows;
};

}  // namespace pelmora::standings_engine
