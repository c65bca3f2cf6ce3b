/*
 * Tests the season run, which scores every player bracket in a pool directory against results.bkt.
 * The run fills scoreAll.list in ascending total order and writes Score.htm with a detail block
 * per player in file-list order, followed by a summary in descending order. Short player files are
 * reported with their line count and skipped. A short results file, a bad point field, an
 * overflowing total, a failed page write or a missing directory ends the run with a message and
 * leaves no new page. The fixture's pool holds an all-correct results.bkt plus initial.bkt and
 * settings.bkt, which the run must not score.
 */
#include "flows/scoring/score_all.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/bracket/cp1252.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "support/bracket_builders.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::numberedLines;
using test::teamsThenWinners;

using test::readBytes;
using test::TempDir;
using test::TestContext;
using test::writeBytes;

// The file name's tag and the number of lines it held follow this text, as in "Score_Click 64" for
// a 64-line file.
constexpr const char* kCorrupt =
    "A file input error has occured.  It appears the file is corrupt: ";

// With the points 1, 10, 0, 0, 0, 100 a total from 0 to 199 is made of ones (slots 64
// on), tens (slots 96 on) and the champion's hundred; every other pick is wrong.
const PointTexts kUnitPoints{"1", "10", "0", "0", "0", "100"};

// Starts from the all-correct picks, sets every slot from the first round on to "X", then restores
// the ones digit as correct slots from 64 and the tens digit as correct slots from 96. For 123,
// slots 64–66 and 96–97 are correct and the champion is W126: 3 + 20 + 100. Totals must stay under
// 200.
BracketSlots picksWithTotal(int total, const std::string& champion = "X") {
    BracketSlots picks = teamsThenWinners("W");
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        picks[s] = "X";
    }
    for (int i = 0; i < total % 10; ++i) {
        picks[64 + i] = "W" + std::to_string(64 + i);
    }
    for (int i = 0; i < total / 10 % 10; ++i) {
        picks[96 + i] = "W" + std::to_string(96 + i);
    }
    // The champion argument lets a test give a wrong or empty champion; it is ignored once the
    // total needs the hundred.
    picks[kChampionSlot] = total >= 100 ? "W126" : champion;
    return picks;
}

class ScoreAllTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.state.curPath = pool.path();
        // Every pick of the results bracket is its winner, so a player file equal to it scores
        // every point available.
        writeBracket("results", teamsThenWinners("W"));
        // The lower-case initial.bkt and settings.bkt are full-length files, so scoring them would
        // show in the list.
        writeBytes(pool.file("initial.bkt"), numberedLines(127, "T"));
        writeBytes(pool.file("settings.bkt"), "2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");
    }

    void writeBracket(const std::string& name, const BracketSlots& slots) {
        writeBytes(pool.file(name + ".bkt"), bracketFileBytes(slots));
    }

    // What Score.htm holds from its summary heading to its end.
    std::string pageSummary() {
        const std::string page = readBytes(pool.file("Score.htm"));
        // This marker starts the summary. With no page, or no marker, the result is empty, so a
        // comparison fails instead of throwing.
        const auto at = page.find("<p><p> <h>");
        return at == std::string::npos ? std::string() : page.substr(at);
    }

    TempDir pool;
    TestContext t;
};

TEST_F(ScoreAllTest, PoolWithoutPlayersGivesTheHeadingsOnly) {
    // The title and heading use the season name from the options, not the directory's name.
    t.state.options.seasonDir = "Office";  // not the name of the directory being scored
    season_report::onActivated(t.ctx);

    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_TRUE(t.state.scoreAll.list.empty());
    // With no player files the page still has its headings, and "Points Available" is the default
    // total of 354.
    EXPECT_EQ(readBytes(pool.file("Score.htm")),
              "<html><head><title>Scores for Office</title></head><body>\r\n"
              "<br>Points Available:  354<br>\r\n"
              "<br><b><u>Detail for each Bracket in Office</b></u><p>\r\n"
              "<p><p> <h><b><u>Summary of results</b></u><p>\r\n"
              "</body></html>\r\n");
    // Activation records the directory it scored and shows the written page in the web view.
    EXPECT_EQ(t.state.scoreAll.dirPath, pool.path());
    EXPECT_TRUE(t.state.scoreAll.webVisible);
    EXPECT_EQ(t.state.scoreAll.pagePath, pool.path() + "/Score.htm");
}

