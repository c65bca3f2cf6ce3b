#include "flows/scoring/standings_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flows/bracket/bracket_file.h"
#include "support/fake_prompter.h"
#include "support/season_pool_fixture.h"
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
    const auto load = loadStandingsPool(prompter, pool.path());
    ASSERT_TRUE(load);
    const StandingsPool& loaded = *load;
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

TEST(StandingsFlow, TheWindowsKeepTheirTextsForEverySpoiltPool) {
    // The command line names the file; the message boxes say what they always said.
    for (const test::SpoiltPool& c : test::spoiltPools()) {
        SCOPED_TRACE(c.what);
        test::SeasonPool season;
        c.spoil(season);
        FakePrompter prompter;
        const auto load = loadStandingsPool(prompter, season.pool());
        std::vector<std::string> texts;
        for (const auto& shown : prompter.shown) {
            texts.push_back(shown.text);
        }
        if (!load) {
            texts.push_back(load.error().text);
        }
        EXPECT_EQ(texts, std::vector<std::string>{c.message});
        EXPECT_EQ(static_cast<bool>(load), c.goesOn);
    }
}

TEST(StandingsFlow, APoolWithoutSettingsHasTheDefaultPoints) {
    TempDir pool;
    writeBytes(pool.file("results.bkt"), bracketFileBytes(bracketWithChampion("")));
    FakePrompter prompter;
    const auto load = loadStandingsPool(prompter, pool.path());
    ASSERT_TRUE(load);
    const StandingsPool& loaded = *load;
    EXPECT_EQ(loaded.points, (PointValues{2, 5, 10, 15, 20, 30}));
    EXPECT_TRUE(loaded.players.empty());
    EXPECT_TRUE(prompter.shown.empty());
}

// What stops the loading is given back, as the season report would show it, and not
// told: the caller decides where it goes.
TEST(StandingsFlow, WhatStopsTheLoadingIsGivenBackUntold) {
    const std::string corrupt = "A file input error has occured.  It appears the file is corrupt: ";
    const std::string runError = "An error occured in Sub Score_Click(), module ScoreAll. ";
    struct Case {
        const char* what;
        std::function<void(TempDir&)> make;
        std::string text;
    };
    const Case cases[] = {
        {"no pool folder", [](TempDir& d) { std::filesystem::remove_all(d.path()); },
         "An error occured in Sub Form_Load(). No such file or directory"},
        {"no results", [](TempDir&) {}, runError + "No such file or directory"},
        {"short results", [](TempDir& d) { writeBytes(d.file("results.bkt"), "a\r\nb\r\n"); },
         corrupt + "ScoreAllEOF 2"},
        {"short settings",
         [](TempDir& d) {
             writeBytes(d.file("results.bkt"), bracketFileBytes(bracketWithChampion("")));
             writeBytes(d.file("settings.bkt"), "1\r\n2\r\n");
         },
         "Error loading settings.  No data available"},
        {"points not a number",
         [](TempDir& d) {
             writeBytes(d.file("results.bkt"), bracketFileBytes(bracketWithChampion("")));
             writeBytes(d.file("settings.bkt"), "1\r\n2\r\nmany\r\n4\r\n5\r\n6\r\n");
         },
         runError + "Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir pool;
        c.make(pool);
        FakePrompter prompter;
        const auto load = loadStandingsPool(prompter, pool.path());
        ASSERT_FALSE(load);
        EXPECT_EQ(load.error().text, c.text);
        EXPECT_TRUE(prompter.shown.empty());
    }
}

}  // namespace
}  // namespace pelmora
