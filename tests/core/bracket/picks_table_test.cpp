/*
 * Tests the CSV table of picks. picksCsv and pickSheetCsv write it, and readPicksTable reads it
 * against a pool's first-round teams. The result is either a problem that refuses the whole file
 * or one row per player, each with its line, errors, warnings and a bracket built by row.bracket.
 * A row with errors leaves the table ok; only a file that is no table of picks fails it. Game
 * columns are headed by a gameLabel or a slot number, matched without regard to case or
 * surrounding blanks.
 */
#include "core/bracket/picks_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "support/bracket_builders.h"

namespace pelmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A pool whose teams carry what a CSV cell has to quote or convert.
BracketSlots awkwardInitial() {
    // test::teams gives names of the form "T" plus the slot number, which later tests index by.
    // Five of them are replaced here.
    BracketSlots initial = test::teams("T", kFirstRoundSlots);
    initial[0] = "Northfield State";
    initial[1] = "Saint Mary's, Moraga";
    initial[2] = "Université Laval";
    initial[3] = "The \"Blue\" Hens";
    initial[4] = "São Paulo";
    return initial;
}

// Every pick of `slots` that a team reaches through a cleared game is cleared too: an
// incomplete bracket as a player may save it.
void clearPick(BracketSlots& slots, int slot) {
    // This is a copy, not a reference: clearing the first slot would otherwise empty `team` and
    // stop the loop at once.
    const std::string team = slots[slot];
    // The walk climbs parent by parent. It stops at the first slot holding another team, or once s
    // is no longer below kSlotCount.
    for (int s = slot; s < kSlotCount && slots[s] == team; s = parentSlot(s)) {
        slots[s].clear();
    }
}

TEST(GameLabel, NamesEachGameByItsRoundAndPlace) {
    // The game number is the slot minus its round's first slot, plus one, so 98 − 96 + 1 = 3 and
    // 119 − 112 + 1 = 8. Slots 124 and 125 are the two places of the final.
    const std::pair<int, const char*> cases[] = {
        {64, "Round of 32 – game 1"}, {95, "Round of 32 – game 32"},
        {98, "Round of 16 – game 3"}, {119, "Quarterfinals – game 8"},
        {120, "Semifinals – game 1"}, {124, "Final – team 1"},
        {125, "Final – team 2"},      {126, "Championship"},
    };
    for (const auto& [slot, label] : cases) {
        EXPECT_EQ(gameLabel(slot), label) << slot;
    }
}

// What picksCsv writes, readPicksTable gives back: the same brackets, complete or not,
// the same names, whatever they hold.
TEST(PicksTable, ExportReadsBackAsTheSameBrackets) {
    const BracketSlots initial = awkwardInitial();
    // A fixed seed keeps the random brackets the same on every run.
    std::mt19937 random(20260313);
    std::vector<TableBracket> players;
    // The names include a comma, a leading blank, an apostrophe and a non-ASCII letter; the
    // leading blank is trimmed on reading.
    const char* names[] = {"Ann", "Zoë, the 2nd", " leading blank kept out", "O'Neil", "x,y,z"};
    for (int i = 0; i < 40; ++i) {
        TableBracket player{std::string(names[i % 5]) + std::to_string(i),
                            test::randomPicks(random)};
        std::copy_n(initial.begin(), kFirstRoundSlots, player.slots.begin());
        // The random picks are of the Tn teams; the names are the initial bracket's.
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            // The random picks are "T" plus a number, and that number indexes initial, so each
            // pick becomes the pool's own spelling of the team.
            player.slots[s] = initial[std::stoi(player.slots[s].substr(1))];
        }
        if (i % 3 == 0) {
            // The remainder modulo 63 picks one of the 63 slots from kFirstRoundSlots onward, so
            // every third player gets an incomplete bracket.
            clearPick(player.slots, kFirstRoundSlots + static_cast<int>(random() % 63));
        }
        players.push_back(player);
    }
    const PicksTable table = readPicksTable(picksCsv(players), initial);
    // gtest evaluates the streamed message only when the assertion fails, so `problem` is read
    // only for a table that is not ok.
    ASSERT_TRUE(table.ok()) << table.problem->problem;
    ASSERT_EQ(table.rows.size(), players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        const PicksRow& row = table.rows[i];
        EXPECT_THAT(row.errors, IsEmpty()) << row.player;
        EXPECT_EQ(row.line, static_cast<int>(i) + 2);
        const std::string name = players[i].name;
        EXPECT_EQ(row.player, name.front() == ' ' ? name.substr(1) : name);
        // row.bracket combines initial's first-round teams with the row's picks, so it equals the
        // whole bracket that was written.
        EXPECT_EQ(row.bracket(initial), players[i].slots) << row.player;
        // Only rows with a cleared pick warn, about the games left without one.
        EXPECT_EQ(row.warnings.empty(), i % 3 != 0) << row.player;
    }
}

