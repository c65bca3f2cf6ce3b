// What if: winners fixed for open games, the world they make, and the standings of it.
#include "flows/scoring/what_if.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "flows/bracket/bracket_file.h"
#include "flows/scoring/standings_page.h"
#include "flows/scoring/standings_report.h"
#include "support/bracket_builders.h"
#include "support/final_open_pool.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

// T0..T63; the first two rounds played, the lower team winning each game; the elite eight
// on (slots 112-126) open.
BracketSlots openFromTheEliteEight() {
    // Clearing every slot from 112 to the end opens those games, while the first two rounds keep
    // their winners.
    BracketSlots results = test::playedOut();
    for (int s = 112; s < kSlotCount; ++s) {
        results[s].clear();
    }
    return results;
}

// Reduces each fixed winner to its slot and team, so a whole list compares with a literal in
// EXPECT_EQ.
std::vector<std::pair<int, std::string>> pairs(const std::vector<GameResult>& results) {
    std::vector<std::pair<int, std::string>> out;
    for (const GameResult& r : results) {
        out.emplace_back(r.slot, r.team);
    }
    return out;
}

// fixWinner takes the results, the winners fixed so far, a slot and a team, and returns the new
// fixed list; an empty team reopens the slot. T0 as champion also takes 112, 120 and 124, the open
// games on its path. Reopening 120 keeps only 112, since 124 and 126 followed from it. T40 cannot
// reach 112 and slot 96 is already played, so both give an empty list.
TEST(WhatIf, AWinnerIsFixedWithItsWayAndDroppedWhenItsEarlierGameIsNoLongerItsOwn) {
    const BracketSlots results = openFromTheEliteEight();
    using Fixed = std::vector<std::pair<int, std::string>>;
    // The list from fixing T0 as champion, used as the starting list of the later cases.
    const std::vector<GameResult> champion = fixWinner(results, {}, 126, "T0");
    struct Case {
        const char* what;
        std::vector<GameResult> before;
        int slot;
        std::string team;
        Fixed after;
    };
    const Case cases[] = {
        {"a game whose two teams are known", {}, 112, "T4", {{112, "T4"}}},
        {"the champion wins every open game on its way",
         {},
         126,
         "T0",
         {{112, "T0"}, {120, "T0"}, {124, "T0"}, {126, "T0"}}},
        {"another winner earlier drops the later ones", champion, 112, "T4", {{112, "T4"}}},
        {"a game opened again opens the later ones", champion, 120, "", {{112, "T0"}}},
        {"a team that cannot reach the game is no winner", {}, 112, "T40", {}},
        {"a team of the other half of the bracket",
         champion,
         125,
         "T32",
         {{112, "T0"},
          {116, "T32"},
          {120, "T0"},
          {122, "T32"},
          {124, "T0"},
          {125, "T32"},
          {126, "T0"}}},
        {"a played game takes no winner", {}, 96, "T4", {}},
    };
    for (const Case& c : cases) {
        // Each case starts from its own list, and the results are passed in unchanged every time.
        EXPECT_EQ(pairs(fixWinner(results, c.before, c.slot, c.team)), c.after) << c.what;
    }
}

// Fixing T0 at 124 fixes it at 112 and 120 too, so game 112 shows T0 chosen. The final offers only
// T0 from that half, while all eight teams left in the other half stay open.
TEST(WhatIf, TheGamesOfferTheTeamsThatCanStillWinThem) {
    const BracketSlots results = openFromTheEliteEight();
    const std::vector<WhatIfGame> games = whatIfGames(results, fixWinner(results, {}, 124, "T0"));
    // One game for each open slot, 112 through 126.
    ASSERT_EQ(games.size(), 15u);
    EXPECT_EQ(games.front().slot, 112);
    EXPECT_EQ(games.front().label, "Quarterfinals – game 1");
    EXPECT_THAT(games.front().teams, ElementsAre("T0", "T4"));
    EXPECT_EQ(games.front().chosen, "T0");
    // The final: T0 from the upper half, any of the eight from the other.
    const WhatIfGame& final = games.back();
    EXPECT_EQ(final.slot, 126);
    EXPECT_EQ(final.chosen, "");
    EXPECT_THAT(final.teams,
                ElementsAre("T0", "T32", "T36", "T40", "T44", "T48", "T52", "T56", "T60"));
    // The world of the standings: the results with the winners set, nothing else changed.
    const BracketSlots world = withWhatIf(results, fixWinner(results, {}, 124, "T0"));
    for (int s = 0; s < kSlotCount; ++s) {
        const bool fixed = s == 112 || s == 120 || s == 124;
        EXPECT_EQ(world[s], fixed ? "T0" : results[s]) << s;
    }
}

