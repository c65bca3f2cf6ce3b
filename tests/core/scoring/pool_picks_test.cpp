#include "core/scoring/pool_picks.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora {
namespace {

TEST(PoolPicks, KeepsEachPickAsATeamOfTheResultsOrAsANameThatIsCounted) {
    BracketSlots results;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        results[s] = "T" + std::to_string(s);
    }
    results[64] = "T0";
    results[65] = "Late Entry";  // decided with a team of no first-round slot
    struct Case {
        int slot;
        std::string picked;
        std::string kept;
    };
    const Case cases[] = {
        {64, "T0", "T0"},
        {66, "T5", "T5"},  // a team of the results, whether or not it can stand there
        {67, "Late Entry", "Late Entry"},
        {70, "Nowhere", ""},  // a name the results do not hold is never a correct pick
        {125, "Nowhere", ""},
        {119, "t1", ""},              // names are matched exactly
        {120, "Nowhere", "Nowhere"},  // the Final Four and the champion are counted by name
        {121, "t1", "t1"},
        {123, "", ""},
        {126, "Nowhere", "Nowhere"},
        {122, "T63", "T63"},
    };
    PoolPicks pool(results);
    BracketSlots picks;
    for (const Case& c : cases) {
        picks[c.slot] = c.picked;
    }
    pool.add("Ann", picks);
    pool.add("Bob", picks);
    ASSERT_EQ(pool.players.size(), 2u);
    for (const PlayerPicks& player : pool.players) {
        for (const Case& c : cases) {
            EXPECT_EQ(pool.pick(player, c.slot), c.kept) << player.name << " slot " << c.slot;
        }
        EXPECT_EQ(player.team(120), player.team(126));
        EXPECT_EQ(player.team(70), TeamTable::kNoTeam);
    }
    EXPECT_EQ(pool.players[0].name, "Ann");
    EXPECT_EQ(pool.players[0].teams, pool.players[1].teams);
    // No team, the 65 names of the results, and the two other names counted.
    EXPECT_EQ(pool.teams.size(), 1u + 65u + 2u);
    EXPECT_EQ(pool.teams.resultsTeam("Nowhere"), TeamTable::kNoTeam);
    EXPECT_EQ(pool.teams.name(pool.teams.resultsTeam("Late Entry")), "Late Entry");
}

}  // namespace
}  // namespace pelmora