// Points Available is 32×1 + 16×10 + 100 = 292. The detail follows the file list (Ann, Bob, Cal),
// the list runs by rising total, and the summary runs by falling total.
TEST_F(ScoreAllTest, ListRunsUpByTotalAndTheSummaryDown) {
    t.state.options.points = kUnitPoints;
    writeBracket("Ann", picksWithTotal(123));
    writeBracket("Bob", picksWithTotal(5));
    writeBracket("Cal", picksWithTotal(42, "T7"));
    season_report::onActivated(t.ctx);

    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_EQ(t.state.scoreAll.list,
              (std::vector<std::string>{"   5  Bob", "  42  Cal", " 123  Ann"}));
    const std::string page = readBytes(pool.file("Score.htm"));
    EXPECT_NE(page.find("<br>Points Available:  292<br>\r\n"
                        "<br><b><u>Detail for each Bracket in Season1</b></u><p>\r\n"
                        "<b>Ann:</b><br>\r\nNumber correct: 6<br>\r\nTotal Points: 123<br>\r\n"
                        "Picked <i>W126</i> to win.<p>\r\n"
                        "<b>Bob:</b><br>\r\nNumber correct: 5<br>\r\nTotal Points: 5<br>\r\n"
                        "Picked <i>X</i> to win.<p>\r\n"
                        "<b>Cal:</b><br>\r\nNumber correct: 6<br>\r\nTotal Points: 42<br>\r\n"
                        "Picked <i>T7</i> to win.<p>\r\n"
                        "<p><p> <h>"),
              std::string::npos);
    EXPECT_EQ(pageSummary(),
              "<p><p> <h><b><u>Summary of results</b></u><p>\r\n"
              " 123  Ann<br>\r\n  42  Cal<br>\r\n   5  Bob<br>\r\n</body></html>\r\n");
}

// Equal totals are listed by name without regard to case (amy before Dan), and the summary
// reverses that order. Totals right-align, so 9 and 99 end in the same column as 42.
TEST_F(ScoreAllTest, EqualTotalsAreSummarisedInDescendingNameOrderAndPaddingHoldsAt9And99) {
    t.state.options.points = kUnitPoints;
    writeBracket("amy", picksWithTotal(42));
    writeBracket("Dan", picksWithTotal(42));
    writeBracket("Nine", picksWithTotal(9));
    writeBracket("Ninety", picksWithTotal(99));
    season_report::onActivated(t.ctx);

    EXPECT_EQ(t.state.scoreAll.list,
              (std::vector<std::string>{"   9  Nine", "  42  amy", "  42  Dan", "  99  Ninety"}));
    EXPECT_EQ(pageSummary(),
              "<p><p> <h><b><u>Summary of results</b></u><p>\r\n"
              "  99  Ninety<br>\r\n  42  Dan<br>\r\n  42  amy<br>\r\n   9  Nine<br>\r\n"
              "</body></html>\r\n");
}

// Letter case is ignored for every letter of Windows-1252; names that differ only in case
// keep the order of the file list.
TEST_F(ScoreAllTest, AccentedNamesSortWithoutRegardToCase) {
    t.state.options.points = kUnitPoints;
    // Éva and éva differ only in case, so they keep the file list's order; šarka comes before
    // Šimon because the letters after the first decide.
    for (const char* name : {"\xC3\x89va",
                             "\xC3\xA0"
                             "dam",
                             "\xC3\xA9va",
                             "\xC3\x96"
                             "d\xC3\xB6n",
                             "\xC5\xA0imon",
                             "\xC5\xA1"
                             "arka",
                             "Zo\xC3\xAB"}) {
        writeBracket(name, picksWithTotal(42));
    }
    season_report::onActivated(t.ctx);
    const std::vector<std::string> expected = {"  42  Zo\xC3\xAB",
                                               "  42  \xC3\xA0"
                                               "dam",
                                               "  42  \xC3\x89va",
                                               "  42  \xC3\xA9va",
                                               "  42  \xC3\x96"
                                               "d\xC3\xB6n",
                                               "  42  \xC5\xA1"
                                               "arka",
                                               "  42  \xC5\xA0imon"};
    EXPECT_EQ(t.state.scoreAll.list, expected);
    std::string summary = "<p><p> <h><b><u>Summary of results</b></u><p>\r\n";
    // All totals are equal here, so the summary is exactly the list reversed, written in
    // Windows-1252.
    for (auto line = expected.rbegin(); line != expected.rend(); ++line) {
        summary += utf8ToCp1252(*line) + "<br>\r\n";
    }
    EXPECT_EQ(pageSummary(), summary + "</body></html>\r\n");
}

