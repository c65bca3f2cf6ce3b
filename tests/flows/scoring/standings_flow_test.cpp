/*
 * Exercises loadStandingsPool, which reads a pool folder's results, settings and player bracket
 * files into results, point values and per-player picks. A player file that is too short is
 * reported through the prompter and skipped. An error that stops the load is returned with its
 * text and path and is not shown. The tests build folders on disk with the bracket file writer and
 * compare names, picks, messages and failures. Reading on two or three threads must give the same
 * result as reading on one.
 */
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

// Only the 64 first-round slots and the champion slot are filled, and every later slot stays
// empty.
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
    // Initial.bkt is a player, while lower-case initial.bkt, settings.bkt and results.bkt are not.
    // An upper-case extension or a bare bkt name is not matched either.
    const char* scored[] = {"Ann.bkt", "Initial.bkt", "zed.bkt", "Zoë.bkt"};
    const char* passed[] = {"initial.bkt", "settings.bkt", "Bob.BKT", "notes.txt", "bkt"};
    for (const char* name : scored) {
        writeBytes(pool.file(name), bracketFileBytes(bracketWithChampion(name)));
    }
    for (const char* name : passed) {
        writeBytes(pool.file(name), bracketFileBytes(bracketWithChampion(name)));
    }
    // Overwrites the settings file written just above with six point values, one per round, and
    // fractions are kept.
    writeBytes(pool.file("settings.bkt"), "1\r\n2.5\r\n3\r\n4\r\n5\r\n6\r\n");
    // Three lines are far fewer than a bracket needs, so this file is reported with its count of 3
    // and left out of the players.
    writeBytes(pool.file("short.bkt"), "a\r\nb\r\nc\r\n");

    FakePrompter prompter;
    const auto load = loadStandingsPool(prompter, pool.path());
    ASSERT_TRUE(load);
    const StandingsPool& loaded = *load;
    // In the order of the file list (letter case ignored); the short file told, left out.
    std::vector<std::string> names;
    for (const PlayerPicks& player : loaded.picks.players) {
        names.push_back(player.name);
        EXPECT_EQ(loaded.picks.pick(player, kChampionSlot), player.name + ".bkt");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Initial", "zed", "Zoë"}));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              "A file input error has occured.  It appears the file is corrupt: Score_Click 3");
    EXPECT_EQ(loaded.points, (PointValues{1, 2.5, 3, 4, 5, 6}));
    EXPECT_EQ(loaded.results[0], "T0");
}

// Into `pool`: 300 player files, every 37th one short, with picks of teams of the
// results, of names the results do not hold in counted and in other slots; `tooLarge`
// names a file that cannot be read.
void writeManyPlayers(const TempDir& pool, const std::string& tooLarge = "") {
    writeBytes(pool.file("results.bkt"), bracketFileBytes(bracketWithChampion("")));
    for (int p = 0; p < 300; ++p) {
        // Taking 1000 + p without its first digit gives three digits with leading zeros: p = 7
        // gives 007.
        const std::string digits = std::to_string(1000 + p).substr(1);
        const std::string file = pool.file("P" + digits + ".bkt");
        // p = 5, 42, 79, 116, 153, 190, 227 and 264 give eight short files of p % 4 + 1 lines
        // each. So P005 has 2 lines and P042 has 3.
        if (p % 37 == 5) {
            std::string lines;
            for (int line = 0; line <= p % 4; ++line) {
                lines += "x\r\n";
            }
            writeBytes(file, lines);
            continue;
        }
        // Every third player picks a champion that no result names. The others pick a three-digit
        // T name, which the results, holding T0 to T63, also lack.
        BracketSlots picks = bracketWithChampion(p % 3 == 0 ? "Dream " + digits : "T" + digits);
        // Places a first-round team somewhere in slots 64 to 119.
        picks[64 + p % 56] = "T" + std::to_string(p % 64);
        picks[100] = "Nowhere";
        picks[120 + p % 4] = "Four " + std::to_string(p % 5);
        writeBytes(file, bracketFileBytes(picks));
    }
    if (!tooLarge.empty()) {
        // Grows the chosen file one byte past the text file limit, so reading it fails with File
        // too large.
        std::filesystem::resize_file(pool.file(tooLarge), kMaxTextFileBytes + 1);
    }
}

