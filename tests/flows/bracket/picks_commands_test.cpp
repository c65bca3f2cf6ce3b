/*
 * Tests the commands that import players' picks from a CSV table into bracket files of the current
 * pool, and that export picks, standings and a pick sheet. An import passes through an open dialog
 * and a row preview. When players already have brackets it also asks Replace, Skip or Cancel. It
 * then writes one .bkt file per accepted row and refreshes the player list. The fake prompter
 * feeds each step from queued answers. The fixture pool holds initial and results brackets of the
 * first-round teams, and CSV files and exports go to a second temporary directory.
 */
#include "flows/bracket/picks_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bracket/picks_table.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/current_pool.h"
#include "support/bracket_builders.h"
#include "support/recording_surface.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::writeBytes;
using ::testing::ElementsAre;

// The current pool, with its initial bracket and results, and a table of picks beside it.
class PicksCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both brackets hold only the first-round teams, so the results have no game decided.
        writeBytes(pool.file("initial.bkt"), bracketFileBytes(initial));
        writeBytes(pool.file("results.bkt"), bracketFileBytes(initial));
        setCurPath(t.state, pool.path());
        t.state.fileListPath = pool.path();
        t.state.quickPool.text = "Office";
    }
    // The pool's file names are sorted, so comparisons do not depend on the order the iterator
    // returns them.
    [[nodiscard]] std::vector<std::string> poolFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(pool.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A bracket of the initial teams with `picks` in slots 64, 65 and 96.
    [[nodiscard]] BracketSlots bracketWith(const char* a, const char* b, const char* c) const {
        BracketSlots slots = initial;
        slots[64] = a;
        slots[65] = b;
        slots[96] = c;
        return slots;
    }

    test::TempDir pool;
    test::TempDir elsewhere;
    test::TestContext t;
    BracketSlots initial = test::teams("T", kFirstRoundSlots);
};

TEST_F(PicksCommandsTest, ThePreviewListsEveryRowAndImportWritesTheRowsWithoutErrors) {
    const std::string csv = elsewhere.file("picks.csv");
    // The header names slot columns 64, 65 and 96. Ann writes T0 in lowercase. Bo puts T3 in slot
    // 96 although his slot 65 winner is T2. Cy's row is consistent.
    writeBytes(csv, "Player,64,65,96\r\nAnn,t0,T2,T0\r\nBo,T0,T2,T3\r\nCy,T1,T3,T3\r\n");
    t.prompter.opens.push_back(csv);
    importBrackets(t.ctx);

    ASSERT_EQ(t.prompter.openRequests.size(), 1u);
    // The open dialog starts in the pool directory.
    EXPECT_EQ(t.prompter.openRequests[0].initialDirectory, pool.path());
    ASSERT_EQ(t.prompter.previewsShown.size(), 1u);
    const RowPreview& preview = t.prompter.previewsShown[0];
    EXPECT_EQ(preview.text, csv +
                                "\n2 of 3 rows can be imported; the 1 row with errors will "
                                "not be.");
    ASSERT_EQ(preview.rows.size(), 3u);
    EXPECT_EQ(preview.rows[0].name, "Line 2: Ann");
    // Three picks leave 60 of the 63 games without one. The status names the first three of them
    // and ends with an ellipsis.
    EXPECT_EQ(preview.rows[0].status,
              "OK\n60 games have no pick: Round of 32 – game 3, Round of 32 – game 4, Round of "
              "32 – game 5, ...");
    EXPECT_EQ(preview.rows[1].name, "Line 3: Bo");
    EXPECT_EQ(preview.rows[1].status,
              "Round of 16 – game 1: T3 did not win its earlier game in this row");
    EXPECT_FALSE(preview.rows[1].ok);
    // Accept is still offered because at least one row is OK.
    EXPECT_TRUE(preview.canAccept);

    EXPECT_EQ(poolFiles(),
              (std::vector<std::string>{"Ann.bkt", "Cy.bkt", "initial.bkt", "results.bkt"}));
    // Ann's lowercase t0 is stored as T0.
    EXPECT_EQ(readBytes(pool.file("Ann.bkt")), bracketFileBytes(bracketWith("T0", "T2", "T0")));
    EXPECT_EQ(readBytes(pool.file("Cy.bkt")), bracketFileBytes(bracketWith("T1", "T3", "T3")));
    EXPECT_THAT(t.prompter.messages(),
                ElementsAre("2 brackets written, 1 row with errors not imported.\nWritten: Ann, "
                            "Cy."));
    // The quick player list is rebuilt from every bracket in the pool, initial and results
    // included.
    EXPECT_THAT(t.state.quickPlayer.items, ElementsAre("Ann", "Cy", "initial", "results"));
}