// While a short file's message is on screen, the list shows its lines in order.
TEST_F(ScoreAllTest, TheListIsInOrderWhileAMessageIsShown) {
    t.state.options.points = kUnitPoints;
    writeBracket("Ann", picksWithTotal(42));
    writeBracket("Bea", picksWithTotal(5));
    writeBytes(pool.file("Bob.bkt"), numberedLines(64, "T"));
    std::vector<std::string> shownWithMessage;
    // The hook copies the list at the moment Bob's message is shown. By then Ann and Bea are
    // already in sorted order, not in the order they were read.
    t.prompter.onMessage = [&](const std::string&) { shownWithMessage = t.state.scoreAll.list; };
    season_report::onActivated(t.ctx);
    EXPECT_EQ(shownWithMessage, (std::vector<std::string>{"   5  Bea", "  42  Ann"}));
}

// A plain file given as the pool makes listing fail, and the message names the handler with the
// error's description.
TEST_F(ScoreAllTest, PoolChangeReportsADirectoryItCannotList) {
    writeBytes(pool.file("plain"), "");
    t.state.scoreAll.dirPath = pool.file("plain");
    t.state.scoreAll.files = {"old.bkt"};
    season_report::onPoolChanged(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{"An error occured in Sub Dir1_Change() Scoreall. Not a "
                                       "directory"});
    t.prompter.shown.clear();
    writeBracket("Ann", picksWithTotal(5));
    t.state.scoreAll.dirPath = pool.path();
    season_report::onPoolChanged(t.ctx);
    EXPECT_TRUE(t.prompter.shown.empty());
    // Relisting replaces the stale entry and lists every file in the directory, .bkt or not; the
    // filtering happens only when a run scores.
    EXPECT_EQ(t.state.scoreAll.files, (std::vector<std::string>{"Ann.bkt", "initial.bkt", "plain",
                                                                "results.bkt", "settings.bkt"}));
}

// Non-negative totals up to 999 end in the fourth column. Negative totals keep two leading spaces,
// so -12 runs one column wider than -3.
TEST(ScoreListLine, PadsTotalsSoThatTheyEndInOneColumn) {
    const struct {
        int total;
        const char* line;
    } cases[] = {
        {-12, "  -12  P"}, {-3, "  -3  P"}, {0, "   0  P"},   {9, "   9  P"},
        {10, "  10  P"},   {99, "  99  P"}, {100, " 100  P"}, {999, " 999  P"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scoreListLine(c.total, "P"), c.line) << c.total;
    }
}

TEST_F(ScoreAllTest, OnlyLowerCaseBktFilesOtherThanTheReservedOnesAreScored) {
    writeBracket("Initial", teamsThenWinners("W"));
    writeBracket("Settings", teamsThenWinners("W"));
    writeBytes(pool.file("Bob.BKT"), bracketFileBytes(teamsThenWinners("W")));
    writeBytes(pool.file("notes.txt"), numberedLines(127, "T"));
    writeBytes(pool.file("Score.htm"), "old");
    season_report::onActivated(t.ctx);

    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_EQ(t.state.scoreAll.list, (std::vector<std::string>{" 354  Initial", " 354  Settings"}));
    const std::string page = readBytes(pool.file("Score.htm"));
    // Slots 64 to 126 are the 63 scored picks, all correct here.
    EXPECT_NE(page.find("<b>Initial:</b><br>\r\nNumber correct: 63<br>\r\n"), std::string::npos);
    EXPECT_EQ(page.find("Bob"), std::string::npos);
    EXPECT_EQ(page.find("<b>results:"), std::string::npos);
    EXPECT_EQ(page.find("<b>initial:"), std::string::npos);
}

// An empty champion slot gets its own sentence in the detail instead of an empty name.
TEST_F(ScoreAllTest, EmptyChampionSlotIsReported) {
    writeBracket("Ann", picksWithTotal(0, ""));
    season_report::onActivated(t.ctx);
    EXPECT_NE(readBytes(pool.file("Score.htm"))
                  .find("Total Points: 0<br>\r\nDid not pick a team to win.<p>\r\n<p><p> <h>"),
              std::string::npos);
}