// One case: a header, rows fed to readPicksTable, and the errors expected of its last row, in the
// order they are reported.
struct BadRow {
    const char* what;
    const char* header;  // after "Player,"
    std::vector<const char*> rows;
    // The errors of the last row.
    std::vector<const char*> errors;
};

// Slots 64 and 65 are the games of T0-T1 and T2-T3; 96 is the game of their winners.
TEST(PicksTable, TellsEveryErrorOfARow) {
    // The errors come in this order: the player name, then the cell count, then each game in
    // column order. A game whose earlier pick is already wrong gets no error of its own, as with
    // T1 in 96 after Nowhere in 64. Names that differ only in surrounding blanks count as the same
    // player.
    const BadRow cases[] = {
        {"unknown team",
         "64,65",
         {"Ann,T0,Nowhere"},
         {"Round of 32 – game 2: \"Nowhere\" is no team of this pool"}},
        {"not sent into the game",
         "64,65,96",
         {"Ann,T0,T3,T2"},
         {"Round of 16 – game 1: T2 did not win its earlier game in this row"}},
        {"earlier game not picked",
         "64,65,96",
         {"Ann,T0,,T3"},
         {"Round of 16 – game 1: T3 did not win its earlier game in this row"}},
        {"another part of the bracket",
         "64,96",
         {"Ann,T9,T40"},
         {"Round of 32 – game 1: T9 does not play in this part of the bracket",
          "Round of 16 – game 1: T40 does not play in this part of the bracket"}},
        {"a wrong pick told once",
         "64,96",
         {"Ann,Nowhere,T1"},
         {"Round of 32 – game 1: \"Nowhere\" is no team of this pool"}},
        {"all errors of one row",
         "64,65,96",
         {"a/b,Nowhere,T9,T2,extra"},
         {"Player: \"a/b\" cannot be used as a player name: a name may not be \".\" or \"..\", "
          "nor contain \"/\", a double quote or a control character",
          "the row has 5 cells where the header has 4",
          "Round of 32 – game 1: \"Nowhere\" is no team of this pool",
          "Round of 32 – game 2: T9 does not play in this part of the bracket"}},
        {"double quote in a name",
         "64",
         {"\"Ann \"\"A\"\"\",T0"},
         {"Player: \"Ann \"A\"\" cannot be used as a player name: a name may not be \".\" or "
          "\"..\", nor contain \"/\", a double quote or a control character"}},
        {"line break in a name",
         "64",
         {"\"Ann\r\nB\",T0"},
         {"Player: \"Ann\r\nB\" cannot be used as a player name: a name may not be \".\" or "
          "\"..\", nor contain \"/\", a double quote or a control character"}},
        {"a pool file's name",
         "64",
         {"settings,T0"},
         {"Player: \"settings\" cannot be used as a player name: it is the name of one of the "
          "pool's own files"}},
        {"results",
         "64",
         {"results,T0"},
         {"Player: \"results\" cannot be used as a player name: it is the name of one of the "
          "pool's own files"}},
        {"empty name", "64", {" ,T0"}, {"Player: the name is empty"}},
        {"two rows, one name",
         "64",
         {"Ann,T0", " Ann ,T1"},
         {"Player: Ann is also the name of the row on line 2"}},
        {"short row", "64,65,96", {"Ann,T0,T2"}, {"the row has 3 cells where the header has 4"}},
        {"long row", "64", {"Ann,T0,"}, {"the row has 3 cells where the header has 2"}},
        {"line break in a team",
         "64",
         {"Ann,\"T0\r\n\""},
         {"Round of 32 – game 1: \"T0\r\n\" is no team of this pool"}},
    };
    // Team Tn starts in slot n, so T9 plays in game 68, and T40 is in neither game 64 nor game 96.
    const BracketSlots initial = test::teams("T", kFirstRoundSlots);
    for (const BadRow& c : cases) {
        std::string csv = std::string("Player,") + c.header + "\r\n";
        for (const char* row : c.rows) {
            csv += std::string(row) + "\r\n";
        }
        const PicksTable table = readPicksTable(csv, initial);
        // A row with errors still leaves the table ok, because the errors belong to that row.
        ASSERT_TRUE(table.ok()) << c.what << ": " << table.problem->problem;
        ASSERT_EQ(table.rows.size(), c.rows.size()) << c.what;
        // ElementsAreArray checks the count and the order of the errors.
        EXPECT_THAT(table.rows.back().errors, ::testing::ElementsAreArray(c.errors)) << c.what;
        EXPECT_FALSE(table.rows.back().ok()) << c.what;
        if (c.rows.size() > 1) {
            // In the two-row case the first row is fine; only the later row with the same name is
            // wrong.
            EXPECT_TRUE(table.rows.front().ok()) << c.what;
        }
    }
}

