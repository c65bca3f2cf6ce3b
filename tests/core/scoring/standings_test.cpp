#include "core/scoring/standings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/plain_standings.h"

namespace pelmora {
namespace {

const PointValues kDefaults{2, 5, 10, 15, 20, 30};

// A results bracket with every game decided: teams "T0" to "T63" in the first round, and
// the team of the lower feeder slot winning every game (so slot 120 holds T0, 121 T16,
// 122 T32, 123 T48, 124 T0, 125 T32 and 126 T0).
BracketSlots decidedResults() {
    BracketSlots r;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        r[s] = "T" + std::to_string(s);
    }
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        r[s] = r[2 * (s - kFirstRoundSlots)];
    }
    return r;
}

// The same with the slots from `firstOpen` on left undecided.
BracketSlots resultsOpenFrom(int firstOpen) {
    BracketSlots r = decidedResults();
    for (int s = firstOpen; s < kSlotCount; ++s) {
        r[s].clear();
    }
    return r;
}

StandingsPlayer player(const std::string& name,
                       std::initializer_list<std::pair<int, std::string>> picks) {
    StandingsPlayer p;
    p.name = name;
    for (const auto& [slot, team] : picks) {
        p.picks[slot] = team;
    }
    return p;
}

// What the definitions give, computed the plain way.
using test::plainStandings;
using Plain = test::PlainStandings;

Standings compute(const BracketSlots& results, const std::vector<StandingsPlayer>& players,
                  const PointValues& points = kDefaults, StandingsOptions options = {}) {
    return computeStandings(results, players, points, options);
}

TEST(Standings, ThreeOpenGamesWithTiesAndAnEliminatedLeader) {
    // Open: the two semi-finals (124: T0 or T16; 125: T32 or T48) and the final.
    const BracketSlots results = resultsOpenFrom(124);
    const std::vector<StandingsPlayer> players{
        player("Alice", {{124, "T0"}, {125, "T32"}, {126, "T0"}}),
        player("Bob", {{124, "T16"}, {125, "T48"}, {126, "T48"}}),
        player("Carol", {{124, "T0"}, {125, "T32"}, {126, "T0"}}),
        // 15 points now, more than anyone, but every outcome gives someone at least 20.
        player("Dave", {{120, "T0"}, {124, "T99"}}),
    };
    const Standings s = compute(results, players);
    ASSERT_FALSE(s.error);
    EXPECT_EQ(s.outcomes, 8u);
    EXPECT_TRUE(s.exact);
    EXPECT_EQ(s.samples, 0u);
    ASSERT_EQ(s.rows.size(), 4u);
    // Alice and Carol share three outcomes; Bob wins three alone; when T16 wins 124 and
    // T32 125 all three tie at 20, whoever wins the final.
    const double third = 1.0 / 3;
    struct Want {
        std::string name;
        int score;
        int maxPossible;
        double share;
        bool eliminated;
    };
    const Want want[] = {
        {"Alice", 0, 70, 1.5 + 2 * third, false},
        {"Bob", 0, 70, 3 + 2 * third, false},
        {"Carol", 0, 70, 1.5 + 2 * third, false},
        {"Dave", 15, 15, 0, true},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const StandingsRow& row = s.rows[i];
        EXPECT_EQ(row.name, want[i].name);
        EXPECT_EQ(row.score, want[i].score) << row.name;
        EXPECT_EQ(row.maxPossible, want[i].maxPossible) << row.name;
        EXPECT_NEAR(row.winShare, want[i].share, 1e-12) << row.name;
        EXPECT_NEAR(row.chance, want[i].share / 8, 1e-12) << row.name;
        EXPECT_EQ(row.eliminated, want[i].eliminated) << row.name;
        EXPECT_EQ(row.standardError, 0) << row.name;
    }
    const std::vector<std::size_t> order = standingsOrder(s);
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 0, 2, 3}));
}

TEST(Standings, InconsistentPicksReachOnlyWhatOneOutcomeGives) {
    // The champion pick T48 cannot come with T32 in 125: 20 + 20 or 20 + 30 at best.
    const std::vector<StandingsPlayer> players{
        player("Mixed", {{124, "T16"}, {125, "T32"}, {126, "T48"}}),
        player("Other", {{124, "T0"}}),
    };
    const Standings s = compute(resultsOpenFrom(124), players);
    ASSERT_FALSE(s.error);
    EXPECT_EQ(s.rows[0].maxPossible, 50);
    EXPECT_EQ(s.rows[1].maxPossible, 20);
    const Plain plain = plainStandings(resultsOpenFrom(124), players, kDefaults);
    EXPECT_NEAR(s.rows[0].winShare, plain.shares[0], 1e-12);
    EXPECT_NEAR(s.rows[1].winShare, plain.shares[1], 1e-12);
}