// A results file of 100 lines ends the run before any player is scored. The old list is cleared,
// no page is written and the web view is hidden.
TEST_F(ScoreAllTest, ShortResultsFileEndsTheRunWithoutAPage) {
    writeBracket("Ann", teamsThenWinners("W"));
    writeBytes(pool.file("results.bkt"), numberedLines(100, "T"));
    t.state.scoreAll.list = {"  42  Old"};
    t.state.scoreAll.webVisible = true;
    season_report::onActivated(t.ctx);

    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{kCorrupt + std::string("ScoreAllEOF 100")});
    EXPECT_TRUE(t.state.scoreAll.list.empty());
    EXPECT_FALSE(std::filesystem::exists(pool.file("Score.htm")));
    EXPECT_FALSE(t.state.scoreAll.webVisible);
}

// The 64-line and the empty file are each reported with their line count in list order. The run
// carries on, so Dee is scored and the page is written.
TEST_F(ScoreAllTest, ShortPlayerFileIsReportedAndSkipped) {
    t.state.options.points = kUnitPoints;
    writeBracket("Ann", picksWithTotal(5));
    writeBytes(pool.file("Bob.bkt"), numberedLines(64, "T"));
    writeBytes(pool.file("Cat.bkt"), "");
    writeBracket("Dee", picksWithTotal(7));
    season_report::onActivated(t.ctx);

    EXPECT_EQ(t.prompter.messages(),
              (std::vector<std::string>{kCorrupt + std::string("Score_Click 64"),
                                        kCorrupt + std::string("Score_Click 0")}));
    EXPECT_EQ(t.state.scoreAll.list, (std::vector<std::string>{"   5  Ann", "   7  Dee"}));
    const std::string page = readBytes(pool.file("Score.htm"));
    EXPECT_EQ(page.find("Bob"), std::string::npos);
    EXPECT_EQ(page.find("Cat"), std::string::npos);
    EXPECT_NE(page.find("<b>Dee:</b>"), std::string::npos);
    EXPECT_TRUE(t.state.scoreAll.webVisible);
}

