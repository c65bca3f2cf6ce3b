#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace pelmora::standings_engine {

// The outcomes looked at and the outcomes each player finished first in, per undecided
// game and team winning it: counted at the end of each outcome, along the outcome's path,
// so one walk gives what each game's result does to every player's chances. A game's
// result is a "result": the undecided game and the team that wins it, numbered as the
// scorer's gain vectors. Whole numbers only, so that what the threads count adds up to the
// same whichever thread looked at which outcome; the memory grows with the players and
// the results, never with the outcomes.
class GameWins {
public:
    GameWins() = default;

    // Counts for `players` players (padded) and `results` results.
    GameWins(std::size_t players, std::size_t results);

    [[nodiscard]] bool counts() const { return m_counts; }

    // One outcome looked at, whose results are `path` (one per undecided game).
    void countOutcome(const int* path, int depth) {
        for (int d = 0; d < depth; ++d) {
            ++m_outcomes[static_cast<std::size_t>(path[d])];
        }
    }

    // `player` finished first in that outcome, in a tie of `tie` players.
    void countWin(std::size_t player, std::uint64_t tie, const int* path, int depth);

    // Adds the counts of `other`, kept for as many players and results.
    void add(const GameWins& other);

    // The outcomes with result `result`.
    [[nodiscard]] std::uint64_t outcomes(std::size_t result) const { return m_outcomes[result]; }
    // The outcomes with result `result` that `player` finished first in.
    [[nodiscard]] std::uint64_t wins(std::size_t player, std::size_t result) const {
        return m_wins[player * m_results + result];
    }
    // The player's share of first place over the outcomes with result `result`, formed as
    // FirstPlaces::share forms it: the same to the last bit on every run.
    [[nodiscard]] double share(std::size_t player, std::size_t result) const;

private:
    bool m_counts = false;
    std::size_t m_results = 0;
    std::vector<std::uint64_t> m_outcomes;  // [result]
    std::vector<std::uint64_t> m_wins;      // [player * results + result]
    std::vector<std::uint64_t> m_units;     // the same in units of a share (ties up to 20)
    // Outcomes won in ties of more than 20 players, which are rare: by player, result and
    // the size of the tie.
    std::map<std::tuple<std::size_t, std::size_t, std::uint64_t>, std::uint64_t> m_larger;
};

}  // namespace pelmora::standings_engine