TEST(Standings, AGameWhoseFeedersHoldTheSameTeamHasOnePossibility) {
    // 121 wrongly holds T0 too, so the open semi-final 124 can only go to T0.
    BracketSlots results = resultsOpenFrom(124);
    results[121] = "T0";
    EXPECT_EQ(countOutcomes(results), 4u);
    const std::vector<StandingsPlayer> players{
        player("Sure", {{124, "T0"}}),
        player("Never", {{124, "T16"}, {126, "T16"}}),
    };
    const Standings s = compute(results, players);
    ASSERT_FALSE(s.error);
    EXPECT_EQ(s.outcomes, 4u);
    EXPECT_EQ(s.rows[0].maxPossible, 20);
    EXPECT_EQ(s.rows[0].winShare, 4);
    EXPECT_EQ(s.rows[1].maxPossible, 0);
    EXPECT_TRUE(s.rows[1].eliminated);
    // A decided slot stays as it stands: Never's pick of T16 in 121 is wrong there.
}

TEST(Standings, FractionalPointsAreRoundedAfterEachAdditionAsScoreBracketDoes) {
    // With 0.5 for the semi-finals and the final, a total of 0 stays 0 however many of
    // those picks are right (0.5 rounds to the even 0), while a total of 1 becomes 2 at
    // the first one and stays there.
    const PointValues points{1, 5, 10, 15, 0.5, 0.5};
    const BracketSlots results = resultsOpenFrom(124);
    const std::vector<StandingsPlayer> players{
        player("Zero", {{124, "T0"}, {125, "T32"}, {126, "T0"}}),
        player("Still", {}),
        player("One", {{64, "T0"}, {124, "T0"}, {125, "T32"}, {126, "T0"}}),
        player("Two", {{64, "T0"}, {65, "T2"}}),
    };
    const Standings s = compute(results, players, points);
    ASSERT_FALSE(s.error);
    struct Want {
        int score;
        int maxPossible;
        double share;
    };
    // One has no right pick only when T16 or T48 wins it all (2 outcomes: 1 point, Two
    // wins alone); otherwise One and Two tie at 2.
    const Want want[] = {{0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {2, 2, 5}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.rows[i].score, want[i].score) << s.rows[i].name;
        EXPECT_EQ(s.rows[i].maxPossible, want[i].maxPossible) << s.rows[i].name;
        EXPECT_NEAR(s.rows[i].winShare, want[i].share, 1e-12) << s.rows[i].name;
    }
    // Without the two leaders, Zero and Still tie at 0 in all 8 outcomes.
    const Standings pair = compute(results, {players[0], players[1]}, points);
    EXPECT_EQ(pair.rows[0].winShare, 4);
    EXPECT_EQ(pair.rows[1].winShare, 4);
    EXPECT_EQ(pair.rows[0].maxPossible, 0);
}

TEST(Standings, NoOpenGameIsOneOutcome) {
    const BracketSlots results = decidedResults();
    const std::vector<StandingsPlayer> players{player("Champ", {{126, "T0"}}),
                                               player("Also", {{126, "T0"}}), player("Out", {})};
    const Standings s = compute(results, players);
    ASSERT_FALSE(s.error);
    EXPECT_EQ(s.outcomes, 1u);
    EXPECT_EQ(s.rows[0].winShare, 0.5);
    EXPECT_EQ(s.rows[0].maxPossible, 30);
    EXPECT_TRUE(s.rows[2].eliminated);
}

// A random pool: results decided up to a random slot with a few wrong or empty entries,
// players picking among the teams that can still stand in each slot, now and then a
// team that cannot, and random points, some of them fractional.
struct RandomPool {
    BracketSlots results;
    std::vector<StandingsPlayer> players;
    PointValues points{};
};

RandomPool randomPool(unsigned seed) {
    std::mt19937 rng(seed);
    auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    RandomPool pool;
    pool.results = decidedResults();
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        const int a = 2 * (s - kFirstRoundSlots);
        pool.results[s] = pool.results[a + roll(2)];
    }
    // 0 to 11 open games among the later rounds.
    const int open = roll(12);
    std::vector<int> slots;
    for (int s = 100; s < kSlotCount; ++s) {
        slots.push_back(s);
    }
    std::shuffle(slots.begin(), slots.end(), rng);
    for (int i = 0; i < open; ++i) {
        pool.results[slots[i]].clear();
    }
    if (roll(3) == 0) {
        pool.results[96 + roll(16)] = "T" + std::to_string(roll(64));  // inconsistent
    }
    if (roll(4) == 0) {
        pool.results[roll(64)].clear();  // an empty first-round slot
    }
    const int players = 1 + roll(9);
    for (int p = 0; p < players; ++p) {
        StandingsPlayer player;
        player.name = "P" + std::to_string(p);
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            player.picks[s] = pool.results[s];
        }
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            const int a = 2 * (s - kFirstRoundSlots);
            player.picks[s] =
                roll(10) == 0 ? "T" + std::to_string(roll(64)) : player.picks[a + roll(2)];
        }
        pool.players.push_back(player);
    }
    const double choices[] = {0, 1, 2, 3, 5, 10, 0.5, 1.5, 2.5, -1};
    const bool fractional = roll(3) == 0;
    for (double& value : pool.points) {
        value = choices[roll(fractional ? 10 : 6)];
    }
    return pool;
}

