/*
 * Drives the print dialog's flow functions through a Context whose printer records each document.
 * The fixture points the current path at a temporary directory filled by makePool, so each test
 * starts from the same pool of brackets, results and settings files. The list-based print calls
 * run after activation, which lists the directory, builds the bracket list and an all-false
 * selection, and draws the preview. Printing then loads each chosen entry into AppState, draws it
 * onto a new document and reports progress in print.status, which StatusWatcher samples on every
 * repaint of the print window. The error cases check that a failed read shows a message while the
 * remaining printing still goes on.
 */
#include "flows/print/print_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/bracket/pool_paths.h"
#include "flows/print/draw_bracket.h"
#include "flows/program/current_pool.h"
#include "support/print_pool_fixture.h"
#include "support/recording_surface.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::RecordingPrinter;
using test::RecordingSurface;
using ::testing::ElementsAre;

// Windows that remember the status line each time the print dialog is repainted.
class StatusWatcher : public test::FakeWindows {
public:
    // The reference must outlive the watcher; in the fixture, state is declared before windows, so
    // it is constructed first and destroyed last.
    explicit StatusWatcher(const AppState& state) : m_state(state) {}
    void repaint(WindowId id) override {
        if (id == WindowId::Print) {
            // Only repaints of the print dialog are sampled, so the sequence shows the status as
            // the user would have seen it.
            statuses.push_back(m_state.print.status);
        }
    }
    std::vector<std::string> statuses;

private:
    const AppState& m_state;
};

class PrintFlowTest : public ::testing::Test {
protected:
    PrintFlowTest() {
        // Set in the body because printer is declared after ctx and only exists once every member
        // is constructed.
        ctx.printer = &printer;
        setCurPath(state, dir.path());
        test::makePool(dir.path());
    }

    void activate() {
        // The preview surface is thrown away; these tests only need activation's effects on
        // AppState.
        RecordingSurface preview(8000, 6000, false);
        onPrintDialogActivated(ctx, preview);
    }

    // The texts of a document, in order.
    static std::vector<std::string> texts(const RecordingPrinter::Document& doc) {
        std::vector<std::string> out;
        for (const auto& t : doc.record->texts) {
            out.push_back(t.text);
        }
        return out;
    }

    test::TempDir dir;
    AppState state;
    test::FakePrompter prompter;
    StatusWatcher windows{state};
    Context ctx{state, prompter, windows};
    RecordingPrinter printer;
};

TEST_F(PrintFlowTest, ActivationListsThePoolAndDrawsThePreview) {
    state.print.status = "Done.";
    state.print.list = {"old"};
    state.print.selected = {true};
    state.slots[0] = "Duke";
    test::writeBytes(dir.file("Carl.BKT"), "x\r\n");

    RecordingSurface preview(8000, 6000, false);
    onPrintDialogActivated(ctx, preview);

    // Activation clears the status line, replaces the old list and resets the selection to one
    // false per entry with no current entry.
    EXPECT_EQ(state.print.status, "");
    // The expected file order ignores case: "Carl.BKT" comes before "initial.bkt", and "Score.htm"
    // after "results.bkt".
    EXPECT_THAT(state.print.files, ElementsAre("Ann.bkt", "Bob.bkt", "Carl.BKT", "initial.bkt",
                                               "results.bkt", "Score.htm", "settings.bkt"));
    // The bracket files by name: the settings file, the season report and a name that
    // does not end in ".bkt" exactly are no brackets.
    EXPECT_THAT(state.print.list, ElementsAre("Ann", "Bob", "initial", "results"));
    EXPECT_THAT(state.print.selected, ElementsAre(false, false, false, false));
    EXPECT_EQ(state.print.currentEntry, -1);
    const auto& drawn = preview.record().texts;
    ASSERT_EQ(drawn.size(), 129u);
    EXPECT_EQ(drawn[0].text, "Duke");
    // The preview draws slot names with Arial 6 bold and fills boxes with kPreviewSettings'
    // colour, where the page uses size 8.
    EXPECT_EQ(drawn[0].font, (RecordingSurface::Font{"Arial", 6, true, false}));
    EXPECT_EQ(preview.record().boxes[0].colour, kPreviewSettings.fill);

    // Coming back to the dialog lists every file once again.
    activate();
    // The list is rebuilt on each activation rather than appended to, so the second activation
    // still yields four entries.
    EXPECT_THAT(state.print.list, ElementsAre("Ann", "Bob", "initial", "results"));
}

