// Bytes as a small pool: which team won each decided game, which games are open (a few,
// late in the tournament, now and then one that does not follow from its feeders or an
// empty first-round slot), the points (negative and fractional ones among them) and a few
// players' picks. Every figure of the standings is checked against every outcome scored
// one by one with scoreBracket.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/scoring/standings.h"
#include "support/plain_standings.h"

namespace {

using namespace pelmora;

// The input read byte by byte; zeros once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    int next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Brute force scores every outcome for every player: keep the pools small.
constexpr std::uint64_t kMostOutcomes = 1024;

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

void checkSameResults(const std::vector<GameResult>& got, const std::vector<GameResult>& want) {
    check(got.size() == want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        check(got[i].slot == want[i].slot && got[i].team == want[i].team);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const int flags = bytes.next();
    const int playerCount = 1 + bytes.next() % 6;

    BracketSlots results;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        results[s] = "T" + std::to_string(s);
    }
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        results[s] = results[2 * (s - kFirstRoundSlots) + (bytes.next() & 1)];
    }
    const int open = bytes.next() % 12;
    for (int i = 0; i < open; ++i) {
        results[96 + bytes.next() % 31].clear();
    }
    if ((flags & 1) != 0) {
        results[96 + bytes.next() % 16] = "T" + std::to_string(bytes.next() % 64);
    }
    if ((flags & 2) != 0) {
        results[bytes.next() % 64].clear();
    }
    if (countOutcomes(results) > kMostOutcomes) {
        return 0;
    }

    PointValues points{};
    const double step = (flags & 4) != 0 ? 0.25 : 1.0;
    for (double& value : points) {
        value = static_cast<double>(static_cast<std::int8_t>(bytes.next())) * step;
    }

    std::vector<StandingsPlayer> players(static_cast<std::size_t>(playerCount));
    for (std::size_t p = 0; p < players.size(); ++p) {
        StandingsPlayer& player = players[p];
        player.name = "P" + std::to_string(p);
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            const int a = 2 * (s - kFirstRoundSlots);
            const int choice = bytes.next();
            const BracketSlots& below = a < kFirstRoundSlots ? results : player.picks;
            if (choice < 200) {
                player.picks[s] = below[a + (choice & 1)];
            } else if (choice < 250) {
                player.picks[s] = "T" + std::to_string(choice % 64);
            }
        }
    }

    StandingsOptions options;
    options.threads = 1 + static_cast<unsigned>(flags >> 4) % 3;
    const Standings s = computeStandings(results, players, points, options);
    if (s.error) {
        check(s.error == std::errc::value_too_large);
        return 0;
    }
    const test::PlainStandings plain = test::plainStandings(results, players, points);
    const std::vector<GameSwing> known = test::plainKnownGames(results);
    check(s.exact && s.outcomes == plain.outcomes && s.rows.size() == players.size());
    for (std::size_t p = 0; p < players.size(); ++p) {
        const StandingsRow& row = s.rows[p];
        check(row.score == plain.scores[p]);
        check(row.maxPossible == plain.highest[p] && row.minPossible == plain.lowest[p]);
        check(near(row.winShare, plain.shares[p]));
        check(near(row.chance, plain.shares[p] / static_cast<double>(plain.outcomes)));
        check(row.eliminated == (plain.wins[p] == 0));
        check(row.winningOutcomes == plain.wins[p]);
        checkSameResults(row.needs, plain.needs(p));
        check(row.rooting.size() == known.size());
        for (std::size_t g = 0; g < known.size(); ++g) {
            check(row.rooting[g].slot == known[g].slot && row.rooting[g].teams == known[g].teams);
            for (int i = 0; i < 2; ++i) {
                check(near(row.rooting[g].chanceIf[i],
                           plain.chanceIf(p, known[g].slot, known[g].teams[i])));
            }
        }
    }
    // The most important game: the largest swing of them all, from the engine's chances.
    check(s.mostImportantGame.has_value() == !known.empty());
    for (const GameSwing& game : s.gamesBySwing) {
        double swing = 0;
        for (std::size_t p = 0; p < players.size(); ++p) {
            swing += std::fabs(plain.chanceIf(p, game.slot, game.teams[0]) -
                               plain.chanceIf(p, game.slot, game.teams[1]));
        }
        check(near(game.swing, swing / 2));
        check(game.swing <= s.mostImportantGame->swing);
    }
    if (plain.outcomes <= kScenarioLimit) {
        check(s.scenarios.size() == plain.scenarios.size());
        for (std::size_t i = 0; i < plain.scenarios.size(); ++i) {
            checkSameResults(s.scenarios[i].winners, plain.scenarios[i].winners);
            check(s.scenarios[i].first == plain.scenarios[i].first);
        }
    } else {
        check(s.scenarios.empty());
    }
    return 0;
}
