#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/scoring/standings.h"
#include "support/plain_standings.h"

namespace pelmora {
namespace {

const PointValues kDefaults{2, 5, 10, 15, 20, 30};

const std::string kMarlow = "Marlow A&M";
const std::string kDunmore = "Dunmore Tech";
const std::string kGlenmoor = "Glenmoor College";
const std::string kAshby = "Ashby State";

// The tournament down to its last three games: Marlow A&M (slot 120) against Dunmore Tech
// (121) in slot 124, Glenmoor College (122) against Ashby State (123) in slot 125, and
// the championship (126). Every earlier game went to the team of the lower feeder slot.
BracketSlots lastThreeGames() {
    BracketSlots r;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        r[s] = "T" + std::to_string(s);
    }
    r[0] = kMarlow;
    r[16] = kDunmore;
    r[32] = kGlenmoor;
    r[48] = kAshby;
    for (int s = kFirstRoundSlots; s < 124; ++s) {
        r[s] = r[2 * (s - kFirstRoundSlots)];
    }
    return r;
}

StandingsPlayer player(const std::string& name, std::initializer_list<int> rightSlots,
                       std::initializer_list<std::pair<int, std::string>> openPicks) {
    const BracketSlots results = lastThreeGames();
    StandingsPlayer p;
    p.name = name;
    for (int slot : rightSlots) {
        p.picks[slot] = results[slot];
    }
    for (const auto& [slot, team] : openPicks) {
        p.picks[slot] = team;
    }
    return p;
}

// Ana leads with 90, Ben follows with 80, Cy has 50 and Dee nothing. If Marlow A&M beats
// Dunmore Tech and then Glenmoor College, Ben (second) wins; if Dunmore Tech wins it all,
// the two leaders tie.
std::vector<StandingsPlayer> fourPlayers() {
    return {
        player("Ana", {112, 114, 116, 120, 121, 122, 123},
               {{124, kDunmore}, {125, kGlenmoor}, {126, kGlenmoor}}),
        player("Ben", {112, 114, 120, 121, 122, 123},
               {{124, kMarlow}, {125, kGlenmoor}, {126, kDunmore}}),
        player("Cy", {112, 114, 120, 121}, {{124, kMarlow}, {125, kGlenmoor}, {126, kAshby}}),
        player("Dee", {}, {}),
    };
}

TEST(StandingsGames, TheLastThreeGamesCheckedByHand) {
    const Standings s = computeStandings(lastThreeGames(), fourPlayers(), kDefaults);
    ASSERT_FALSE(s.error);
    ASSERT_EQ(s.outcomes, 8u);
    ASSERT_EQ(s.rows.size(), 4u);
    // Outcomes (124, 125, 126) and who is first:
    //   M G M Ben; M G G Ana; M A M Ben; M A A Ben and Cy;
    //   D G D Ana and Ben; D G G Ana; D A D Ana and Ben; D A A Ana.
    const std::uint64_t won[] = {5, 5, 1, 0};
    const double chance[] = {0.5, 0.4375, 0.0625, 0};
    for (std::size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(s.rows[p].winningOutcomes, won[p]) << s.rows[p].name;
        EXPECT_EQ(s.rows[p].chance, chance[p]) << s.rows[p].name;
    }
    // Only Cy's one outcome has results in common with itself alone; the leaders win both
    // ways in every game.
    EXPECT_TRUE(s.rows[0].needs.empty());
    EXPECT_TRUE(s.rows[1].needs.empty());
    ASSERT_EQ(s.rows[2].needs.size(), 3u);
    const std::pair<int, std::string> cyNeeds[] = {{124, kMarlow}, {125, kAshby}, {126, kAshby}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.rows[2].needs[i].slot, cyNeeds[i].first);
        EXPECT_EQ(s.rows[2].needs[i].team, cyNeeds[i].second);
    }
    EXPECT_TRUE(s.rows[3].needs.empty());