TEST_F(PrintFlowTest, PrintGivesOneLandscapePageOfTheBracketOnShow) {
    state.slots[3] = "Duke";
    state.setBracketName("Ann");
    // This prints the bracket as it stands in AppState; it needs no activation and loads no file.
    printBracketOnShow(ctx);
    ASSERT_EQ(printer.documents.size(), 1u);
    const auto& doc = printer.documents[0];
    EXPECT_EQ(doc.orientation, Orientation::Landscape);
    EXPECT_TRUE(doc.record->ended);
    EXPECT_EQ(doc.record->pages, 1);
    ASSERT_EQ(doc.record->texts.size(), 129u);
    EXPECT_EQ(doc.record->texts[3].text, "Duke");
    EXPECT_EQ(doc.record->texts[3].font, (RecordingSurface::Font{"Arial", 8, true, false}));
    EXPECT_EQ(doc.record->texts[127].text, "Ann");
    EXPECT_EQ(doc.record->texts[127].font.size, 14);
    EXPECT_EQ(doc.record->texts[128].text, "Score: ");
    EXPECT_EQ(doc.record->texts[128].font.size, 12);
    // The printer's name for the document it produced is kept for display.
    EXPECT_EQ(state.print.outputNote, "document 1");
    EXPECT_EQ(state.slots[0], "");
}

TEST_F(PrintFlowTest, NothingSelectedPrintsNothingOrOnlyTheSummary) {
    activate();
    printSelectedBrackets(ctx);
    // With nothing selected and no score requested, the run still ends with "Done." but prints
    // nothing.
    EXPECT_EQ(state.print.status, "Done.");
    EXPECT_TRUE(printer.documents.empty());

    state.print.includeScore = true;
    printSelectedBrackets(ctx);
    ASSERT_EQ(printer.documents.size(), 1u);
    // The summary alone is a portrait document, unlike the landscape bracket pages.
    EXPECT_EQ(printer.documents[0].orientation, Orientation::Portrait);
    EXPECT_EQ(texts(printer.documents[0]).front(), "Scores for Season1");
    EXPECT_EQ(state.print.status, "Done.");
}

TEST_F(PrintFlowTest, PrintAllPrintsTheSummaryThenEveryEntryInListOrder) {
    activate();
    state.print.includeScore = true;
    printAllBrackets(ctx);

    // One summary plus one bracket document for each of the four listed entries.
    ASSERT_EQ(printer.documents.size(), 5u);
    EXPECT_EQ(printer.documents[0].title, "Score Summary");
    const char* names[] = {"Ann", "Bob", "initial", "results"};
    for (int i = 0; i < 4; ++i) {
        const auto& doc = printer.documents[i + 1];
        EXPECT_EQ(doc.orientation, Orientation::Landscape);
        EXPECT_TRUE(doc.record->ended);
        ASSERT_EQ(doc.record->texts.size(), 129u);
        EXPECT_EQ(doc.record->texts[127].text, names[i]);
    }
    // Bob's pick of slot 64 is T0, initial's is empty.
    EXPECT_EQ(printer.documents[2].record->texts[64].text, "T0");
    EXPECT_EQ(printer.documents[3].record->texts[64].text, kBlankMarker);
    // The summary adds no statuses; each entry shows "Loading" and then "Printing" before the
    // final "Done.".
    EXPECT_THAT(windows.statuses, ElementsAre("Loading Ann", "Printing Ann", "Loading Bob",
                                              "Printing Bob", "Loading initial", "Printing initial",
                                              "Loading results", "Printing results", "Done."));
    // Print all marks every entry selected, and afterwards AppState holds the last entry printed,
    // with currentEntry at its index.
    EXPECT_THAT(state.print.selected, ElementsAre(true, true, true, true));
    EXPECT_EQ(state.print.currentEntry, 3);
    EXPECT_EQ(state.bracketName, "results");
    EXPECT_EQ(state.slots[126], "");
}

TEST_F(PrintFlowTest, PrintSelectedPrintsTheSelectionInListOrder) {
    activate();
    state.print.selected = {false, true, false, true};
    printSelectedBrackets(ctx);
    ASSERT_EQ(printer.documents.size(), 2u);
    EXPECT_EQ(printer.documents[0].record->texts[127].text, "Bob");
    EXPECT_EQ(printer.documents[1].record->texts[127].text, "results");
    // The user's selection is left as it was, and currentEntry ends on the last selected index.
    EXPECT_THAT(state.print.selected, ElementsAre(false, true, false, true));
    EXPECT_EQ(state.print.currentEntry, 3);
}

