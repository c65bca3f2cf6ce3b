// A computation of the standings as the window runs it: a real pool read from its files.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "flows/bracket/bracket_file.h"
#include "flows/scoring/standings_report.h"
#include "support/final_open_pool.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::TempDir;
using test::writeBytes;

// A pool whose final (slot 126) is the one undecided game: "Ann" picks the one finalist,
// "bob" the other, and both have every other game right.
class StandingsRunTest : public ::testing::Test {
protected:
    // Each test gets a fresh pool on disk; the results bracket the helper wrote is kept in the
    // fixture.
    void SetUp() override { results = test::writeFinalOpenPool(pool); }

    // Runs on the pool directory with the request's second member left empty and shares `cancel`,
    // so a test can set it beforehand. Each progress fraction the run reports is appended, so a
    // test can check the last one.
    StandingsOutcome run() {
        return runStandings({pool.path(), {}}, cancel, [this](double f) { progress.push_back(f); });
    }

    TempDir pool;
    BracketSlots results;
    std::atomic<bool> cancel{false};
    std::vector<double> progress;
};

// One open game gives two outcomes, and each player wins exactly one of them. So each chance is 1
// of 2 = 0.5 and nobody is eliminated. A maxPossible of 354 against a score of 324 means the final
// is worth 354 − 324 = 30 points to a player whose finalist wins.
TEST_F(StandingsRunTest, ThePlayersShareTheChancesOfTheLastGame) {
    const StandingsOutcome outcome = run();

    EXPECT_FALSE(outcome.cancelled);
    EXPECT_TRUE(outcome.messages.empty());
    ASSERT_NE(outcome.standings, nullptr);
    const Standings& s = *outcome.standings;
    EXPECT_EQ(s.outcomes, 2u);
    EXPECT_TRUE(s.exact);
    ASSERT_EQ(s.rows.size(), 2u);
    for (const StandingsRow& row : s.rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.score, 324);
        EXPECT_EQ(row.maxPossible, 354);
        EXPECT_DOUBLE_EQ(row.chance, 0.5);
        EXPECT_FALSE(row.eliminated);
    }
    // A run that finishes reports progress ending at exactly 1.0.
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

TEST_F(StandingsRunTest, AShortPlayerFileIsReportedAndLeftOut) {
    // Only three lines, too few for a bracket. The run reports the file with this message and
    // still gives standings for Ann and bob: two rows, not three.
    writeBytes(pool.file("cy.bkt"), "T0\r\nT1\r\nT2\r\n");
    const StandingsOutcome outcome = run();

    EXPECT_EQ(
        outcome.messages,
        std::vector<std::string>{
            "A file input error has occured.  It appears the file is corrupt: Score_Click 3"});
    ASSERT_NE(outcome.standings, nullptr);
    EXPECT_EQ(outcome.standings->rows.size(), 2u);
}

TEST_F(StandingsRunTest, NoResultsOrShortResultsGiveTheSeasonReportsMessages) {
    struct Case {
        const char* results;  // nullptr: no results file
        const char* message;
    };
    const Case cases[] = {
        {nullptr,
         "An error occured in Sub Score_Click(), module ScoreAll. No such file or directory"},
        {"T0\r\nT1\r\n",
         "A file input error has occured.  It appears the file is corrupt: ScoreAllEOF 2"},
    };
    for (const Case& c : cases) {
        // Removing first makes each case start without a results file; std::filesystem::remove
        // treats a missing file as no error.
        std::filesystem::remove(pool.file("results.bkt"));
        if (c.results != nullptr) {
            writeBytes(pool.file("results.bkt"), c.results);
        }
        // Both cases stop the run with one message and no standings, and the run is not counted as
        // cancelled.
        const StandingsOutcome outcome = run();
        EXPECT_EQ(outcome.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(outcome.standings, nullptr);
        EXPECT_FALSE(outcome.cancelled);
    }
}

TEST_F(StandingsRunTest, ACancelledRunGivesNoStandings) {
    // Set before the run starts, so the run stops and gives no standings.
    cancel = true;
    const StandingsOutcome outcome = run();
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.standings, nullptr);
}

}  // namespace
}  // namespace pelmora