    // Rooting: the two semi-finals have two known teams, the championship does not.
    struct Want {
        double ifA124, ifB124, ifA125, ifB125;
    };
    const Want want[] = {
        {0.25, 0.75, 0.625, 0.375},
        {0.625, 0.25, 0.375, 0.5},
        {0.125, 0, 0, 0.125},
        {0, 0, 0, 0},
    };
    for (std::size_t p = 0; p < 4; ++p) {
        const std::vector<Rooting>& rooting = s.rows[p].rooting;
        SCOPED_TRACE(s.rows[p].name);
        ASSERT_EQ(rooting.size(), 2u);
        EXPECT_EQ(rooting[0].slot, 124);
        EXPECT_EQ(rooting[0].teams, (std::array<std::string, 2>{kMarlow, kDunmore}));
        EXPECT_EQ(rooting[0].chanceIf, (std::array<double, 2>{want[p].ifA124, want[p].ifB124}));
        EXPECT_EQ(rooting[1].slot, 125);
        EXPECT_EQ(rooting[1].teams, (std::array<std::string, 2>{kGlenmoor, kAshby}));
        EXPECT_EQ(rooting[1].chanceIf, (std::array<double, 2>{want[p].ifA125, want[p].ifB125}));
    }
    EXPECT_EQ(rootFor(s.rows[0].rooting[0]), 1);  // Ana roots for Dunmore Tech
    EXPECT_EQ(rootFor(s.rows[1].rooting[0]), 0);  // Ben for Marlow A&M

    // Swing: 124 moves half of (0.5 + 0.375 + 0.125), 125 half of (0.25 + 0.125 + 0.125).
    ASSERT_TRUE(s.mostImportantGame);
    EXPECT_EQ(s.mostImportantGame->slot, 124);
    EXPECT_EQ(s.mostImportantGame->teams, (std::array<std::string, 2>{kMarlow, kDunmore}));
    EXPECT_EQ(s.mostImportantGame->swing, 0.5);
    ASSERT_EQ(s.gamesBySwing.size(), 2u);
    EXPECT_EQ(s.gamesBySwing[1].slot, 125);
    EXPECT_EQ(s.gamesBySwing[1].swing, 0.25);

    // Every outcome, the lower feeder's team first in each game.
    const char* const m = kMarlow.c_str();
    const char* const d = kDunmore.c_str();
    const char* const g = kGlenmoor.c_str();
    const char* const a = kAshby.c_str();
    struct Listed {
        const char* winners[3];
        std::vector<std::string> first;
    };
    const Listed listed[] = {
        {{m, g, m}, {"Ben"}},        {{m, g, g}, {"Ana"}},        {{m, a, m}, {"Ben"}},
        {{m, a, a}, {"Ben", "Cy"}},  {{d, g, d}, {"Ana", "Ben"}}, {{d, g, g}, {"Ana"}},
        {{d, a, d}, {"Ana", "Ben"}}, {{d, a, a}, {"Ana"}},
    };
    ASSERT_EQ(s.scenarios.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE("outcome " + std::to_string(i));
        ASSERT_EQ(s.scenarios[i].winners.size(), 3u);
        for (int g2 = 0; g2 < 3; ++g2) {
            EXPECT_EQ(s.scenarios[i].winners[g2].slot, 124 + g2);
            EXPECT_EQ(s.scenarios[i].winners[g2].team, listed[i].winners[g2]);
        }
        EXPECT_EQ(s.scenarios[i].first, listed[i].first);
    }
}

TEST(StandingsGames, NoOpenGameIsOneScenarioAndNoGameToRootFor) {
    BracketSlots results = lastThreeGames();
    results[124] = kDunmore;
    results[125] = kGlenmoor;
    results[126] = kGlenmoor;
    const Standings s = computeStandings(results, fourPlayers(), kDefaults);
    ASSERT_FALSE(s.error);
    EXPECT_FALSE(s.mostImportantGame);
    EXPECT_TRUE(s.gamesBySwing.empty());
    ASSERT_EQ(s.scenarios.size(), 1u);
    EXPECT_TRUE(s.scenarios[0].winners.empty());
    EXPECT_EQ(s.scenarios[0].first, std::vector<std::string>{"Ana"});
    EXPECT_EQ(s.rows[0].winningOutcomes, 1u);
    EXPECT_TRUE(s.rows[0].needs.empty());
    EXPECT_TRUE(s.rows[0].rooting.empty());
}

// Small random pools: a few open games late in the tournament, now and then a decided
// game that does not follow from its feeders, an empty first-round slot, or picks of
// teams that are out; points whole, fractional or negative.
struct RandomPool {
    BracketSlots results;
    std::vector<StandingsPlayer> players;
    PointValues points{};
};