TEST_F(PrintFlowTest, SummaryLinesAndStyles) {
    activate();
    printSummary(ctx);
    ASSERT_EQ(printer.documents.size(), 1u);
    const auto& doc = printer.documents[0];
    EXPECT_EQ(doc.orientation, Orientation::Portrait);
    EXPECT_TRUE(doc.record->ended);
    EXPECT_THAT(texts(doc), ElementsAre("Scores for Season1", "Points Available:  354", "",
                                        "Detail for each Bracket in Season1", "", "",
                                        "Ann: ", "Number correct: 26", "Total Points: 52",
                                        "Picked T0 to win.", "Bob: ", "Number correct: 32",
                                        "Total Points: 64", "Did not pick a team to win.",
                                        "******************************", "", "", ""));
    const RecordingSurface::Font regular{"Arial", 12, false, false};
    const RecordingSurface::Font player{"Arial", 12, true, true};
    // Player names are bold italic; every other summary line, blank ones included, is regular
    // Arial 12.
    for (const auto& t : doc.record->texts) {
        const bool isPlayer = t.text == "Ann: " || t.text == "Bob: ";
        EXPECT_EQ(t.font, isPlayer ? player : regular) << t.text;
    }
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(PrintFlowTest, ShortResultsAreReportedAndTheSummaryGoesOn) {
    BracketSlots results = test::poolResults();
    std::string bytes;
    for (int s = 0; s < 100; ++s) {
        // Writes only the first 100 result slots, so the results file is cut short.
        bytes += results[s] + "\r\n";
    }
    test::writeBytes(dir.file("results.bkt"), bytes);
    activate();
    printSummary(ctx);
    // The message tag gives the reader's name and the number of lines it got before the file ran
    // out.
    EXPECT_THAT(prompter.messages(),
                ElementsAre("A file input error has occured.  It appears the file is corrupt: "
                            "ReadResults 100"));
    ASSERT_EQ(printer.documents.size(), 1u);
    // The summary is still printed after the message, and Ann's count matches the full-results
    // run.
    EXPECT_THAT(texts(printer.documents[0]), ::testing::Contains("Number correct: 26"));
}

TEST_F(PrintFlowTest, ShortPlayerBracketIsScoredWithEmptyPicks) {
    std::string bytes;
    for (int s = 0; s < 10; ++s) {
        bytes += "T" + std::to_string(s) + "\r\n";
    }
    test::writeBytes(dir.file("Bob.bkt"), bytes);
    activate();
    printSummary(ctx);
    // Bob's file has only 10 of its lines, and the tag reports that count.
    EXPECT_THAT(prompter.messages(),
                ElementsAre("A file input error has occured.  It appears the file is corrupt: "
                            "PrintReadCurrent 10"));
    const auto lines = texts(printer.documents.at(0));
    const auto bob = std::find(lines.begin(), lines.end(), "Bob: ");
    ASSERT_NE(bob, lines.end());
    // Bob's entry is printed in full, scored as if the missing picks were empty.
    EXPECT_THAT(std::vector<std::string>(bob, bob + 4),
                ElementsAre("Bob: ", "Number correct: 0", "Total Points: 0",
                            "Did not pick a team to win."));
}

TEST_F(PrintFlowTest, SummaryErrorsEndTheSummaryAndTheBatchGoesOn) {
    const std::string prefix = "An error occured in Sub Score_Click(), module ScoreAll. ";
    const std::string bobPath = dir.path() + "/Bob.bkt";
    struct Case {
        const char* what;
        std::function<void()> breakIt;  // after the dialog's activation
        std::string message;
        bool summaryBegun;
    };
    const Case cases[] = {
        {"results missing", [&] { std::filesystem::remove(dir.file("results.bkt")); },
         prefix + "No such file or directory  " + dir.path(), false},
        {"point not a number", [&] { state.options.points[2] = "ten"; },
         prefix + "Invalid argument  " + dir.path(), false},
        {"player bracket gone since the listing", [&] { std::filesystem::remove(bobPath); },
         prefix + "No such file or directory  " + bobPath, true},
    };
    // Each case first restores the pool, the default points and the recorders, because the
    // previous case broke one of them on purpose.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::makePool(dir.path());
        state.options.points = kDefaultPoints;
        printer.documents.clear();
        prompter.shown.clear();
        activate();
        // The damage comes after activation, so the listing still shows Bob even when his file is
        // then removed.
        c.breakIt();
        state.print.includeScore = true;
        state.print.selected = {true, false, false, false};
        printSelectedBrackets(ctx);

        ASSERT_FALSE(prompter.messages().empty());
        EXPECT_EQ(prompter.messages().front(), c.message);
        // A failure while reading results or points stops the summary before any document starts;
        // a failure at a player's file ends a summary already begun.
        ASSERT_EQ(printer.documents.size(), c.summaryBegun ? 2u : 1u);
        for (const auto& doc : printer.documents) {
            EXPECT_TRUE(doc.record->ended);
        }
        if (c.summaryBegun) {
            // The begun summary stops right after the failing player's name line.
            EXPECT_EQ(texts(printer.documents[0]).back(), "Bob: ");
        }
        // After the summary error, the selected bracket, Ann, is still printed last and the run
        // ends with "Done.".
        EXPECT_EQ(printer.documents.back().record->texts.at(127).text, "Ann");
        EXPECT_EQ(state.print.status, "Done.");
    }
}

TEST_F(PrintFlowTest, CancelHidesTheDialog) {
    windows.show(WindowId::Print);
    closePrintDialog(ctx);
    EXPECT_FALSE(windows.isVisible(WindowId::Print));
}

}  // namespace
}  // namespace pelmora
