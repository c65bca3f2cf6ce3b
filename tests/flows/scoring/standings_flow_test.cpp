#include "flows/scoring/standings_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flows/bracket/bracket_file.h"
#include "support/fake_prompter.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::FakePrompter;
using test::TempDir;
using test::writeBytes;

BracketSlots bracketWithChampion(const std::string& champion) {
    BracketSlots b;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        b[s] = "T" + std::to_string(s);
    }
    b[kChampionSlot] = champion;
    return b;
}

TEST(StandingsFlow, LoadsTheBracketsTheSeasonReportScores) {
    TempDir pool;
    writeBytes(pool.file("results.bkt"), bracketFileBytes(bracketWithChampion("")));
    const char* scored[] = {"Ann.bkt", "Initial.bkt", "zed.bkt", "Zoë.bkt"};
    const char* passed[] = {"initial.bkt", "settings.bkt", "Bob.BKT", "notes.txt", "bkt"};
    for (const char* name : scored) {
        writeBytes(pool.file(name), bracketFileBytes(bracketWithChampion(name)));
    }
    for (const char* name : passed) {
        writeBytes(pool.file(name), bracketFileBytes(bracketWithChampion(name)));
    }
    writeBytes(pool.file("settings.bkt"), "1\r\n2.5\r\n3\r\n4\r\n5\r\n6\r\n");
    writeBytes(pool.file("short.bkt"), "a\r\nb\r\nc\r\n");

    FakePrompter prompter;
    StandingsPool loaded;
    ASSERT_TRUE(loadStandingsPool(prompter, pool.path(), loaded));
    // In the order of the file list (letter case ignored); the short file told, left out.
    std::vector<std::string> names;
    for (const StandingsPlayer& player : loaded.players) {
        names.push_back(player.name);
        EXPECT_EQ(player.picks[kChampionSlot], player.name + ".bkt");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Initial", "zed", "Zoë"}));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              "A file input error has occured.  It appears the file is corrupt: Score_Click 3");
    EXPECT_EQ(loaded.points, (PointValues{1, 2.5, 3, 4, 5, 6}));
    EXPECT_EQ(loaded.results[0], "T0");
}

TEST(StandingsFlow, APoolWithoutSettingsHasTheDefaultPoints) {
    TempDir pool;
    writeBytes(pool.file("results.bkt"), bracketFileBytes(bracketWithChampion("")));
    FakePrompter prompter;
    StandingsPool loaded;
    ASSERT_TRUE(loadStandingsPool(prompter, pool.path(), loaded));
    EXPECT_EQ(loaded.points, (PointValues{2, 5, 10, 15, 20, 30}));
    EXPECT_TRUE(loaded.players.empty());
    EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
}  // namespace pelmora