TEST(Standings, AgreesWithEveryOutcomeScoredOneByOne) {
    for (unsigned seed = 0; seed < 60; ++seed) {
        const RandomPool pool = randomPool(seed);
        const Plain plain = plainStandings(pool.results, pool.players, pool.points);
        for (unsigned threads : {1u, 2u}) {
            StandingsOptions options;
            options.threads = threads;
            const Standings s = compute(pool.results, pool.players, pool.points, options);
            ASSERT_FALSE(s.error) << "seed " << seed;
            ASSERT_EQ(s.outcomes, plain.outcomes) << "seed " << seed;
            ASSERT_EQ(countOutcomes(pool.results), plain.outcomes) << "seed " << seed;
            for (std::size_t i = 0; i < pool.players.size(); ++i) {
                const StandingsRow& row = s.rows[i];
                SCOPED_TRACE("seed " + std::to_string(seed) + " player " + row.name);
                EXPECT_EQ(row.score,
                          scoreBracket(pool.players[i].picks, pool.results, pool.points).total);
                EXPECT_EQ(row.maxPossible, plain.highest[i]);
                EXPECT_NEAR(row.winShare, plain.shares[i], 1e-9);
                EXPECT_NEAR(row.chance, plain.shares[i] / static_cast<double>(plain.outcomes),
                            1e-12);
                EXPECT_EQ(row.eliminated, plain.shares[i] == 0);
            }
        }
    }
}

// The random pool of `seed` grown to hundreds of players, most of them far behind, so
// that the walk drops whole groups of them; several copies of the same brackets, so that
// ties for first are frequent.
RandomPool crowdedPool(unsigned seed) {
    RandomPool pool = randomPool(seed);
    std::mt19937 rng(seed);
    const std::size_t base = pool.players.size();
    while (pool.players.size() < 260) {
        StandingsPlayer copy = pool.players[rng() % base];
        // A weaker copy: some picks of the early rounds lost.
        const int lost = static_cast<int>(rng() % 40);
        for (int k = 0; k < lost; ++k) {
            copy.picks[kFirstRoundSlots + rng() % 48].clear();
        }
        copy.name = "C" + std::to_string(pool.players.size());
        pool.players.push_back(copy);
    }
    return pool;
}

TEST(Standings, AgreesWhenManyPlayersAreOutOfTheRunning) {
    for (unsigned seed = 100; seed < 104; ++seed) {
        RandomPool pool = crowdedPool(seed);
        pool.points = {1, 2, 4, 8, 16, 32};
        const Plain plain = plainStandings(pool.results, pool.players, pool.points);
        const Standings s = compute(pool.results, pool.players, pool.points);
        ASSERT_FALSE(s.error);
        for (std::size_t i = 0; i < pool.players.size(); ++i) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " player " + s.rows[i].name);
            EXPECT_EQ(s.rows[i].maxPossible, plain.highest[i]);
            EXPECT_NEAR(s.rows[i].winShare, plain.shares[i], 1e-9);
            EXPECT_EQ(s.rows[i].eliminated, plain.shares[i] == 0);
        }
    }
}

// Point settings whose rounding depends on the running total: halves after odd and even
// whole values, negative halves, values rounded to the nearest whole number.
const PointValues kRoundingPoints[] = {
    {1.5, 2.5, 5.5, 7.5, 10.5, 15.5}, {1, 0.5, 3, 2.5, -1.5, 1.5}, {0.5, 0.5, 1, 0.5, 3, 0.5},
    {1.3, 2.7, -0.5, 4.5, 1, 6.2},    {-3, 1.5, 2, -2.5, 5, 7.5},
};

