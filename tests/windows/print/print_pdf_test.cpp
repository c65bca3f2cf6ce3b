/*
 * Prints through a real QtPrinter, which writes one PDF file per document into a "Pelmora
 * Printouts" folder under a temporary directory. The test then reads those files back for page
 * count, orientation, extracted text and the Title entry. Before printing, activate runs the print
 * dialog's activation code against a recording surface, which fills state.print.list from the
 * pool. The tests then set selections and options in the state and call the print flow functions
 * directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/qt_printer.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_paths.h"
#include "flows/print/print_flow.h"
#include "flows/program/current_pool.h"
#include "support/pdf_tools.h"
#include "support/print_pool_fixture.h"
#include "support/recording_surface.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using ::testing::HasSubstr;

// Printing through the Qt printer into PDF files of a folder, one file per document.
class PdfPrintTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir exists before pool and out are derived from
    // it, and printer exists before its address is handed to the context.
    PdfPrintTest() {
        std::filesystem::create_directory(pool);
        setCurPath(t.state, pool);
        t.ctx.printer = &printer;
    }

    // Runs the dialog's activation against an off-screen surface; print.list holds the pool's
    // brackets only after this runs.
    void activate() {
        test::RecordingSurface preview(8000, 6000, false);
        onPrintDialogActivated(t.ctx, preview);
    }

    // The PDF files written, in the order printed.
    [[nodiscard]] std::vector<std::string> printed() const {
        // When nothing was printed the folder may not exist, and listFiles then gives no value, so
        // the result is an empty list.
        auto listed = listFiles(out);
        std::vector<std::string> names = listed ? std::move(*listed) : std::vector<std::string>();
        for (auto& n : names) {
            n = out + "/" + n;
        }
        return names;
    }

    test::TempDir dir;
    std::string pool = dir.path() + "/pool";
    std::string out = dir.path() + "/Pelmora Printouts";
    test::TestContext t;
    QtPrinter printer{out};
};

// A single bracket with three teams, a name and a score: exactly one landscape page must appear.
TEST_F(PdfPrintTest, PrintGivesOneLandscapePageWithNamesAndCaptions) {
    t.state.slots[0] = "Duke";
    t.state.slots[64] = "Kansas";
    t.state.slots[126] = "Gonzaga";
    t.state.setBracketName("Ann");
    t.state.scoreText = "score:  42";
    printBracketOnShow(t.ctx);

    const auto files = printed();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test::pdfPages(files[0]), 1);
    EXPECT_TRUE(test::pdfLandscape(files[0]));
    const std::string text = test::pdfText(files[0]);
    // The text extraction joins the two blanks of the score.
    for (const char* expected : {"Duke", "Kansas", "Gonzaga", "Ann", "score:", "42"}) {
        EXPECT_THAT(text, HasSubstr(expected));
    }
    EXPECT_THAT(t.state.print.outputNote, HasSubstr(files[0]));
}

// With the score included, the summary comes first as a portrait document, then one landscape page
// per bracket, Ann, Bob, initial and results, each titled with the bracket name without ".bkt".
TEST_F(PdfPrintTest, PrintAllGivesTheSummaryThenOnePagePerEntry) {
    test::makePool(pool);
    activate();
    t.state.print.includeScore = true;
    printAllBrackets(t.ctx);

    const auto files = printed();
    ASSERT_EQ(files.size(), 5u);
    EXPECT_FALSE(test::pdfLandscape(files[0]));
    const std::string summary = test::pdfText(files[0]);
    for (const char* line :
         {"Scores for Season1", "Points Available:", "354", "Detail for each Bracket in Season1",
          "Ann:", "Number correct: 26", "Total Points: 52", "Picked T0 to win.",
          "Bob:", "Number correct: 32", "Total Points: 64", "Did not pick a team to win.",
          "******************************"}) {
        EXPECT_THAT(summary, HasSubstr(line));
    }
    EXPECT_LT(summary.find("Ann:"), summary.find("Bob:"));

    const char* names[] = {"Ann", "Bob", "initial", "results"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(test::pdfInfo(files[i + 1], "Title"), names[i]);
        EXPECT_EQ(test::pdfPages(files[i + 1]), 1);
        EXPECT_TRUE(test::pdfLandscape(files[i + 1]));
        EXPECT_THAT(test::pdfText(files[i + 1]), HasSubstr(names[i]));
    }
    EXPECT_EQ(t.state.print.status, "Done.");
}

// The flow still reports "Done." even when it writes no file at all.
TEST_F(PdfPrintTest, NothingSelectedPrintsNoDocument) {
    test::makePool(pool);
    activate();
    printSelectedBrackets(t.ctx);
    EXPECT_EQ(t.state.print.status, "Done.");
    EXPECT_TRUE(printed().empty());
}

// Removing Ann, Bob and initial leaves P000 to P249 plus results, 251 entries. Zero padding keeps
// name order equal to number order, so P009 comes before P010.
TEST_F(PdfPrintTest, TwoHundredFiftyBracketsGiveTwoHundredFiftyPages) {
    test::makePool(pool);
    for (int i = 0; i < 250; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d.bkt", i);
        test::writeBracket(pool + "/" + name, test::annPicks());
    }
    for (const char* own : {"Ann.bkt", "Bob.bkt", "initial.bkt"}) {
        std::filesystem::remove(pool + "/" + own);
    }
    activate();
    ASSERT_EQ(t.state.print.list.size(), 251u);  // the players and results
    t.state.print.selected.assign(251, true);
    // The last entry, results, is left out; the result is 251 files: the summary and 250 brackets.
    t.state.print.selected.back() = false;
    t.state.print.includeScore = true;
    printSelectedBrackets(t.ctx);

    const auto files = printed();
    ASSERT_EQ(files.size(), 251u);
    // The summary of 250 players runs over several pages.
    EXPECT_GT(test::pdfPages(files[0]), 1);
    EXPECT_THAT(test::pdfText(files[0]), HasSubstr("P249:"));
    for (int i = 0; i < 250; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%03d", i);
        ASSERT_EQ(test::pdfInfo(files[i + 1], "Title"), name);
        ASSERT_EQ(test::pdfPages(files[i + 1]), 1) << name;
    }
}

}  // namespace
}  // namespace pelmora
