#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/scoring/score_rule.h"
#include "core/scoring/standings.h"

namespace pelmora::test {

// The standings as their definitions give them, the plain way: every outcome completed
// one by one, in the order the engine lists them (undecided slots ascending, the team of
// the lower feeder slot first), and every bracket scored against it by scoreBracket. For
// small pools only.
struct PlainStandings {
    std::uint64_t outcomes = 0;
    std::vector<int> scores;
    std::vector<int> highest;
    std::vector<int> lowest;
    std::vector<double> shares;
    std::vector<std::uint64_t> wins;
    std::vector<int> open;  // the undecided slots
    // Per (slot, team): the outcomes with that result, and per player those won and the
    // share of first place in them.
    std::map<std::pair<int, std::string>, std::uint64_t> resultOutcomes;
    std::map<std::pair<int, std::string>, std::vector<std::uint64_t>> resultWins;
    std::map<std::pair<int, std::string>, std::vector<double>> resultShares;
    std::vector<Scenario> scenarios;  // every outcome

    // The player's needs, as Standings defines them.
    [[nodiscard]] std::vector<GameResult> needs(std::size_t player) const {
        std::vector<GameResult> out;
        if (wins[player] == 0) {
            return out;
        }
        for (int slot : open) {
            int possible = 0;
            for (const auto& [key, count] : resultOutcomes) {
                possible += key.first == slot && count > 0 ? 1 : 0;
            }
            if (possible < 2) {
                continue;
            }
            for (const auto& [key, won] : resultWins) {
                if (key.first == slot && !key.second.empty() && won[player] == wins[player]) {
                    out.push_back({slot, key.second});
                }
            }
        }
        return out;
    }

    // The player's chance to win if `team` wins `slot`.
    [[nodiscard]] double chanceIf(std::size_t player, int slot, const std::string& team) const {
        const auto key = std::make_pair(slot, team);
        const auto outcomesWith = resultOutcomes.find(key);
        if (outcomesWith == resultOutcomes.end() || outcomesWith->second == 0) {
            return 0;
        }
        return resultShares.at(key)[player] / static_cast<double>(outcomesWith->second);
    }
};

namespace plain_detail {

// An empty first-round team winning a game is marked so that the slot reads as decided.
inline const std::string kEmptyWinner(1, '\0');

inline std::string teamName(const std::string& winner) {
    return winner == kEmptyWinner ? std::string() : winner;
}

inline void completeFrom(int slot, BracketSlots& results,
                         const std::vector<StandingsPlayer>& players, const PointValues& points,
                         PlainStandings& plain) {
    while (slot < kSlotCount && !results[slot].empty()) {
        ++slot;
    }
    if (slot == kSlotCount) {
        ++plain.outcomes;
        std::vector<int> finals;
        for (const StandingsPlayer& p : players) {
            finals.push_back(scoreBracket(p.picks, results, points).total);
        }
        const int top = finals.empty() ? 0 : *std::max_element(finals.begin(), finals.end());
        const auto ties = static_cast<double>(std::count(finals.begin(), finals.end(), top));
        Scenario scenario;
        for (int open : plain.open) {
            scenario.winners.push_back({open, teamName(results[open])});
        }
        for (std::size_t i = 0; i < finals.size(); ++i) {
            plain.highest[i] = std::max(plain.highest[i], finals[i]);
            plain.lowest[i] = std::min(plain.lowest[i], finals[i]);
        }
        for (int open : plain.open) {
            const auto key = std::make_pair(open, teamName(results[open]));
            ++plain.resultOutcomes[key];
            plain.resultWins[key].resize(players.size(), 0);
            plain.resultShares[key].resize(players.size(), 0.0);
        }
        for (std::size_t i = 0; i < finals.size(); ++i) {
            if (finals[i] != top) {
                continue;
            }
            plain.shares[i] += 1.0 / ties;
            ++plain.wins[i];
            scenario.first.push_back(players[i].name);
            for (int open : plain.open) {
                const auto key = std::make_pair(open, teamName(results[open]));
                ++plain.resultWins[key][i];
                plain.resultShares[key][i] += 1.0 / ties;
            }
        }
        plain.scenarios.push_back(std::move(scenario));
        return;
    }
    const int a = 2 * (slot - kFirstRoundSlots);
    const std::string teamA = results[a];
    const std::string teamB = results[a + 1];
    const int possibilities = teamA == teamB ? 1 : 2;
    for (int k = 0; k < possibilities; ++k) {
        const std::string& team = k == 0 ? teamA : teamB;
        results[slot] = team.empty() ? kEmptyWinner : team;
        completeFrom(slot + 1, results, players, points, plain);
    }
    results[slot].clear();
}

}  // namespace plain_detail

inline PlainStandings plainStandings(BracketSlots results,
                                     const std::vector<StandingsPlayer>& players,
                                     const PointValues& points) {
    PlainStandings plain;
    for (const StandingsPlayer& p : players) {
        plain.scores.push_back(scoreBracket(p.picks, results, points).total);
    }
    plain.highest.assign(players.size(), -100000);
    plain.lowest.assign(players.size(), 100000);
    plain.shares.assign(players.size(), 0);
    plain.wins.assign(players.size(), 0);
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        if (results[s].empty()) {
            plain.open.push_back(s);
        }
    }
    plain_detail::completeFrom(kFirstRoundSlots, results, players, points, plain);
    return plain;
}

// The games with two known teams: open slots whose feeders are decided and hold two
// different teams, the lower feeder's first.
inline std::vector<GameSwing> plainKnownGames(const BracketSlots& results) {
    std::vector<GameSwing> games;
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        const int a = 2 * (s - kFirstRoundSlots);
        if (results[s].empty() && !results[a].empty() && !results[a + 1].empty() &&
            results[a] != results[a + 1]) {
            games.push_back({s, {results[a], results[a + 1]}, 0});
        }
    }
    return games;
}

}  // namespace pelmora::test