// The player page: a table of players as the standings give them.
TEST(WhatIf, ThePlayerPageSaysWhatThePlayerNeedsAndWhomToRootFor) {
    // Standings built by hand, so the page text depends only on these fields. Each rooting entry
    // holds a game slot, its two teams and the player's chance if each of them wins.
    Standings s;
    s.outcomes = 8;
    StandingsRow ann;
    ann.name = "Ann";
    ann.winningOutcomes = 3;
    ann.needs = {{124, "T0"}, {kChampionSlot, "T0"}};
    ann.rooting = {{112, {"T0", "T4"}, {0.5, 0.25}}, {113, {"T8", "T12"}, {0.375, 0.375}}};
    StandingsRow bob;
    bob.name = "bob";
    bob.eliminated = true;
    s.rows = {ann, bob};
    // Unequal chances name both teams with their percentages, and equal ones read "either team".
    // Of Ann's two needs, the text names only T0 winning the championship.
    EXPECT_EQ(playerScenarioText(s, 0),
              "Ann\nFinishes first in 3 of 8 outcomes.\nNeeds T0 to win the championship.\nRoot "
              "for:\n  Quarterfinals – game 1: T0, 50.0 % if it wins, 25.0 "
              "% if T4 does\n  Quarterfinals – game 2: either team, 37.5 % either way\n");
    // An eliminated player gets the line that they cannot finish first, and nothing else.
    EXPECT_EQ(playerScenarioText(s, 1), "bob\nCannot finish first any more.\n");
    // Drawn outcomes count no needs.
    s.exact = false;
    EXPECT_EQ(playerScenarioText(s, 0).find("Needs"), std::string::npos);
}

// The computation of the window with winners fixed: the standings of that world, no
// page, and the pool's own results kept for the panel.
TEST(WhatIf, TheStandingsOfAWhatIfAreThoseOfItsWorldAndWriteNoPage) {
    test::TempDir pool;
    // The pool's final is open, so the plain run gives each player 0.5.
    const BracketSlots results = test::writeFinalOpenPool(pool);  // T0 against T32

    test::TestContext t;
    t.state.curPath = pool.path();
    std::atomic<bool> cancel{false};
    StandingsOutcome plain = runStandings(standingsRequest(t.state), cancel, [](double) {});
    ASSERT_NE(plain.standings, nullptr);
    EXPECT_EQ(plain.standings->rows[0].chance, 0.5);
    // standingsDone of the plain run writes the page; its bytes are kept to show that the what-if
    // leaves the page alone.
    standingsDone(t.ctx, std::move(plain));
    const std::string page = test::readBytes(pool.file(kStandingsPage));
    // chooseWinner and resetWhatIf each raise the request count by one, as the checks below show.
    const int requests = t.state.standings.requests;

    // With T32 fixed as champion, one outcome is left, so the first row's chance is 0.0 and the
    // second's is 1.0.
    standings::chooseWinner(t.ctx, kChampionSlot, "T32");
    EXPECT_EQ(t.state.standings.requests, requests + 1);
    StandingsOutcome whatIf = runStandings(standingsRequest(t.state), cancel, [](double) {});
    ASSERT_NE(whatIf.standings, nullptr);
    EXPECT_TRUE(whatIf.whatIf);
    EXPECT_EQ(whatIf.standings->outcomes, 1u);
    EXPECT_THAT(whatIf.standings->rows,
                ElementsAre(Field(&StandingsRow::chance, 0.0), Field(&StandingsRow::chance, 1.0)));
    // The outcome carries the pool's own results, where the final is still open.
    ASSERT_NE(whatIf.results, nullptr);
    EXPECT_EQ((*whatIf.results)[kChampionSlot], "");
    standingsDone(t.ctx, std::move(whatIf));
    // Neither the page nor results.bkt changes after a what-if.
    EXPECT_EQ(test::readBytes(pool.file(kStandingsPage)), page);
    EXPECT_EQ(test::readBytes(pool.file("results.bkt")), bracketFileBytes(results));

    // Resetting leaves the next request with no fixed winners.
    standings::resetWhatIf(t.ctx);
    EXPECT_EQ(t.state.standings.requests, requests + 2);
    EXPECT_TRUE(standingsRequest(t.state).whatIf.empty());
}

}  // namespace
}  // namespace pelmora