TEST(PicksTable, MatchesTeamsWithoutRegardToCaseOrBlanksAndWritesThePoolsSpelling) {
    const BracketSlots initial = awkwardInitial();
    const std::string csv =
        "player,Round of 32 - GAME 1,  round of 32 – game 2 ,96,126\n"
        "Ann,  NORTHFIELD state ,\"the \"\"blue\"\" hens\",northfield STATE,\n";
    const PicksTable table = readPicksTable(csv, initial);
    ASSERT_TRUE(table.ok()) << table.problem->problem;
    ASSERT_EQ(table.rows.size(), 1u);
    const PicksRow& row = table.rows.front();
    EXPECT_THAT(row.errors, IsEmpty());
    // Picks match a pool team whatever their case or surrounding blanks, and the bracket holds the
    // pool's spelling.
    EXPECT_EQ(row.bracket(initial)[64], "Northfield State");
    EXPECT_EQ(row.bracket(initial)[65], "The \"Blue\" Hens");
    EXPECT_EQ(row.bracket(initial)[96], "Northfield State");
    EXPECT_EQ(row.bracket(initial)[126], "");
    // First-round slots come from initial, not from the row.
    EXPECT_EQ(row.bracket(initial)[5], initial[5]);
    // 63 games less the three picked leaves 60. The warning names the first three and then "...".
    EXPECT_THAT(row.warnings, ElementsAre("60 games have no pick: Round of 32 – game 3, Round of "
                                          "32 – game 4, Round of 32 – game 5, ..."));
}