TEST(Standings, MaxAndMinPossibleAreExactForEveryPointsExactAndSimulated) {
    for (unsigned seed = 200; seed < 230; ++seed) {
        const RandomPool pool = randomPool(seed);
        for (const PointValues& points : kRoundingPoints) {
            const Plain plain = plainStandings(pool.results, pool.players, points);
            for (bool simulate : {false, true}) {
                StandingsOptions options;
                if (simulate) {
                    options.exactLimit = 0;
                    options.samples = 50;  // too few to see every outcome
                }
                const Standings s = compute(pool.results, pool.players, points, options);
                ASSERT_FALSE(s.error) << "seed " << seed;
                for (std::size_t i = 0; i < pool.players.size(); ++i) {
                    SCOPED_TRACE("seed " + std::to_string(seed) + " player " + s.rows[i].name +
                                 (simulate ? " simulated" : " exact") + " points " +
                                 std::to_string(points[0]) + "," + std::to_string(points[1]));
                    EXPECT_EQ(s.rows[i].maxPossible, plain.highest[i]);
                    EXPECT_EQ(s.rows[i].minPossible, plain.lowest[i]);
                    if (!simulate) {
                        EXPECT_NEAR(s.rows[i].winShare, plain.shares[i], 1e-9);
                        EXPECT_EQ(s.rows[i].eliminated, plain.shares[i] == 0);
                    }
                }
            }
        }
    }
}

TEST(Standings, AValueAHairFromAHalfIsAddedAsScoreBracketAddsIt) {
    // The sum of 2.4999999999999996 and a total rounds to the half for some totals and
    // not for others: no whole step follows that, and the doubles are added as they are.
    const PointValues points{2.4999999999999996, 1, 2.5000000000000004, 3, 1.5, 5};
    for (unsigned seed = 400; seed < 410; ++seed) {
        const RandomPool pool = randomPool(seed);
        const Plain plain = plainStandings(pool.results, pool.players, points);
        const Standings s = compute(pool.results, pool.players, points);
        ASSERT_FALSE(s.error);
        for (std::size_t i = 0; i < pool.players.size(); ++i) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " player " + s.rows[i].name);
            EXPECT_EQ(s.rows[i].score,
                      scoreBracket(pool.players[i].picks, pool.results, points).total);
            EXPECT_EQ(s.rows[i].maxPossible, plain.highest[i]);
            EXPECT_EQ(s.rows[i].minPossible, plain.lowest[i]);
            EXPECT_NEAR(s.rows[i].winShare, plain.shares[i], 1e-9);
            EXPECT_EQ(s.rows[i].eliminated, plain.shares[i] == 0);
        }
    }
}

TEST(Standings, SimulatedMaxPossibleIsThatOfTheBestOutcomeEvenWhenNotDrawn) {
    // Every game open (2^63 outcomes) and a bracket of its own picks, which is one of
    // them: its score there is the max possible; all of it wrong (0) the min possible.
    std::mt19937 rng(5);
    BracketSlots picks = decidedResults();
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        picks[s] = picks[2 * (s - kFirstRoundSlots) + static_cast<int>(rng() % 2)];
    }
    StandingsPlayer own{"Own", picks};
    const std::vector<StandingsPlayer> players{own, player("Chalk", {{126, "T0"}})};
    StandingsOptions options;
    options.samples = 2'000;
    // Points above 0 with halves, so that no wrong pick can gain by the rounding.
    for (const PointValues& points :
         {PointValues{1.5, 2.5, 5.5, 7.5, 10.5, 15.5}, PointValues{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}}) {
        const Standings s = compute(resultsOpenFrom(kFirstRoundSlots), players, points, options);
        ASSERT_FALSE(s.error);
        ASSERT_FALSE(s.exact);
        const int best = scoreBracket(picks, picks, points).total;
        EXPECT_EQ(s.rows[0].maxPossible, best) << points[0];
        EXPECT_EQ(s.rows[0].minPossible, 0) << points[0];
    }
}

TEST(Standings, RefusesPointsOnlyWhenARunningTotalCanLeaveTheRange) {
    // A bracket right in every slot of some rounds and wrong in the others reaches every
    // such total: so does the one checked against the results here.
    const BracketSlots results = decidedResults();
    struct Case {
        PointValues points;
        std::vector<int> rightRounds;  // of the bracket that goes furthest
        bool refused;
    };
    const Case cases[] = {
        // -28800 after the first round, 7000 from the last three: never out of range,
        // though the values add up to more than 32767 without their signs.
        {{-900, 0, 0, 1000, 1000, 1000}, {0, 3, 4, 5}, false},
        {{-900, 0, 0, 1000, 1000, 1000}, {0}, false},
        // 35200 after the first round, back to 17600 after the second: out on the way.
        {{1100, -1100, 0, 0, 0, 0}, {0, 1}, true},
        {{-1100, 1100, 0, 0, 0, 0}, {0, 1}, true},
        // 1023.5 rounds an odd 1023 up to 1024 each time: 32768 after 32 of them.
        {{1023.5, 0, 0, 0, 0, 0}, {0}, true},
        {{1023.4, 0, 0, 0, 0, 0}, {0}, false},
    };
    for (const Case& c : cases) {
        BracketSlots picks = results;
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            const int round = roundOfSlot(s);
            if (std::find(c.rightRounds.begin(), c.rightRounds.end(), round) ==
                c.rightRounds.end()) {
                picks[s] = "nobody";
            }
        }
        SCOPED_TRACE(std::to_string(c.points[0]) + " " + std::to_string(c.points[1]));
        const ScoreResult scored = scoreBracket(picks, results, c.points);
        EXPECT_EQ(scored.error == std::errc::value_too_large, c.refused);
        const Standings s = compute(resultsOpenFrom(120), {StandingsPlayer{"P", picks}}, c.points);
        if (c.refused) {
            EXPECT_EQ(s.error, std::errc::value_too_large);
            EXPECT_TRUE(s.rows.empty());
        } else {
            ASSERT_FALSE(s.error);
            EXPECT_EQ(s.rows[0].maxPossible, scored.total);
        }
    }
}

