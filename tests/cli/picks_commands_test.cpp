/*
 * Tests the import and export commands, which move player brackets between a pool folder and a CSV
 * table of picks, run in this process. A Pool fixture writes initial.bkt and results.bkt with team
 * names that need quoting or are not ASCII. Tests add player .bkt files, run a command, and
 * compare the files byte for byte along with the status, the output and the errors. Cases cover
 * round trips, row errors and warnings with their line numbers, what happens to a player who
 * already has a bracket, failures of a whole file, option clashes that give status 2, and the pick
 * sheet and standings exports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "cli/command_line.h"
#include "core/bracket/picks_table.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/bracket/picks_transfer.h"
#include "support/bracket_builders.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

// Adds the program name, since parseCommandLine takes a full argument list.
CommandRun run(const QStringList& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(parseCommandLine(QStringList{"pelmora"} + args), out, err);
    return {status, out.str(), err.str()};
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A pool folder with an initial bracket whose teams need quoting and converting, and
// results; the players are added by each test.
class Pool {
public:
    // The first four team names hold a comma, an apostrophe, a non-ASCII letter and double quotes,
    // to exercise CSV quoting and text conversion. results.bkt starts equal to initial.bkt, so no
    // game is played yet.
    Pool() {
        m_initial = test::teams("T", kFirstRoundSlots);
        m_initial[0] = "Northfield State";
        m_initial[1] = "Saint Mary's, Moraga";
        m_initial[2] = "Université Laval";
        m_initial[3] = "The \"Blue\" Hens";
        writeBytes(file("initial.bkt"), bracketFileBytes(m_initial));
        writeBytes(file("results.bkt"), bracketFileBytes(m_initial));
    }
    [[nodiscard]] std::string path() const { return m_dir.path(); }
    [[nodiscard]] std::string file(const std::string& name) const { return m_dir.file(name); }
    [[nodiscard]] const BracketSlots& initial() const { return m_initial; }

    // A played-out bracket of random winners with this pool's team names.
    BracketSlots randomBracket(std::mt19937& random) const {
        BracketSlots slots = m_initial;
        for (int s = 0; s < kSlotCount - 1; s += 2) {
            // Each pair of slots (s, s+1) sends one of its two entries to parentSlot(s), picked by
            // the low bit of the next random number. For example, s = 0 sends slot 0 or slot 1.
            slots[parentSlot(s)] = slots[s + static_cast<int>(random() & 1)];
        }
        return slots;
    }
    // The player's name becomes the file name, so names must be usable as file names.
    void addPlayer(const std::string& name, const BracketSlots& slots) const {
        writeBytes(file(name + ".bkt"), bracketFileBytes(slots));
    }
    // Sorted, so comparisons do not depend on the order in which the directory is listed.
    [[nodiscard]] std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempDir m_dir;
    BracketSlots m_initial;
};

// Export, then import into another pool of the same teams: the same files, byte for byte.
TEST(PicksCommands, ExportThenImportGivesTheSameBracketFiles) {
    Pool from;
    // A fixed seed makes the random brackets the same on every run.
    std::mt19937 random(7);
    const char* names[] = {"Ann", "Zoë, the 2nd", "O'Neil & Co", "Ünal", "bob"};
    for (const char* name : names) {
        BracketSlots slots = from.randomBracket(random);
        // Only "bob" starts with a lowercase b, so his is the one bracket without a champion.
        if (name[0] == 'b') {  // an incomplete bracket: the champion not picked yet
            slots[kChampionSlot].clear();
        }
        from.addPlayer(name, slots);
    }
    TempDir out;
    const std::string csv = out.file("picks.csv");
    const CommandRun exported = run({"export", q(from.path()), "-o", q(csv)});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "");

    Pool to;
    const CommandRun imported = run({"import", q(to.path()), q(csv)});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "pelmora: warning: " + csv + ":3: 1 game has no pick: Championship\n");
    EXPECT_EQ(imported.out, "5 brackets written.\n");
    // The same set of files, each identical to its source.
    ASSERT_EQ(to.fileNames(), from.fileNames());
    for (const char* name : names) {
        EXPECT_EQ(readBytes(to.file(std::string(name) + ".bkt")),
                  readBytes(from.file(std::string(name) + ".bkt")))
            << name;
    }
    // Without -o the table goes to standard output.
    EXPECT_EQ(run({"export", q(from.path())}).out, readBytes(csv));
}

// A row with errors writes nothing and makes the status 1; the other rows are written.
TEST(PicksCommands, RowsWithErrorsWriteNothing) {
    Pool pool;
    TempDir dir;
    const std::string csv = dir.file("in.csv");
    // The header names slots 64, 65 and 96. Row 2 uses other letter case, and row 3 has a bad
    // name, a team from the wrong part of the bracket and an unknown team. Row 4 is fine, and row
    // 5 repeats Ann. That gives two brackets written, Ann and Cy, and two rows with errors.
    writeBytes(csv,
               "Player,64,65,96\r\n"
               "Ann,northfield state,université laval,Northfield State\r\n"
               "a/b,T9,Nowhere,\r\n"
               "Cy,Northfield State,Université Laval,Université Laval\r\n"
               "Ann,Northfield State,,\r\n");
    // A dry run writes nothing, so the real run that follows starts from the same pool and prints
    // the same errors.
    for (const bool dryRun : {true, false}) {
        QStringList args{"import", q(pool.path()), q(csv)};
        if (dryRun) {
            args << "--dry-run";
        }
        const CommandRun r = run(args);
        EXPECT_EQ(r.status, 1);
        const auto told = [&](int line, const std::string& problem) {
            return "pelmora: " + csv + ":" + std::to_string(line) + ": " + problem + "\n";
        };
        const auto warned = [&](int line, const std::string& problem) {
            return "pelmora: warning: " + csv + ":" + std::to_string(line) + ": " + problem + "\n";
        };
        const std::string fromGame3 =
            "no pick: Round of 32 – game 3, Round of 32 – game 4, Round of 32 – game 5, ...";
        // The counts imply 63 games. Row 2 fills 3 cells, leaving 60 open; row 3 fills 2, leaving
        // 61, since cells with errors still count as picks; row 5 fills 1, leaving 62. Rows with
        // errors still get their warning.
        EXPECT_EQ(
            r.err,
            warned(2, "60 games have " + fromGame3) +
                told(3,
                     "Player: \"a/b\" cannot be used as a player name: a name may not "
                     "be \".\" or \"..\", nor contain \"/\", a double quote or a "
                     "control character") +
                told(3, "Round of 32 – game 1: T9 does not play in this part of the bracket") +
                told(3, "Round of 32 – game 2: \"Nowhere\" is no team of this pool") +
                warned(3, "61 games have " + fromGame3) + warned(4, "60 games have " + fromGame3) +
                told(5, "Player: Ann is also the name of the row on line 2") +
                warned(5,
                       "62 games have no pick: Round of 32 – game 2, Round of 32 – game "
                       "3, Round of 32 – game 4, ..."));
        if (dryRun) {
            EXPECT_EQ(r.out, "2 brackets would be written, 2 rows with errors not imported.\n");
            EXPECT_EQ(pool.fileNames(), (std::vector<std::string>{"initial.bkt", "results.bkt"}));
        } else {
            EXPECT_EQ(r.out, "2 brackets written, 2 rows with errors not imported.\n");
            EXPECT_EQ(pool.fileNames(), (std::vector<std::string>{"Ann.bkt", "Cy.bkt",
                                                                  "initial.bkt", "results.bkt"}));
        }
    }
    // Ann's file holds the pool's spelling of each team, not the lowercase text from the table.
    BracketSlots ann = pool.initial();
    ann[64] = ann[96] = "Northfield State";
    ann[65] = "Université Laval";
    EXPECT_EQ(readBytes(pool.file("Ann.bkt")), bracketFileBytes(ann));
}

// A player who has a bracket keeps it unless the command line says otherwise.
TEST(PicksCommands, AnExistingPlayerIsKeptSkippedOrReplaced) {
    struct Case {
        const char* option;
        int status;
        const char* out;
        bool replaced;
    };
    // Without an option, Ann keeps her bracket and the status is 1. With --skip-existing the
    // status is 0. With --replace her bracket is written over with the empty one.
    const Case cases[] = {
        {nullptr, 1, "1 bracket written, 1 row not written.\n", false},
        {"--skip-existing", 0, "1 bracket written, 1 skipped (already in the pool).\n", false},
        {"--replace", 0, "2 brackets written.\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option == nullptr ? "no option" : c.option);
        Pool pool;
        std::mt19937 random(3);
        const BracketSlots before = pool.randomBracket(random);
        pool.addPlayer("Ann", before);
        TempDir dir;
        const std::string csv = dir.file("in.csv");
        // The table has only a Player column, so each row gives the initial bracket with no picks.
        BracketSlots after = pool.initial();
        writeBytes(csv, "Player\r\nBo\r\nAnn\r\n");
        QStringList args{"import", q(pool.path()), q(csv)};
        if (c.option != nullptr) {
            args << c.option;
        }
        const CommandRun r = run(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(readBytes(pool.file("Ann.bkt")), bracketFileBytes(c.replaced ? after : before));
        EXPECT_EQ(readBytes(pool.file("Bo.bkt")), bracketFileBytes(after));
        if (c.option == nullptr) {
            // Only a substring is checked, so other lines on standard error do not matter.
            EXPECT_THAT(r.err, ::testing::HasSubstr(
                                   "pelmora: " + csv +
                                   ":3: Ann.bkt is in the pool already and "
                                   "is kept (--replace replaces it, --skip-existing skips it)\n"));
        }
    }
}

TEST(PicksCommands, FailuresOfTheWholeFileAndWrongCommandLines) {
    Pool pool;
    TempDir dir;
    const std::string csv = dir.file("in.csv");
    // The first column must be headed "Player"; here it is "Name".
    writeBytes(csv, "Name,64\r\nAnn,T0\r\n");
    const CommandRun notATable = run({"import", q(pool.path()), q(csv)});
    EXPECT_EQ(notATable.status, 1);
    EXPECT_EQ(notATable.err, "pelmora: " + csv +
                                 ":1: the first column is headed \"Name\"; a table of picks "
                                 "begins with a \"Player\" column\n");
    const CommandRun missing = run({"import", q(pool.path()), q(dir.file("none.csv"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "pelmora: " + dir.file("none.csv") + ": No such file or directory\n");
    // A folder without initial.bkt is no pool, and the error names the missing file.
    const CommandRun noPool = run({"export", q(dir.path())});
    EXPECT_EQ(noPool.status, 1);
    EXPECT_EQ(noPool.err, "pelmora: " + dir.file("initial.bkt") + ": No such file or directory\n");
    // None of these failures wrote anything into the pool.
    EXPECT_EQ(pool.fileNames(), (std::vector<std::string>{"initial.bkt", "results.bkt"}));

    // Each line is a command-line mistake: two clashing import options, two clashing export
    // options, an import option given to export, an export option given to import, and --dry-run
    // with no command.
    const QStringList mistakes[] = {
        {"import", q(pool.path()), q(csv), "--replace", "--skip-existing"},
        {"export", q(pool.path()), "--sheet", "--standings"},
        {"export", q(pool.path()), "--replace"},
        {"import", q(pool.path()), q(csv), "--sheet"},
        {"--dry-run"},
    };
    for (const QStringList& args : mistakes) {
        EXPECT_EQ(run(args).status, 2) << args.join(' ').toStdString();
    }
}

TEST(PicksCommands, ExportsAPickSheetAndTheStandings) {
    Pool pool;
    TempDir dir;
    const CommandRun sheet = run({"export", q(pool.path()), "--sheet"});
    EXPECT_EQ(sheet.status, 0);
    // With no players added yet, the sheet depends only on the initial bracket.
    EXPECT_EQ(sheet.out, pickSheetCsv(pool.initial()));

    // The upper team wins every game played so far: all but the semifinals and the final.
    BracketSlots ann = pool.initial();
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        ann[s] = ann[2 * (s - kFirstRoundSlots)];
    }
    // The results clear every slot from 124 on, leaving the last three games open.
    BracketSlots results = ann;
    for (int s = 124; s < kSlotCount; ++s) {
        results[s].clear();
    }
    writeBytes(pool.file("results.bkt"), bracketFileBytes(results));
    // Bo's champion lost its first game.
    BracketSlots bo = ann;
    // Bo picks the lower team of the first game, which lost to the upper team in the results, and
    // carries it up every round to the final.
    bo[64] = "Saint Mary's, Moraga";
    for (int s = 96; s < kSlotCount; s = parentSlot(s)) {
        bo[s] = bo[64];
    }
    pool.addPlayer("Ann", ann);
    pool.addPlayer("Bo", bo);
    const CommandRun standings =
        run({"export", q(pool.path()), "--standings", "-o", q(dir.file("s.csv"))});
    EXPECT_EQ(standings.status, 0) << standings.err;
    const CsvRecords records = readCsvRecords(readBytes(dir.file("s.csv")));
    // One header row and one row per player.
    ASSERT_EQ(records.records.size(), 3u);
    EXPECT_THAT(records.records[0].cells,
                ::testing::ElementsAre("Player", "Score", "Max possible", "Chance", "Eliminated"));
    EXPECT_EQ(records.records[1].cells[0], "Ann");
    // Ann agrees with every result so far, so she wins in every outcome of the open games, while
    // Bo is out.
    EXPECT_EQ(records.records[1].cells[3], "100.0 %");
    EXPECT_EQ(records.records[1].cells[4], "no");
    EXPECT_EQ(records.records[2].cells[0], "Bo");
    EXPECT_EQ(records.records[2].cells[3], "0.0 %");
    EXPECT_EQ(records.records[2].cells[4], "yes");
}

// Points under which some way the open games can end takes a score out of range, while
// every score as the results stand is fine: the scores alone, with a warning.
TEST(PicksCommands, StandingsThatCannotBeWorkedOutExportTheScoresAlone) {
    Pool pool;
    TempDir dir;
    // 35200 after a first round all right, back to 17600 after the second.
    writeBytes(pool.file("settings.bkt"), "1100\r\n-1100\r\n0\r\n0\r\n0\r\n0\r\n");
    BracketSlots ann = pool.initial();
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        ann[s] = ann[2 * (s - kFirstRoundSlots)];
    }
    BracketSlots results = pool.initial();
    // Ann is right on the one played game and scores 1100, while Bo, who picked the other team,
    // scores 0.
    results[64] = ann[64];  // the one game played: Ann is right, Bo wrong
    writeBytes(pool.file("results.bkt"), bracketFileBytes(results));
    BracketSlots bo = ann;
    bo[64] = pool.initial()[1];
    pool.addPlayer("Bo", bo);
    pool.addPlayer("Ann", ann);
    const CommandRun standings =
        run({"export", q(pool.path()), "--standings", "-o", q(dir.file("s.csv"))});
    EXPECT_EQ(standings.status, 0) << standings.err;
    // The status stays 0; the warning names the pool folder.
    EXPECT_EQ(standings.err,
              "pelmora: warning: " + pool.path() + ": " + kStandingsBeyondRange + "\n");
    const CsvRecords records = readCsvRecords(readBytes(dir.file("s.csv")));
    ASSERT_EQ(records.records.size(), 3u);
    // When the standings cannot be worked out, only the Player and Score columns are written.
    EXPECT_THAT(records.records[0].cells, ::testing::ElementsAre("Player", "Score"));
    EXPECT_THAT(records.records[1].cells, ::testing::ElementsAre("Ann", "1100"));
    EXPECT_THAT(records.records[2].cells, ::testing::ElementsAre("Bo", "0"));
}

}  // namespace
}  // namespace pelmora