// What a load gives: each player with its picks by name, the messages told, and the
// failure.
struct Loaded {
    std::vector<std::pair<std::string, std::vector<std::string>>> players;
    std::vector<std::string> told;
    std::string failure;
    // Defaulted equality lets whole loads from different thread counts be compared in one step.
    bool operator==(const Loaded&) const = default;
};

// Runs the load on the given thread count and flattens the result. A failure becomes its text, a
// bar and its path. Otherwise each player becomes its picks from slot 64 to the end.
Loaded loadOn(const TempDir& pool, int threads) {
    FakePrompter prompter;
    const auto load = loadStandingsPool(prompter, pool.path(), threads);
    Loaded loaded;
    for (const auto& shown : prompter.shown) {
        loaded.told.push_back(shown.text);
    }
    if (!load) {
        loaded.failure = load.error().text + " | " + load.error().path;
        return loaded;
    }
    for (const PlayerPicks& player : load->picks.players) {
        std::vector<std::string> picks;
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            picks.push_back(load->picks.pick(player, s));
        }
        loaded.players.emplace_back(player.name, picks);
    }
    return loaded;
}

TEST(StandingsFlow, ReadsOnAnyNumberOfThreadsAsFileByFile) {
    const TempDir pool;
    writeManyPlayers(pool);
    const Loaded one = loadOn(pool, 1);
    // This is 300 files less the eight short ones, and each short file is told once, in file
    // order.
    ASSERT_EQ(one.players.size(), 300u - 8u);
    ASSERT_EQ(one.told.size(), 8u);
    EXPECT_EQ(one.told[0],
              "A file input error has occured.  It appears the file is corrupt: Score_Click 2");
    EXPECT_EQ(one.told[1],
              "A file input error has occured.  It appears the file is corrupt: Score_Click 3");
    const auto& [name, picks] = one.players[1];
    EXPECT_EQ(name, "P001");
    EXPECT_EQ(picks[65 - kFirstRoundSlots], "T1");
    EXPECT_EQ(picks[100 - kFirstRoundSlots], "");  // not a team of the results
    EXPECT_EQ(picks[121 - kFirstRoundSlots], "Four 1");
    EXPECT_EQ(picks[kChampionSlot - kFirstRoundSlots], "T001");
    EXPECT_EQ(one.players[0].second[kChampionSlot - kFirstRoundSlots], "Dream 000");
    for (int threads : {2, 3}) {
        EXPECT_TRUE(loadOn(pool, threads) == one) << threads << " threads";
    }
}

TEST(StandingsFlow, AFileThatCannotBeReadStopsTheLoadingOnAnyNumberOfThreads) {
    const TempDir pool;
    writeManyPlayers(pool, "P150.bkt");
    const Loaded one = loadOn(pool, 1);
    // The unreadable file stops the whole load with its path, and no players come back even though
    // the other files are sound.
    EXPECT_EQ(one.failure,
              "An error occured in Sub Score_Click(), module ScoreAll. File too large | " +
                  pool.file("P150.bkt"));
    EXPECT_TRUE(one.players.empty());
    EXPECT_EQ(one.told.size(), 4u) << "the short files before it are told, and no other";
    for (int threads : {2, 3}) {
        // With more threads the files after P150 may already have been read. Even so, the result
        // and the messages must match a one-thread load.
        EXPECT_TRUE(loadOn(pool, threads) == one) << threads << " threads";
    }
}

TEST(StandingsFlow, TheWindowsKeepTheirTextsForEverySpoiltPool) {
    // The command line names the file; the message boxes say what they always said.
    for (const test::SpoiltPool& c : test::spoiltPools()) {
        SCOPED_TRACE(c.what);
        // Each spoilt pool gives exactly one text, either shown by the prompter or returned as the
        // error. goesOn says whether the load still succeeds.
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
    // Without a settings file the points per game are 2, 5, 10, 15, 20 and 30 by round.
    EXPECT_EQ(loaded.points, (PointValues{2, 5, 10, 15, 20, 30}));
    EXPECT_TRUE(loaded.picks.players.empty());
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
    // A removed folder fails as a Form_Load error, and a missing results file as a run-time error.
    // Short results report their field count of 2, and two settings lines give no data. A points
    // line that is not a number is a run-time error.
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
        // The prompter stays empty in every case, because the text goes back in the error for the
        // caller to show.
        EXPECT_TRUE(prompter.shown.empty());
    }
}

}  // namespace
}  // namespace pelmora