TEST(Standings, WholeTotalsGiveTheStandingsOfDoublesToTheLastBit) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (unsigned seed = 300; seed < 330; ++seed) {
        const RandomPool pool = randomPool(seed);
        for (const PointValues& points : kRoundingPoints) {
            for (bool simulate : {false, true}) {
                StandingsOptions options;
                options.threads = 1;
                if (simulate) {
                    options.exactLimit = 0;
                    options.samples = 3'000;
                }
                const Standings fast = compute(pool.results, pool.players, points, options);
                options.wholeTotals = false;
                const Standings slow = compute(pool.results, pool.players, points, options);
                SCOPED_TRACE("seed " + std::to_string(seed) + (simulate ? " simulated" : ""));
                ASSERT_FALSE(fast.error);
                ASSERT_FALSE(slow.error);
                EXPECT_EQ(fast.outcomes, slow.outcomes);
                EXPECT_EQ(fast.exact, slow.exact);
                EXPECT_EQ(fast.samples, slow.samples);
                ASSERT_EQ(fast.rows.size(), slow.rows.size());
                for (std::size_t i = 0; i < fast.rows.size(); ++i) {
                    const StandingsRow& f = fast.rows[i];
                    const StandingsRow& d = slow.rows[i];
                    EXPECT_EQ(f.name, d.name);
                    EXPECT_EQ(f.score, d.score);
                    EXPECT_EQ(f.maxPossible, d.maxPossible);
                    EXPECT_EQ(f.minPossible, d.minPossible);
                    EXPECT_EQ(bits(f.winShare), bits(d.winShare)) << f.name;
                    EXPECT_EQ(bits(f.chance), bits(d.chance)) << f.name;
                    EXPECT_EQ(bits(f.standardError), bits(d.standardError)) << f.name;
                    EXPECT_EQ(f.eliminated, d.eliminated) << f.name;
                }
            }
        }
    }
}

TEST(Standings, WholeTotalsDropPlayersOutOfTheRunningAsDoublesCountThem) {
    // Groups of players drop out of the walk of whole totals (halves included) but not
    // out of the walk of doubles: the shares stay the same to the last bit. (Pools of
    // 256 to 1024 outcomes.)
    for (unsigned seed : {100u, 108u, 116u, 117u}) {
        const RandomPool pool = crowdedPool(seed);
        for (const PointValues& points : {kRoundingPoints[0], kRoundingPoints[1]}) {
            StandingsOptions options;
            options.threads = 1;
            const Standings fast = compute(pool.results, pool.players, points, options);
            options.wholeTotals = false;
            const Standings slow = compute(pool.results, pool.players, points, options);
            ASSERT_FALSE(fast.error);
            ASSERT_FALSE(slow.error);
            for (std::size_t i = 0; i < fast.rows.size(); ++i) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " player " + fast.rows[i].name);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(fast.rows[i].winShare),
                          std::bit_cast<std::uint64_t>(slow.rows[i].winShare));
                EXPECT_EQ(fast.rows[i].eliminated, slow.rows[i].eliminated);
            }
        }
    }
}

// A pool of many open games with a few inconsistent results, so that not every game has
// two possibilities.
RandomPool twelveOpenGames() {
    RandomPool pool = randomPool(7);
    pool.results = resultsOpenFrom(112);  // the Elite 8 on: 15 open games
    pool.results[113] = "T0";             // wrong, and three games that stay open
    pool.results[116] = "T32";
    pool.results[119] = "T50";
    pool.points = kDefaults;
    return pool;
}

