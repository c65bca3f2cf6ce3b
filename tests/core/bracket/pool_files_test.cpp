/*
 * Tests the naming rules of a pool's folder. It checks which file names are player brackets and
 * which are brackets of any kind, and how playerBracketNames, bracketNames and bracketNameOf turn
 * file names into bracket names without the ".bkt" ending.
 */
#include "core/bracket/pool_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmora {
namespace {

TEST(PoolFiles, WhichNamesArePlayersAndWhichBrackets) {
    // Only a lower-case ".bkt" ending counts, and the rest of the name is compared with case. In
    // lower case, "initial" and "results" are brackets but not players, and "settings" is neither.
    // The writer's temporaries and the recovery files here are not brackets of either kind.
    const struct {
        const char* name;
        bool player;
        bool bracket;
    } cases[] = {
        {"Ann.bkt", true, true},
        {"Initial.bkt", true, true},  // letter case counts: a player named Initial
        {"Zo\xc3\xab & Co.bkt", true, true},
        {"a.b.bkt", true, true},
        {"initial.bkt", false, true},
        {"results.bkt", false, true},
        {"settings.bkt", false, false},
        {"Carl.BKT", false, false},
        {"Score.htm", false, false},
        {"Standings.htm", false, false},
        {"notes.txt", false, false},
        {"a.b", false, false},
        {"bkt", false, false},
        {"Ann.bkt.bak", false, false},
        // Temporaries of the file writer, of both forms, and names that hold its marker.
        {".Ann.bkt.pelmora-tmp-123-aB3xYz", false, false},
        {".Ann.bkt.aB3xYz", false, false},
        {"x.pelmora-tmp-123-aB3xYz.bkt", false, false},
        // Files of picks kept for recovery.
        {"x.recovery", false, false},
        {"Ann.bkt.recovery", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlayerBracketFile(c.name), c.player) << c.name;
        EXPECT_EQ(isBracketFile(c.name), c.bracket) << c.name;
    }
}

TEST(PoolFiles, NamesKeepTheListingsOrder) {
    const std::vector<std::string> files{
        "Ann.bkt",   "a.b",          "initial.bkt",   "notes.txt",   "results.bkt",
        "Score.htm", "settings.bkt", "Standings.htm", "x.recovery",  "Zed.bkt",
        "abc.bkt",   "Carl.BKT",     "bkt",           "Initial.bkt", "Ann.bkt.recovery",
    };
    // The names keep the input's order rather than being sorted, and the entries that are not
    // brackets are dropped.
    EXPECT_EQ(playerBracketNames(files),
              (std::vector<std::string>{"Ann", "Zed", "abc", "Initial"}));
    EXPECT_EQ(bracketNames(files),
              (std::vector<std::string>{"Ann", "initial", "results", "Zed", "abc", "Initial"}));
    // bracketNameOf only strips the ending, and leaves the UTF-8 bytes as they are.
    EXPECT_EQ(bracketNameOf("Zo\xc3\xab.bkt"), "Zo\xc3\xab");
}

}  // namespace
}  // namespace pelmora