RandomPool randomPool(unsigned seed) {
    std::mt19937 rng(seed);
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    RandomPool pool;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        pool.results[s] = "T" + std::to_string(s);
    }
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        pool.results[s] = pool.results[2 * (s - kFirstRoundSlots) + roll(2)];
    }
    std::vector<int> slots;
    for (int s = 100; s < kSlotCount; ++s) {
        slots.push_back(s);
    }
    std::shuffle(slots.begin(), slots.end(), rng);
    const int open = 1 + roll(9);
    for (int i = 0; i < open; ++i) {
        pool.results[slots[i]].clear();
    }
    if (roll(4) == 0) {
        pool.results[96 + roll(16)] = "T" + std::to_string(roll(64));
    }
    if (roll(5) == 0) {
        pool.results[roll(64)].clear();
    }
    const int players = 1 + roll(7);
    for (int p = 0; p < players; ++p) {
        StandingsPlayer player;
        player.name = "P" + std::to_string(p);
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            const int a = 2 * (s - kFirstRoundSlots);
            player.picks[s] = roll(8) == 0 ? "T" + std::to_string(roll(64))
                                           : (a < kFirstRoundSlots ? pool.results[a + roll(2)]
                                                                   : player.picks[a + roll(2)]);
        }
        // Now and then the same bracket as the one before, for ties.
        if (p > 0 && roll(3) == 0) {
            player.picks = pool.players.back().picks;
        }
        pool.players.push_back(player);
    }
    const double choices[] = {0, 1, 2, 3, 5, 10, 0.5, 1.5, 2.5, -1, -2.5};
    const bool fractional = roll(3) == 0;
    for (double& value : pool.points) {
        value = choices[roll(fractional ? 11 : 6)];
    }
    return pool;
}

void expectSameNeeds(const std::vector<GameResult>& got, const std::vector<GameResult>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].slot, want[i].slot);
        EXPECT_EQ(got[i].team, want[i].team);
    }
}