TEST(Standings, SimulationIsReproducibleAndWithinItsErrorOfTheExactValue) {
    const RandomPool pool = twelveOpenGames();
    const Standings exact = compute(pool.results, pool.players);
    ASSERT_FALSE(exact.error);
    ASSERT_TRUE(exact.exact);
    ASSERT_GT(exact.outcomes, 1000u);

    StandingsOptions options;
    options.exactLimit = 0;
    options.samples = 100'000;
    options.threads = 2;
    const Standings drawn = compute(pool.results, pool.players, kDefaults, options);
    options.threads = 1;
    const Standings again = compute(pool.results, pool.players, kDefaults, options);
    ASSERT_FALSE(drawn.error);
    EXPECT_FALSE(drawn.exact);
    EXPECT_EQ(drawn.samples, 100'000u);
    EXPECT_EQ(drawn.outcomes, exact.outcomes);
    double total = 0;
    for (std::size_t i = 0; i < pool.players.size(); ++i) {
        const StandingsRow& d = drawn.rows[i];
        const StandingsRow& e = exact.rows[i];
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.chance, again.rows[i].chance);
        EXPECT_NEAR(d.standardError, again.rows[i].standardError, 1e-12);
        EXPECT_NEAR(d.chance, e.chance, 5 * d.standardError + 1e-12);
        EXPECT_EQ(d.score, e.score);
        EXPECT_EQ(d.maxPossible, e.maxPossible);
        EXPECT_NEAR(d.winShare, d.chance * static_cast<double>(drawn.outcomes), 1e-6);
        if (e.chance > 0 && e.chance < 1) {
            EXPECT_GT(d.standardError, 0);
        }
        // Only certain eliminations are marked when simulated.
        if (d.eliminated) {
            EXPECT_TRUE(e.eliminated);
        }
        total += d.chance;
    }
    EXPECT_NEAR(total, 1, 1e-9);

    options.seed = 99;
    const Standings other = compute(pool.results, pool.players, kDefaults, options);
    bool differs = false;
    for (std::size_t i = 0; i < pool.players.size(); ++i) {
        differs = differs || other.rows[i].chance != drawn.rows[i].chance;
    }
    EXPECT_TRUE(differs) << "another seed draws other outcomes";
}

TEST(Standings, PlayersWithTheSameBracketEachGetTheNearestDoubleToTheirShare) {
    // Every player ties every other in every outcome: each share is outcomes / players,
    // whatever the size of the tie, also just past 20 players and far beyond.
    const BracketSlots results = resultsOpenFrom(112);
    for (int count : {7, 8, 9, 20, 21, 22, 23, 24, 25, 300}) {
        SCOPED_TRACE(std::to_string(count) + " players");
        const std::vector<StandingsPlayer> players(count, player("Same", {{126, "T0"}}));
        const Standings s = compute(results, players);
        ASSERT_FALSE(s.error);
        ASSERT_EQ(s.outcomes, 32768u);
        const double share = 32768.0 / count;
        for (const StandingsRow& row : s.rows) {
            ASSERT_EQ(row.winShare, share);
            ASSERT_EQ(row.chance, share / 32768.0);
            ASSERT_FALSE(row.eliminated);
        }
    }
}

// Groups of players with the same bracket: in most outcomes a tie for first of 9 to 60
// players, whose size varies from outcome to outcome.
std::vector<StandingsPlayer> groupsOfTheSameBracket() {
    std::mt19937 rng(11);
    const BracketSlots results = resultsOpenFrom(112);
    std::vector<StandingsPlayer> players;
    for (int size : {23, 17, 9, 6, 3, 1, 1}) {
        StandingsPlayer bracket;
        bracket.picks = results;
        for (int s = 112; s < kSlotCount; ++s) {
            bracket.picks[s] = bracket.picks[2 * (s - kFirstRoundSlots) + rng() % 2];
        }
        for (int i = 0; i < size; ++i) {
            bracket.name = "P" + std::to_string(players.size());
            players.push_back(bracket);
        }
    }
    return players;
}

TEST(Standings, RowsAreTheSameToTheLastBitOnAnyNumberOfThreads) {
    const BracketSlots results = resultsOpenFrom(112);
    const std::vector<StandingsPlayer> players = groupsOfTheSameBracket();
    for (bool simulate : {false, true}) {
        SCOPED_TRACE(simulate ? "simulated" : "exact");
        StandingsOptions options;
        if (simulate) {
            options.exactLimit = 0;
            options.samples = 60'000;  // 15 streams of draws, shared out among the threads
        }
        options.threads = 1;
        const Standings one = compute(results, players, kDefaults, options);
        ASSERT_FALSE(one.error);
        ASSERT_EQ(one.exact, !simulate);
        for (unsigned threads : {2u, 3u, 4u}) {
            options.threads = threads;
            const Standings s = compute(results, players, kDefaults, options);
            ASSERT_FALSE(s.error);
            for (std::size_t i = 0; i < players.size(); ++i) {
                SCOPED_TRACE(std::to_string(threads) + " threads, player " + s.rows[i].name);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(s.rows[i].winShare),
                          std::bit_cast<std::uint64_t>(one.rows[i].winShare));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(s.rows[i].chance),
                          std::bit_cast<std::uint64_t>(one.rows[i].chance));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(s.rows[i].standardError),
                          std::bit_cast<std::uint64_t>(one.rows[i].standardError));
                EXPECT_EQ(s.rows[i].maxPossible, one.rows[i].maxPossible);
                EXPECT_EQ(s.rows[i].eliminated, one.rows[i].eliminated);
            }
        }
    }
}

