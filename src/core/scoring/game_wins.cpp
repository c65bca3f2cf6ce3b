#include "core/scoring/game_wins.h"

#include "core/scoring/first_places.h"

namespace pelmora::standings_engine {

GameWins::GameWins(std::size_t players, std::size_t results)
    : m_counts(true),
      m_results(results),
      m_outcomes(results, 0),
      m_wins(players * results, 0),
      m_units(players * results, 0) {}

void GameWins::countWin(std::size_t player, std::uint64_t tie, const int* path, int depth) {
    std::uint64_t* wins = m_wins.data() + player * m_results;
    if (tie <= kExactTie) {
        const std::uint64_t units = kShareUnit / tie;
        std::uint64_t* shares = m_units.data() + player * m_results;
        for (int d = 0; d < depth; ++d) {
            ++wins[path[d]];
            shares[path[d]] += units;
        }
        return;
    }
    for (int d = 0; d < depth; ++d) {
        ++wins[path[d]];
        ++m_larger[{player, static_cast<std::size_t>(path[d]), tie}];
    }
}

void GameWins::add(const GameWins& other) {
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        m_outcomes[i] += other.m_outcomes[i];
    }
    for (std::size_t i = 0; i < m_wins.size(); ++i) {
        m_wins[i] += other.m_wins[i];
        m_units[i] += other.m_units[i];
    }
    for (const auto& [key, count] : other.m_larger) {
        m_larger[key] += count;
    }
}

double GameWins::share(std::size_t player, std::size_t result) const {
    double sum = unitsAsShare(m_units[player * m_results + result]);
    // The larger ties from the smallest size up, as FirstPlaces adds them.
    for (auto it = m_larger.lower_bound({player, result, 0});
         it != m_larger.end() && std::get<0>(it->first) == player &&
         std::get<1>(it->first) == result;
         ++it) {
        sum += static_cast<double>(it->second) / static_cast<double>(std::get<2>(it->first));
    }
    return sum;
}

}  // namespace pelmora::standings_engine