// Existing players: one question for all of them, and each answer does what it says.
TEST_F(PicksCommandsTest, ExistingPlayersAreReplacedSkippedOrTheImportStops) {
    // Ann already has a bracket in the pool and Bo does not. Each pass restores both files before
    // it imports.
    const BracketSlots before = bracketWith("T1", "T2", "T1");
    struct Case {
        Answer answer;
        bool annReplaced;
        bool boWritten;
        std::vector<std::string> messages;
    };
    const std::string question =
        "1 player has a bracket in the pool already: Ann.\nReplace All puts the imported "
        "brackets in their place; Skip Existing keeps the brackets of the pool.";
    const Case cases[] = {
        {Answer::Replace, true, true, {question, "2 brackets written.\nWritten: Ann, Bo."}},
        {Answer::Skip,
         false,
         true,
         {question,
          "1 bracket written, 1 skipped (already in the pool).\nWritten: Bo.\nSkipped: "
          "Ann."}},
        {Answer::Cancel, false, false, {question}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        std::filesystem::remove(pool.file("Bo.bkt"));
        writeBytes(pool.file("Ann.bkt"), bracketFileBytes(before));
        const std::string csv = elsewhere.file("picks.csv");
        writeBytes(csv, "Player,64,65,96\r\nAnn,T0,T2,T0\r\nBo,T0,T3,T3\r\n");
        t.prompter.shown.clear();
        t.prompter.opens.push_back(csv);
        t.prompter.answers.push_back(c.answer);
        importBrackets(t.ctx);
        EXPECT_EQ(t.prompter.messages(), c.messages);
        // The question is the third entry the prompter recorded, and it offers the three buttons.
        ASSERT_EQ(t.prompter.shown[2].buttons, Buttons::ReplaceSkipCancel);
        // The preview marks Ann's row as already in the pool and still counts it OK.
        EXPECT_EQ(t.prompter.previewsShown.back().rows[0].status,
                  "OK\na bracket of this name is in the pool already\n60 games have no pick: "
                  "Round of 32 – game 3, Round of 32 – game 4, Round of 32 – game 5, ...");
        // Cancel stops the whole import: Ann is not replaced and Bo is not written.
        EXPECT_EQ(readBytes(pool.file("Ann.bkt")),
                  bracketFileBytes(c.annReplaced ? bracketWith("T0", "T2", "T0") : before));
        EXPECT_EQ(std::filesystem::exists(pool.file("Bo.bkt")), c.boWritten);
    }
}

// The bracket on show, replaced by the import: shown afresh when it holds no unsaved
// picks; unsaved picks stay on show, never lost, and the summary says so.
TEST_F(PicksCommandsTest, TheBracketOnShowIsShownAfreshOrKeepsItsUnsavedPicks) {
    for (const bool unsaved : {false, true}) {
        SCOPED_TRACE(unsaved);
        writeBytes(pool.file("Ann.bkt"), bracketFileBytes(bracketWith("T1", "T2", "T1")));
        // Ann is loaded first so that her bracket is the one on show. The second pass edits slot
        // 65 and marks the change unsaved.
        loadBkt(t.ctx, "Ann");
        ASSERT_EQ(t.state.slots[64], "T1");
        if (unsaved) {
            t.state.slots[65] = "T3";
            t.state.unsavedChanges = true;
        }
        const BracketSlots onShow = t.state.slots;
        const std::string csv = elsewhere.file("picks.csv");
        writeBytes(csv, "Player,64,65,96\r\nAnn,T0,T2,T0\r\n");
        t.prompter.shown.clear();
        t.prompter.opens.push_back(csv);
        t.prompter.answers.push_back(Answer::Replace);
        importBrackets(t.ctx);

        EXPECT_EQ(readBytes(pool.file("Ann.bkt")), bracketFileBytes(bracketWith("T0", "T2", "T0")));
        EXPECT_EQ(t.state.bracketName, "Ann");
        if (unsaved) {
            // With unsaved picks, the state is untouched even though the file was replaced, and
            // the summary adds a warning.
            EXPECT_EQ(t.state.slots, onShow);
            EXPECT_TRUE(t.state.unsavedChanges);
            EXPECT_EQ(t.prompter.messages().back(),
                      "1 bracket written.\nWritten: Ann.\nThe picks on show of Ann are not "
                      "saved: they stay on show, and Save Bkt would put them in the place of the "
                      "imported bracket.");
        } else {
            // Without unsaved picks, the imported bracket is loaded into the state and the flag
            // stays clear.
            EXPECT_EQ(t.state.slots, bracketWith("T0", "T2", "T0"));
            EXPECT_FALSE(t.state.unsavedChanges);
        }
        // Cleared so that the next pass starts with no unsaved changes.
        t.state.unsavedChanges = false;
    }
}

TEST_F(PicksCommandsTest, NothingIsWrittenUnlessTheUserGoesOn) {
    const std::string csv = elsewhere.file("picks.csv");
    writeBytes(csv, "Player,64\r\nAnn,T0\r\n");
    // The open dialog cancelled; the preview cancelled; a file that is no table.
    importBrackets(t.ctx);
    t.prompter.opens.push_back(csv);
    t.prompter.previews.push_back(false);
    importBrackets(t.ctx);
    const std::string bad = elsewhere.file("bad.csv");
    writeBytes(bad, "Name,64\r\n");
    t.prompter.opens.push_back(bad);
    importBrackets(t.ctx);
    // Of the three attempts, only the declined one reached a preview, and only the bad header
    // produced a message.
    EXPECT_EQ(t.prompter.previewsShown.size(), 1u);
    EXPECT_THAT(t.prompter.messages(),
                ElementsAre(bad + ":1: the first column is headed \"Name\"; a table of picks "
                                  "begins with a \"Player\" column"));
    EXPECT_EQ(poolFiles(), (std::vector<std::string>{"initial.bkt", "results.bkt"}));

    // A table whose every row has an error offers Cancel alone.
    writeBytes(csv, "Player,64\r\nAnn,T9\r\n");
    t.prompter.opens.push_back(csv);
    importBrackets(t.ctx);
    EXPECT_FALSE(t.prompter.previewsShown.back().canAccept);
    EXPECT_EQ(poolFiles(), (std::vector<std::string>{"initial.bkt", "results.bkt"}));
}

// A printer whose PDF files hold a marker, their pages recorded.
class PdfRecordingPrinter : public test::RecordingPrinter {
public:
    // Writes a marker to the requested PDF path at once, then records the pages as an ordinary
    // document, so the test can see where the PDF went.
    std::unique_ptr<PrintSurface> beginPdfFile(Orientation orientation, const std::string& title,
                                               const std::string& path) override {
        pdfPaths.push_back(path);
        writeBytes(path, "%PDF recorded");
        return beginDocument(orientation, title);
    }
    std::vector<std::string> pdfPaths;
};

TEST_F(PicksCommandsTest, ExportsTheTablesAndThePickSheetWithItsPdf) {
    PdfRecordingPrinter printer;
    t.ctx.printer = &printer;
    writeBytes(pool.file("Ann.bkt"), bracketFileBytes(bracketWith("T0", "T2", "T0")));

    // Each export takes its save path from the queue in the prompter.
    t.prompter.saves.push_back(elsewhere.file("picks.csv"));
    exportPicksFile(t.ctx);
    // The save dialog suggests picks.csv as the file name.
    EXPECT_EQ(t.prompter.shown.back().save.fileName, "picks.csv");
    EXPECT_EQ(readBytes(elsewhere.file("picks.csv")),
              picksCsv({{"Ann", bracketWith("T0", "T2", "T0")}}));

    // The results of all but the last three games, so that the standings are exact.
    BracketSlots results = test::playedOut();
    for (int s = 124; s < kSlotCount; ++s) {
        results[s].clear();
    }
    writeBytes(pool.file("results.bkt"), bracketFileBytes(results));
    t.prompter.saves.push_back(elsewhere.file("standings.csv"));
    exportStandingsFile(t.ctx);
    EXPECT_EQ(readCsvRecords(readBytes(elsewhere.file("standings.csv"))).records.size(), 2u);

    t.prompter.saves.push_back(elsewhere.file("Sheet.CSV"));
    exportPickSheetFiles(t.ctx);
    // The pick sheet CSV is built from the initial bracket alone.
    EXPECT_EQ(readBytes(elsewhere.file("Sheet.CSV")), pickSheetCsv(initial));
    // The PDF sits beside the CSV, named by the same rule as pickSheetPdfPath.
    EXPECT_EQ(readBytes(elsewhere.file("Sheet.pdf")), "%PDF recorded");
    ASSERT_EQ(printer.pdfPaths.size(), 1u);
    // The file the printer wrote is gone from its own path, though it was in the export directory,
    // while Sheet.pdf holds its marker.
    EXPECT_FALSE(std::filesystem::exists(printer.pdfPaths[0]));
    EXPECT_EQ(std::filesystem::path(printer.pdfPaths[0]).parent_path(), elsewhere.path());
    // The initial bracket's teams are drawn, and nothing in the later slots.
    ASSERT_EQ(printer.documents.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& text : printer.documents[0].record->texts) {
        texts.push_back(text.text);
    }
    EXPECT_THAT(texts, ::testing::Contains("T63"));
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains("T0 ")));
    // T0 is drawn exactly once and never with a trailing blank.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "T0"), 1);
    // A line for the player's name where a bracket's score stands.
    EXPECT_THAT(texts, ::testing::Contains(::testing::StartsWith("Name: ___")));
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains(::testing::StartsWith("Score"))));
    EXPECT_THAT(t.prompter.messages(),
                ElementsAre("The pick sheet was saved as " + elsewhere.file("Sheet.CSV") + " and " +
                            elsewhere.file("Sheet.pdf") + "."));
}

// A .csv ending in either case is replaced. Otherwise .pdf is appended, so a bare ".csv" keeps its
// text and gains .pdf.
TEST(PickSheetPdfPath, ReplacesTheCsvEnding) {
    EXPECT_EQ(pickSheetPdfPath("/a/sheet.csv"), "/a/sheet.pdf");
    EXPECT_EQ(pickSheetPdfPath("/a/sheet.CSV"), "/a/sheet.pdf");
    EXPECT_EQ(pickSheetPdfPath("/a/sheet"), "/a/sheet.pdf");
    EXPECT_EQ(pickSheetPdfPath(".csv"), ".csv.pdf");
}

}  // namespace
}  // namespace pelmora