TEST(PicksTable, ReadsByteOrderMarkCrLfInQuotesAndWindows1252) {
    const BracketSlots initial = awkwardInitial();
    struct Case {
        const char* what;
        std::string csv;
        std::string player;
        int slot;
        std::string pick;
        int line;
    };
    // The first two cases read the same name and team: once as UTF-8 behind a byte order mark, and
    // once as Windows-1252 bytes converted on reading. In the last case, a final row of empty
    // cells is not read as a row.
    const Case cases[] = {
        {"byte order mark", "\xEF\xBB\xBFPlayer,65\r\nZoë,université LAVAL\r\n", "Zoë", 65,
         "Université Laval", 2},
        {"Windows-1252", "Player,65\r\nZo\xEB,UNIVERSIT\xC9 laval\r\n", "Zoë", 65,
         "Université Laval", 2},
        {"line break in quotes and a blank line",
         "Player,64\r\n\"Two\r\nlines\",T0\r\n\r\nZoë,\"Northfield\r\nState\"\r\nAnn,northfield "
         "state\n",
         "Ann", 64, "Northfield State", 7},
        {"no line end at the end", "Player,64\nAnn,Northfield State", "Ann", 64, "Northfield State",
         2},
        {"empty cells of a spreadsheet's row end the file", "Player,64\nAnn,Northfield State\n,\n",
         "Ann", 64, "Northfield State", 2},
    };
    for (const Case& c : cases) {
        const PicksTable table = readPicksTable(c.csv, initial);
        ASSERT_TRUE(table.ok()) << c.what << ": " << table.problem->problem;
        const PicksRow& row = table.rows.back();
        EXPECT_EQ(row.player, c.player) << c.what;
        EXPECT_EQ(row.bracket(initial)[c.slot], c.pick) << c.what;
        EXPECT_EQ(row.line, c.line) << c.what;
    }
}

TEST(PicksTable, RefusesAFileThatIsNoTableOfPicks) {
    const std::pair<const char*, CsvProblem> cases[] = {
        {"", {1, "the file is empty: a table of picks has a header row and a row for each player"}},
        {"\xEF\xBB\xBF\r\n\r\n",
         {1, "the file is empty: a table of picks has a header row and a row for each player"}},
        {"Player,64\r\n", {1, "the file holds the header alone, and no row of picks"}},
        {"Name,64\r\nAnn,T0\r\n",
         {1,
          "the first column is headed \"Name\"; a table of picks begins with a \"Player\" column"}},
        {"\r\nPlayer,64,Round of 32 – game 1\r\n",
         {2, "column 3 is headed \"Round of 32 – game 1\", the game of column 2"}},
        {"Player,63\r\n",
         {1,
          "column 2 is headed \"63\", which is no game: a game is headed by its label, such as "
          "\"Round of 32 – game 1\", or its slot number, 64 to 126"}},
        {"Player,64\r\nAnn,T\"0\r\n",
         {2,
          "not a CSV file: error parsing data while strict checking enabled (a double quote "
          "belongs at the start and end of a cell, and one inside a quoted cell is written "
          "twice)"}},
        {"Player,64\r\nAnn,\"T0\r\n",
         {2,
          "not a CSV file: error parsing data while strict checking enabled (a double quote "
          "belongs at the start and end of a cell, and one inside a quoted cell is written "
          "twice)"}},
    };
    for (const auto& [csv, problem] : cases) {
        const PicksTable table = readPicksTable(csv, test::teams("T", kFirstRoundSlots));
        ASSERT_FALSE(table.ok()) << csv;
        EXPECT_EQ(table.problem->line, problem.line) << csv;
        EXPECT_EQ(table.problem->problem, problem.problem) << csv;
    }
}

// The sheet's example row is a whole bracket that reads back without a word.
TEST(PickSheet, IsAHeaderAndAWholeExampleBracket) {
    const BracketSlots initial = awkwardInitial();
    const std::string sheet = pickSheetCsv(initial);
    const CsvRecords records = readCsvRecords(sheet);
    // The sheet is a header plus one example row.
    ASSERT_EQ(records.records.size(), 2u);
    // The header is Player followed by one column per game, 64 cells in all.
    EXPECT_EQ(records.records[0].cells.size(), 64u);
    EXPECT_EQ(records.records[0].cells[1], "Round of 32 – game 1");
    const PicksTable table = readPicksTable(sheet, initial);
    ASSERT_TRUE(table.ok());
    const PicksRow& row = table.rows.front();
    EXPECT_THAT(row.errors, IsEmpty());
    EXPECT_THAT(row.warnings, IsEmpty());
    // Both checked picks are the team from its game's first slot: initial[0] as champion, and
    // initial[2] for slot 65.
    EXPECT_EQ(row.bracket(initial)[126], "Northfield State");
    EXPECT_EQ(row.bracket(initial)[65], "Université Laval");
}

}  // namespace
}  // namespace pelmora