TEST(StandingsGames, AgreeWithEveryOutcomeScoredOneByOne) {
    for (unsigned seed = 0; seed < 80; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RandomPool pool = randomPool(seed);
        const test::PlainStandings plain =
            test::plainStandings(pool.results, pool.players, pool.points);
        const std::vector<GameSwing> known = test::plainKnownGames(pool.results);
        const Standings s = computeStandings(pool.results, pool.players, pool.points);
        ASSERT_FALSE(s.error);
        ASSERT_EQ(s.outcomes, plain.outcomes);
        for (std::size_t p = 0; p < pool.players.size(); ++p) {
            const StandingsRow& row = s.rows[p];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(row.winningOutcomes, plain.wins[p]);
            expectSameNeeds(row.needs, plain.needs(p));
            ASSERT_EQ(row.rooting.size(), known.size());
            for (std::size_t g = 0; g < known.size(); ++g) {
                EXPECT_EQ(row.rooting[g].slot, known[g].slot);
                EXPECT_EQ(row.rooting[g].teams, known[g].teams);
                for (int i = 0; i < 2; ++i) {
                    EXPECT_NEAR(row.rooting[g].chanceIf[i],
                                plain.chanceIf(p, known[g].slot, known[g].teams[i]), 1e-12);
                }
            }
        }
        // The most important game has the largest swing; a game of a lower slot has a
        // smaller one (swings within rounding of each other are not told apart here).
        std::map<int, double> swings;
        double best = 0;
        for (const GameSwing& game : known) {
            double swing = 0;
            for (std::size_t p = 0; p < pool.players.size(); ++p) {
                swing += std::abs(plain.chanceIf(p, game.slot, game.teams[0]) -
                                  plain.chanceIf(p, game.slot, game.teams[1]));
            }
            swings[game.slot] = swing / 2;
            best = std::max(best, swing / 2);
        }
        ASSERT_EQ(s.mostImportantGame.has_value(), !known.empty());
        if (s.mostImportantGame) {
            EXPECT_NEAR(s.mostImportantGame->swing, best, 1e-9);
            EXPECT_NEAR(swings[s.mostImportantGame->slot], best, 1e-9);
            for (const auto& [slot, swing] : swings) {
                if (slot < s.mostImportantGame->slot) {
                    EXPECT_LT(swing, best + 1e-9) << "slot " << slot;
                }
            }
        }
        if (plain.outcomes <= kScenarioLimit) {
            ASSERT_EQ(s.scenarios.size(), plain.scenarios.size());
            for (std::size_t i = 0; i < plain.scenarios.size(); ++i) {
                expectSameNeeds(s.scenarios[i].winners, plain.scenarios[i].winners);
                EXPECT_EQ(s.scenarios[i].first, plain.scenarios[i].first) << "outcome " << i;
            }
        } else {
            EXPECT_TRUE(s.scenarios.empty());
        }
    }
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(StandingsGames, TheSameToTheLastBitOnAnyNumberOfThreadsAndRuns) {
    // Exact, and drawn (the even seeds, beyond 8 outcomes).
    for (unsigned seed = 100; seed < 110; ++seed) {
        const RandomPool pool = randomPool(seed);
        std::vector<Standings> runs;
        for (unsigned threads : {1u, 2u, 4u, 4u}) {
            StandingsOptions options;
            options.threads = threads;
            if (seed % 2 == 0) {
                options.exactLimit = 8;
                options.samples = 20'000;
            }
            runs.push_back(computeStandings(pool.results, pool.players, pool.points, options));
        }
        for (const Standings& run : runs) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            const Standings& one = runs.front();
            ASSERT_EQ(run.rows.size(), one.rows.size());
            for (std::size_t p = 0; p < run.rows.size(); ++p) {
                EXPECT_EQ(run.rows[p].winningOutcomes, one.rows[p].winningOutcomes);
                expectSameNeeds(run.rows[p].needs, one.rows[p].needs);
                ASSERT_EQ(run.rows[p].rooting.size(), one.rows[p].rooting.size());
                for (std::size_t g = 0; g < run.rows[p].rooting.size(); ++g) {
                    for (int i = 0; i < 2; ++i) {
                        EXPECT_TRUE(sameBits(run.rows[p].rooting[g].chanceIf[i],
                                             one.rows[p].rooting[g].chanceIf[i]));
                    }
                }
            }
            ASSERT_EQ(run.mostImportantGame.has_value(), one.mostImportantGame.has_value());
            if (run.mostImportantGame) {
                EXPECT_EQ(run.mostImportantGame->slot, one.mostImportantGame->slot);
                EXPECT_TRUE(sameBits(run.mostImportantGame->swing, one.mostImportantGame->swing));
            }
            ASSERT_EQ(run.scenarios.size(), one.scenarios.size());
            for (std::size_t i = 0; i < run.scenarios.size(); ++i) {
                EXPECT_EQ(run.scenarios[i].first, one.scenarios[i].first);
            }
        }
    }
}

TEST(StandingsGames, WhenSimulatedTheRootingChancesAreThoseOfTheDrawnOutcomes) {
    const BracketSlots results = lastThreeGames();
    StandingsOptions options;
    options.exactLimit = 4;  // the eight outcomes are drawn
    options.samples = 40'000;
    const Standings drawn = computeStandings(results, fourPlayers(), kDefaults, options);
    const Standings exact = computeStandings(results, fourPlayers(), kDefaults);
    ASSERT_FALSE(drawn.exact);
    std::uint64_t won = 0;
    for (std::size_t p = 0; p < drawn.rows.size(); ++p) {
        const StandingsRow& row = drawn.rows[p];
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.needs.empty());
        won += row.winningOutcomes;
        // A fifth of the drawn outcomes are those Cy wins in a tie: within a few errors.
        EXPECT_NEAR(static_cast<double>(row.winningOutcomes) / 40'000.0,
                    static_cast<double>(exact.rows[p].winningOutcomes) / 8.0, 0.02);
        for (std::size_t g = 0; g < row.rooting.size(); ++g) {
            for (int i = 0; i < 2; ++i) {
                EXPECT_NEAR(row.rooting[g].chanceIf[i], exact.rows[p].rooting[g].chanceIf[i], 0.02);
            }
        }
    }
    // Every drawn outcome has a first place: ties count for each player in them.
    EXPECT_GE(won, 40'000u);
    EXPECT_TRUE(drawn.scenarios.empty());
    ASSERT_TRUE(drawn.mostImportantGame);
    EXPECT_EQ(drawn.mostImportantGame->slot, 124);
}

}  // namespace
}  // namespace pelmora