TEST(Standings, BeyondTheLimitTheOutcomesAreDrawn) {
    // Every game open: 2^63 outcomes.
    const BracketSlots results = resultsOpenFrom(kFirstRoundSlots);
    EXPECT_EQ(countOutcomes(results), std::uint64_t{1} << 63);
    const std::vector<StandingsPlayer> players{
        player("Favourite",
               {{64, "T0"}, {96, "T0"}, {112, "T0"}, {120, "T0"}, {124, "T0"}, {126, "T0"}}),
        player("Nothing", {}),
    };
    StandingsOptions options;
    options.samples = 20'000;
    const Standings s = compute(results, players, kDefaults, options);
    ASSERT_FALSE(s.error);
    EXPECT_FALSE(s.exact);
    EXPECT_EQ(s.outcomes, std::uint64_t{1} << 63);
    EXPECT_EQ(s.rows[0].maxPossible, 2 + 5 + 10 + 15 + 20 + 30);
    EXPECT_EQ(s.rows[1].maxPossible, 0);
    // Nothing ties Favourite only when all six of Favourite's picks fail.
    EXPECT_NEAR(s.rows[0].chance + s.rows[1].chance, 1, 1e-12);
    EXPECT_GT(s.rows[0].chance, s.rows[1].chance);
    EXPECT_FALSE(s.rows[1].eliminated);
}

TEST(Standings, EliminationWhenSimulatedIsMarkedOnlyWhenCertain) {
    // Sure has 30 points more than Behind can still make up.
    BracketSlots results = resultsOpenFrom(kFirstRoundSlots);
    for (int s = 64; s < 96; ++s) {
        results[s] = results[2 * (s - 64)];
    }
    StandingsPlayer sure;
    StandingsPlayer behind;
    for (int s = 64; s < 96; ++s) {
        sure.picks[s] = results[s];  // 64 points now
    }
    sure.name = "Sure";
    behind.name = "Behind";
    behind.picks[126] = "T1";  // at most 30
    StandingsOptions options;
    options.samples = 5'000;
    const Standings s = compute(results, {sure, behind}, kDefaults, options);
    ASSERT_FALSE(s.error);
    EXPECT_FALSE(s.exact);
    EXPECT_EQ(s.rows[0].chance, 1);
    EXPECT_FALSE(s.rows[0].eliminated);
    EXPECT_TRUE(s.rows[1].eliminated);
    EXPECT_EQ(s.rows[1].chance, 0);
}

TEST(Standings, WhenSimulatedAPlayerWithoutAWinDrawnIsEliminatedOnlyWhenProven) {
    // So few outcomes drawn that most players win none of them: a search of the outcomes
    // tells those who can still come first from those who cannot, as looking at every
    // outcome does.
    std::vector<PointValues> pointSets{kDefaults};
    pointSets.insert(pointSets.end(), std::begin(kRoundingPoints), std::end(kRoundingPoints));
    int proven = 0;
    int open = 0;
    for (unsigned seed = 500; seed < 530; ++seed) {
        const RandomPool pool = randomPool(seed);
        for (const PointValues& points : pointSets) {
            const Standings exact = compute(pool.results, pool.players, points);
            StandingsOptions options;
            options.exactLimit = 0;
            options.samples = 2;
            const Standings drawn = compute(pool.results, pool.players, points, options);
            ASSERT_FALSE(drawn.error);
            for (std::size_t i = 0; i < pool.players.size(); ++i) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " player " + drawn.rows[i].name);
                if (drawn.rows[i].winShare > 0) {
                    EXPECT_FALSE(drawn.rows[i].eliminated);
                    continue;
                }
                EXPECT_EQ(drawn.rows[i].eliminated, exact.rows[i].eliminated);
                ++(exact.rows[i].eliminated ? proven : open);
            }
        }
    }
    EXPECT_GT(proven, 0);
    EXPECT_GT(open, 0) << "some players without a win drawn can still win";
}