// Names and the season go into the list unchanged but are HTML-escaped on the page, in the detail
// and the summary alike.
TEST_F(ScoreAllTest, HtmlSpecialCharactersInNamesAreEscapedOnThePageOnly) {
    t.state.options.seasonDir = "R&D <East>";
    writeBracket("Al <b>&", picksWithTotal(0, "Texas A&M"));
    season_report::onActivated(t.ctx);

    EXPECT_EQ(t.state.scoreAll.list, std::vector<std::string>{"   0  Al <b>&"});
    const std::string page = readBytes(pool.file("Score.htm"));
    EXPECT_NE(page.find("<title>Scores for R&amp;D &lt;East&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("<b>Al &lt;b&gt;&amp;:</b><br>"), std::string::npos);
    EXPECT_NE(page.find("Picked <i>Texas A&amp;M</i> to win."), std::string::npos);
    EXPECT_NE(page.find("   0  Al &lt;b&gt;&amp;<br>"), std::string::npos);
}

// The page holds Windows-1252 bytes (é as one byte), while the list keeps the UTF-8 name.
TEST_F(ScoreAllTest, NamesAreWrittenInWindows1252) {
    writeBracket("Jos\xC3\xA9", picksWithTotal(0,
                                               "Qu\xC3\xA9"
                                               "bec"));
    season_report::onActivated(t.ctx);
    const std::string page = readBytes(pool.file("Score.htm"));
    EXPECT_NE(page.find("<b>Jos\xE9:</b>"), std::string::npos);
    EXPECT_NE(page.find("<i>Qu\xE9"
                        "bec</i>"),
              std::string::npos);
    EXPECT_EQ(t.state.scoreAll.list, std::vector<std::string>{"   0  Jos\xC3\xA9"});
}

TEST_F(ScoreAllTest, FailedPageWriteLeavesTheEarlierPageWhole) {
    writeBytes(pool.file("Score.htm"), "earlier page");
    writeBracket("Ann", teamsThenWinners("W"));
    {
        // The limit makes the page write fail with file_too_large. The scope ends it before the
        // page is checked.
        test::FileSizeLimit limit(100);
        season_report::onActivated(t.ctx);
    }

    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{std::string(kScoreAllRunError) +
                                       describe(std::make_error_code(std::errc::file_too_large))});
    EXPECT_EQ(readBytes(pool.file("Score.htm")), "earlier page");
    // Five entries remain: results, initial, settings, Ann and the earlier Score.htm, so the
    // failed write leaves no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pool.path()), {}), 5);
    // The list is filled before the write fails, but the web view is hidden.
    EXPECT_EQ(t.state.scoreAll.list, std::vector<std::string>{" 354  Ann"});
    EXPECT_FALSE(t.state.scoreAll.webVisible);
}

TEST_F(ScoreAllTest, RunErrorsAreReportedAndLeaveNoPage) {
    const std::string prefix = kScoreAllRunError;
    const struct {
        const char* what;
        PointTexts points;
        bool removeResults;
        std::string message;
        std::vector<std::string> list;
    } cases[] = {
        {"results missing", kDefaultPoints, true, prefix + "No such file or directory", {}},
        {"point field not a number",
         {"2", "x", "10", "15", "20", "30"},
         false,
         prefix + "Invalid argument",
         {"  42  Old"}},
        // 32 + 8 correct picks take the total below -32768 at Bob; Ann is listed.
        {"total beyond 16 bits",
         {"-1000", "-100", "0", "0", "0", "33600"},
         false,
         prefix + describe(std::make_error_code(std::errc::value_too_large)),
         {"   0  Ann"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TestContext tc;
        tc.state.curPath = dir.path();
        if (!c.removeResults) {
            writeBytes(dir.file("results.bkt"), bracketFileBytes(teamsThenWinners("W")));
        }
        writeBytes(dir.file("Ann.bkt"), bracketFileBytes(picksWithTotal(0)));
        BracketSlots bob = picksWithTotal(0);
        // Bob's correct picks are slots 64–103: 32 × -1000 plus 8 × -100 gives -32800, below the
        // 16-bit minimum.
        for (int s = 64; s < 104; ++s) {
            bob[s] = "W" + std::to_string(s);
        }
        writeBytes(dir.file("Bob.bkt"), bracketFileBytes(bob));
        tc.state.options.points = c.points;
        tc.state.scoreAll.list = {"  42  Old"};
        season_report::onActivated(tc.ctx);

        EXPECT_EQ(tc.prompter.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(tc.state.scoreAll.list, c.list);
        EXPECT_FALSE(std::filesystem::exists(dir.file("Score.htm")));
        EXPECT_FALSE(tc.state.scoreAll.webVisible);
    }
}

TEST_F(ScoreAllTest, MissingPoolDirectoryOnActivationStartsNoRun) {
    // The first activation succeeds and shows the web view, so the second can be seen to keep it.
    season_report::onActivated(t.ctx);
    ASSERT_TRUE(t.state.scoreAll.webVisible);
    t.prompter.shown.clear();

    t.state.curPath = pool.file("gone");
    season_report::onActivated(t.ctx);
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string>{std::string(kScoreAllLoadError) +
                                                              "No such file or directory"});
    // The failed listing starts no run, so the directory, the shown page and the view are left as
    // they were.
    EXPECT_EQ(t.state.scoreAll.dirPath, pool.path());
    EXPECT_TRUE(t.state.scoreAll.webVisible);
}

TEST_F(ScoreAllTest, ScoreAllRereadsThePoolAndCancelHidesTheWindow) {
    t.state.options.points = kUnitPoints;
    season_report::onActivated(t.ctx);
    EXPECT_TRUE(t.state.scoreAll.list.empty());
    const int writes = t.state.scoreAll.pageWrites;

    writeBracket("Ann", picksWithTotal(5));
    // The season run relists the directory, so Ann, added after activation, is scored, and the
    // page is written once more.
    season_report::scoreSeason(t.ctx);
    EXPECT_EQ(t.state.scoreAll.list, std::vector<std::string>{"   5  Ann"});
    EXPECT_EQ(t.state.scoreAll.pageWrites, writes + 1);

    t.windows.show(WindowId::ScoreAll);
    // Closing only hides the window; the list and the page stay.
    season_report::close(t.ctx);
    EXPECT_FALSE(t.windows.isVisible(WindowId::ScoreAll));
    EXPECT_EQ(t.state.scoreAll.list, std::vector<std::string>{"   5  Ann"});
    EXPECT_TRUE(std::filesystem::exists(pool.file("Score.htm")));
}

}  // namespace
}  // namespace pelmora