TEST(Standings, WhenSimulatedAPlayerProvenOutAmongManyIsOutInEveryOutcome) {
    // Hundreds of players in groups: the search leaves out groups that cannot end above
    // the player, and a player it proves out is out when every outcome is looked at.
    int proven = 0;
    for (unsigned seed : {118u, 122u, 126u, 132u}) {  // 256 to 1024 outcomes
        const RandomPool pool = crowdedPool(seed);
        for (const PointValues& points : {kDefaults, kRoundingPoints[1]}) {
            const Standings exact = compute(pool.results, pool.players, points);
            StandingsOptions options;
            options.exactLimit = 0;
            options.samples = 2;
            const Standings drawn = compute(pool.results, pool.players, points, options);
            ASSERT_FALSE(drawn.error);
            for (std::size_t i = 0; i < pool.players.size(); ++i) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " player " + drawn.rows[i].name);
                if (drawn.rows[i].eliminated) {
                    EXPECT_TRUE(exact.rows[i].eliminated);
                    ++proven;
                }
            }
        }
    }
    EXPECT_GT(proven, 0);
}

TEST(Standings, PickDistributionCountsPlayersPerTeam) {
    const std::vector<StandingsPlayer> players{
        player("A", {{126, "Ohio"}, {120, "Ohio"}, {121, "Utah"}, {122, "Iowa"}}),
        player("B", {{126, "Utah"}, {120, "Utah"}, {121, "Utah"}}),  // Utah twice: once
        player("C", {{126, "Ohio"}, {123, "Kent"}}),
        player("D", {}),
    };
    const std::vector<PickCount> champions = championPicks(players);
    ASSERT_EQ(champions.size(), 2u);
    EXPECT_EQ(champions[0].team, "Ohio");
    EXPECT_EQ(champions[0].count, 2);
    EXPECT_EQ(champions[1].team, "Utah");
    EXPECT_EQ(champions[1].count, 1);
    const std::vector<PickCount> four = finalFourPicks(players);
    std::vector<std::pair<std::string, int>> got;
    for (const PickCount& p : four) {
        got.emplace_back(p.team, p.count);
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"Utah", 2}, {"Iowa", 1}, {"Kent", 1}, {"Ohio", 1}}));
    const Standings s = compute(resultsOpenFrom(124), players);
    EXPECT_EQ(s.champions.size(), 2u);
    EXPECT_EQ(s.finalFour.size(), 4u);
}

TEST(Standings, RefusesPointsThatCannotBeScored) {
    const std::vector<StandingsPlayer> players{player("A", {})};
    const double nan = std::nan("");
    EXPECT_EQ(compute(resultsOpenFrom(124), players, {2, 5, 10, 15, 20, nan}).error,
              std::errc::invalid_argument);
    // 32 x 1100 alone is beyond the 16-bit range.
    EXPECT_EQ(compute(resultsOpenFrom(124), players, {1100, 5, 10, 15, 20, 30}).error,
              std::errc::value_too_large);
    EXPECT_FALSE(compute(resultsOpenFrom(124), players, {500, 5, 10, 15, 20, 30}).error);
}

TEST(Standings, NoPlayersStillCountsTheOutcomes) {
    const Standings s = compute(resultsOpenFrom(120), {});
    ASSERT_FALSE(s.error);
    EXPECT_EQ(s.outcomes, 128u);
    EXPECT_TRUE(s.rows.empty());
}

std::size_t threadsOfThisProcess() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++n;
    }
    return n;
}

TEST(Standings, ReportsProgressOnTheCallingThreadEndingWithOne) {
    const RandomPool pool = twelveOpenGames();
    std::vector<double> seen;
    bool otherThread = false;
    const auto caller = std::this_thread::get_id();
    StandingsOptions options;
    options.threads = 2;
    options.progress = [&](double part) {
        otherThread = otherThread || std::this_thread::get_id() != caller;
        seen.push_back(part);
    };
    const Standings s = compute(pool.results, pool.players, kDefaults, options);
    ASSERT_FALSE(s.error);
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(otherThread);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1);
    EXPECT_GE(seen.front(), 0);
}

TEST(Standings, CancelStopsEveryThreadAndGivesNothing) {
    const RandomPool pool = twelveOpenGames();
    const std::size_t before = threadsOfThisProcess();
    for (bool simulate : {false, true}) {
        std::atomic<bool> cancel{false};
        int calls = 0;
        StandingsOptions options;
        options.threads = 2;
        options.cancel = &cancel;
        if (simulate) {
            options.exactLimit = 0;
        }
        options.progress = [&](double) {
            ++calls;
            cancel = true;
        };
        const Standings s = compute(pool.results, pool.players, kDefaults, options);
        EXPECT_EQ(s.error, std::errc::operation_canceled);
        EXPECT_TRUE(s.rows.empty());
        EXPECT_EQ(calls, 1) << "no progress after the cancel";
        EXPECT_EQ(threadsOfThisProcess(), before);
    }
    std::atomic<bool> cancel{true};
    StandingsOptions options;
    options.cancel = &cancel;
    EXPECT_EQ(compute(pool.results, pool.players, kDefaults, options).error,
              std::errc::operation_canceled);
    EXPECT_EQ(threadsOfThisProcess(), before);
}

}  // namespace
}  // namespace pelmora
