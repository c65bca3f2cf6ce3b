// The page Standings.htm and the flow around a computation of the standings.
#include "flows/scoring/standings_page.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "flows/scoring/score_all.h"
#include "flows/scoring/standings_report.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Three players of ten outcomes; the names need escaping and are not all ASCII.
Standings sample() {
    // A row holds a name, two counts shown in the table, a win share, the chance, its error and
    // whether the player is eliminated. The chances are 0.4, 0 and 0.6, so Ann & Al leads and
    // eliminated bob is last.
    Standings s;
    s.outcomes = 10;
    s.exact = true;
    s.rows = {
        {"Zo\u00eb <Co>", 12, 40, 4.0, 0.4, 0.0, false},
        {"bob", 20, 20, 0.0, 0.0, 0.0, true},
        {"Ann & Al", 15, 50, 6.0, 0.6, 0.0, false},
    };
    // Café A&M is the most picked team in both sections, with 2 champion picks and 3 Final Four
    // picks, so it gets the full bar.
    s.champions = {{"Caf\u00e9 A&M", 2}, {"T1", 1}};
    s.finalFour = {{"Caf\u00e9 A&M", 3}, {"T1", 3}, {"<T4>", 1}};
    return s;
}

// The sample with a fourth player whose chance is too small to show as 0.1 %.
Standings withLongShot() {
    // Over 10000 outcomes the win shares become 4000, 0 and 6000. Ann & Al gives up one, leaving
    // 5999 and a chance of 0.5999. Dee's single win, a chance of 0.0001, keeps the shares summing
    // to 10000.
    Standings s = sample();
    s.outcomes = 10000;
    for (StandingsRow& row : s.rows) {
        row.winShare = row.chance * 10000;
    }
    s.rows[2].winShare -= 1;
    s.rows[2].chance = s.rows[2].winShare / 10000;
    s.rows.push_back({"Dee", 1, 60, 1.0, 0.0001, 0.0, false});
    return s;
}

// Where `text` first occurs in `page`, failing the test when it does not.
std::size_t at(const std::string& page, const std::string& text) {
    const std::size_t where = page.find(text);
    EXPECT_NE(where, std::string::npos) << text << "\n" << page;
    return where;
}

// Chances show in percent with one decimal, and a chance above zero that would show as 0.0 becomes
// < 0.1 %. So 0.0004 is marked while 0.0006 rounds up to 0.1. When simulated, the error follows in
// percent points with two decimals: 0.00043 is 0.043, shown as 0.04.
TEST(StandingsText, ChanceWithOneDecimalAndItsErrorWhenSimulated) {
    struct Case {
        double chance;
        double error;
        bool exact;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 0.0, true, "0.0 %"},
        {0.0004, 0.0, true, "< 0.1 %"},  // above 0 but shown as 0.0: marked as such
        {0.0000001, 0.0, true, "< 0.1 %"},
        {0.0006, 0.0, true, "0.1 %"},
        {0.125, 0.0, true, "12.5 %"},
        {1.0, 0.0, true, "100.0 %"},
        {0.25, 0.00043, false, "25.0 % \u00b1 0.04"},
        {0.0002, 0.00001, false, "< 0.1 % \u00b1 0.00"},
        {0.0, 0.0, false, "0.0 % \u00b1 0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chanceText(c.chance, c.error, c.exact), c.text) << c.chance;
    }
}

// The row form reads the chance and the eliminated flag. A zero chance shows as 0.0 % only for an
// eliminated player, and otherwise as below the least shown.
TEST(StandingsText, APlayersChanceOfZeroNotProvenIsBelowTheLeastShown) {
    struct Case {
        double chance;
        bool eliminated;
        bool exact;
        const char* text;
    };
    const Case cases[] = {
        {0.0, true, true, "0.0 %"},
        {0.0, true, false, "0.0 % \u00b1 0.00"},
        {0.0, false, false, "< 0.1 % \u00b1 0.00"},  // no win drawn, not proven out
        {0.0002, false, false, "< 0.1 % \u00b1 0.00"},
        {0.25, false, true, "25.0 %"},
    };
    for (const Case& c : cases) {
        StandingsRow row;
        row.chance = c.chance;
        row.eliminated = c.eliminated;
        EXPECT_EQ(chanceText(row, c.exact), c.text) << c.chance << " " << c.eliminated;
    }
}

TEST(StandingsText, OutcomeCountAndHowTheChancesWereFound) {
    Standings s = sample();
    EXPECT_EQ(outcomesText(s), "10 outcomes, exact");
    // One outcome takes the singular.
    s.outcomes = 1;
    EXPECT_EQ(outcomesText(s), "1 outcome, exact");
    // 2 to the 40th is written in full, and a simulated count names its samples in place of exact.
    s.outcomes = std::uint64_t{1} << 40;
    s.exact = false;
    s.samples = 1'000'000;
    EXPECT_EQ(outcomesText(s), "1099511627776 outcomes, 1000000 simulated");
}

TEST(StandingsText, EscapesMarkupAndMendsBrokenUtf8) {
    // All five markup characters become entities, and valid multi-byte UTF-8 passes through
    // unchanged.
    EXPECT_EQ(escapeHtmlText("A&M <b>\"x\" 'y'"), "A&amp;M &lt;b&gt;&quot;x&quot; &#39;y&#39;");
    EXPECT_EQ(escapeHtmlText("Zo\u00eb \u20ac"), "Zo\u00eb \u20ac");
    // A Windows-1252 byte, a cut sequence, an overlong form and a surrogate.
    EXPECT_EQ(escapeHtmlText("Zo\xeb!"), "Zo\ufffd!");
    EXPECT_EQ(escapeHtmlText("x\xe2\x82"), "x\ufffd\ufffd");
    EXPECT_EQ(escapeHtmlText("\xc0\xbc"), "\ufffd\ufffd");
    EXPECT_EQ(escapeHtmlText("\xed\xa0\x80"), "\ufffd\ufffd\ufffd");
}

// b, with the largest chance and win share, ranks first though it is third in the list. c and a
// are equal in every field, so they share rank 2 in input order. d follows two rows at rank 2 and
// so takes rank 4.
TEST(StandingsRanks, EqualRowsShareARankAndTheNextSkips) {
    Standings s;
    s.outcomes = 4;
    s.rows = {
        {"c", 10, 30, 1.0, 0.25, 0.0, false},
        {"a", 10, 30, 1.0, 0.25, 0.0, false},
        {"b", 12, 30, 2.0, 0.5, 0.0, false},
        {"d", 9, 30, 0.0, 0.0, 0.0, true},
    };
    std::vector<std::pair<int, std::string>> shown;
    for (const RankedRow& r : rankedRows(s)) {
        shown.emplace_back(r.rank, s.rows[r.index].name);
    }
    const std::vector<std::pair<int, std::string>> expected{{1, "b"}, {2, "c"}, {2, "a"}, {4, "d"}};
    EXPECT_EQ(shown, expected);
}

TEST(StandingsPage, Utf8WithItsCharsetAndEveryNameEscaped) {
    const std::string page = standingsPageHtml("Office <1>", withLongShot());

    // rfind from position 0 can only match at the start, so this checks that the page opens with
    // the doctype line.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\r\n", 0), 0u) << page;
    at(page, "<meta charset=\"utf-8\">");
    at(page, "<title>Standings for Office &lt;1&gt;</title>");
    at(page, "<p>10000 outcomes, exact</p>");
    // Names as UTF-8 bytes, escaped; nothing of them left as markup.
    at(page, "Zo\xc3\xab &lt;Co&gt;");
    at(page, "Ann &amp; Al");
    at(page, "Caf\xc3\xa9 A&amp;M");
    at(page, "&lt;T4&gt;");
    // Dee's 0.0001 chance shows as < 0.1 %, with the less-than sign escaped.
    at(page,
       "<td>Dee</td><td align=\"right\">1</td><td align=\"right\">60</td>"
       "<td align=\"right\">&lt; 0.1 %</td>");
    // None of these raw forms may survive anywhere, in the title or in the table text.
    for (const char* raw : {"<Co>", "<T4>", "A&M", "Al&", "<1>", "< 0.1"}) {
        EXPECT_EQ(page.find(raw), std::string::npos) << raw;
    }
    // Every line ends in CR LF.
    for (std::size_t i = page.find('\n'); i != std::string::npos; i = page.find('\n', i + 1)) {
        ASSERT_EQ(page[i - 1], '\r') << i;
    }
}

TEST(StandingsPage, TheTableFromTheFirstPlaceDownAndTheBars) {
    const std::string page = standingsPageHtml("Office", sample());

    // Rows come by chance, not by the first count: Ann & Al at 60.0 % first and Zoë second.
    // Eliminated bob comes third at 0.0 % with Yes in the last column, though his count of 20 is
    // the largest.
    const std::size_t ann = at(page,
                               "<tr><td align=\"right\">1</td><td>Ann &amp; Al</td>"
                               "<td align=\"right\">15</td><td align=\"right\">50</td>"
                               "<td align=\"right\">60.0 %</td><td>&nbsp;</td></tr>");
    const std::size_t zoe = at(page, "<td align=\"right\">2</td><td>Zo\xc3\xab &lt;Co&gt;</td>");
    const std::size_t bob = at(page,
                               "<tr><td align=\"right\">3</td><td>bob</td>"
                               "<td align=\"right\">20</td><td align=\"right\">20</td>"
                               "<td align=\"right\">0.0 %</td><td>Yes</td></tr>");
    EXPECT_LT(ann, zoe);
    EXPECT_LT(zoe, bob);

    // Each section's most picked team has the full bar: the champion picks 2 and 1, the
    // Final Four 3, 3 and 1.
    const std::size_t champions = at(page, "<h3>Champion picks</h3>");
    const std::size_t finalFour = at(page, "<h3>Final Four picks</h3>");
    // The bar is a nested table whose coloured cell width is the team's count over the section's
    // largest count. Café A&M has 2 of 2 champion picks, so its bar is 100%.
    const std::size_t cafe =
        at(page,
           "<td width=\"30%\">Caf\xc3\xa9 A&amp;M</td><td width=\"60%\"><table width=\"100%\" "
           "cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"100%\" "
           "bgcolor=\"#000080\" height=\"12\">&nbsp;</td></tr></table>");
    EXPECT_GT(cafe, champions);
    EXPECT_LT(cafe, finalFour);
    // T1's 1 of 2 champion picks gives a 50% coloured cell followed by an empty 50% cell.
    const std::size_t t1 = at(page,
                              "<td width=\"50%\" bgcolor=\"#000080\" height=\"12\">&nbsp;</td>"
                              "<td width=\"50%\">&nbsp;</td>");
    EXPECT_GT(t1, cafe);
    EXPECT_LT(t1, finalFour);
    // Final Four bars use another colour, and Café A&M's 3 of 3 fills the width.
    EXPECT_GT(at(page, "<td width=\"100%\" bgcolor=\"#ff8000\""), finalFour);
    // <T4> has 1 of 3 Final Four picks, shown as 33%.
    const std::size_t full =
        at(page,
           "<td width=\"30%\">&lt;T4&gt;</td><td width=\"60%\"><table width=\"100%\" "
           "cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"33%\" "
           "bgcolor=\"#ff8000\"");
    EXPECT_GT(full, finalFour);
}

TEST(StandingsText, TheRoundOfASlotInWords) {
    // The cases sit on round borders. 95 and 96 split the round of 32 from the sweet 16, 123 and
    // 124 the final four from the final, and 125 and 126 the final from the championship.
    const std::pair<int, std::string> cases[] = {
        {64, "in the round of 32"},  {95, "in the round of 32"},       {96, "in the sweet 16"},
        {112, "in the elite eight"}, {123, "in the final four"},       {124, "in the final"},
        {125, "in the final"},       {126, "to win the championship"},
    };
    for (const auto& [slot, words] : cases) {
        EXPECT_EQ(roundWords(slot), words) << slot;
    }
    EXPECT_EQ(needsText({{126, "Northfield State"}, {124, "Carrow State"}}),
              "Northfield State to win the championship; Carrow State in the final");
    EXPECT_EQ(needsText({}), "");
    // Slot order in, the furthest first out; a team's earlier games go without saying.
    EXPECT_EQ(needsText({{112, "T20"}, {113, "T24"}, {120, "T20"}, {124, "T20"}}),
              "T20 in the final; T24 in the elite eight");
}

// The sample with two open games of known teams, what the players need, and its outcomes
// listed.
Standings withGames() {
    // Two final games remain, slot 124 between Café A&M and <T4> and slot 125 between T1 and T9,
    // which leaves four outcomes.
    Standings s = sample();
    s.outcomes = 4;
    const std::array<std::string, 2> semi{"Caf\u00e9 A&M", "<T4>"};
    const std::array<std::string, 2> other{"T1", "T9"};
    // Each rooting entry gives the player's chance of winning if the first or the second team wins
    // that game. Zoë wins 75 % with T9 against 0 % with T1.
    s.rows[0].rooting = {{124, semi, {0.5, 0.25}}, {125, other, {0.0, 0.75}}};
    s.rows[2].rooting = {{124, semi, {0.5, 0.75}}, {125, other, {1.0, 0.25}}};
    s.rows[1].rooting = {{124, semi, {0, 0}}, {125, other, {0, 0}}};
    s.rows[0].needs = {{125, "T9"}};
    s.rows[0].winningOutcomes = 2;
    s.rows[2].winningOutcomes = 3;
    // The games listed by swing: slot 125 with 0.75 comes before slot 124 with 0.25.
    s.gamesBySwing = {{125, other, 0.75}, {124, semi, 0.25}};
    s.mostImportantGame = s.gamesBySwing.front();
    // Each scenario gives the winner of each open game and who comes first, and the second
    // scenario is a tie.
    s.scenarios = {{{{124, semi[0]}, {125, "T1"}}, {"Ann & Al"}},
                   {{{124, semi[0]}, {125, "T9"}}, {"Zo\u00eb <Co>", "Ann & Al"}}};
    return s;
}

TEST(StandingsPage, WhoToRootForAndWhatEachPlayerNeeds) {
    const std::string page = standingsPageHtml("Office", withGames());
    // The games by swing, the largest first.
    const std::size_t root = at(page, "<h3>Who to root for</h3>");
    // Each game by its label and its teams.
    const std::size_t first =
        at(page, "<tr><td>Final \u2013 team 2: T1 v T9</td><td align=\"right\">75.0 %");
    const std::size_t second =
        at(page,
           "<tr><td>Final \u2013 team 1: Caf\u00e9 A&amp;M v &lt;T4&gt;</td><td "
           "align=\"right\">25.0 %");
    EXPECT_LT(root, first);
    EXPECT_LT(first, second);
    // Each player not eliminated, from the first place down, with the team to root for.
    const std::size_t ann = at(page,
                               "<tr><td>Ann &amp; Al</td><td>T1 (100.0 % against 25.0 %)</td>"
                               "<td>&lt;T4&gt; (75.0 % against 50.0 %)</td></tr>");
    const std::size_t zoe = at(page,
                               "<tr><td>Zo\u00eb &lt;Co&gt;</td><td>T9 (75.0 % against 0.0 %)</td>"
                               "<td>Caf\u00e9 A&amp;M (50.0 % against 25.0 %)</td></tr>");
    EXPECT_LT(ann, zoe);
    // bob is eliminated, so he has no rooting row and no needs line.
    EXPECT_EQ(page.find("<tr><td>bob</td>"), std::string::npos);
    // What each needs, and every outcome.
    const std::size_t needs = at(page, "<h3>What each player needs</h3>");
    EXPECT_LT(zoe, needs);
    // A player with no needs gets the no-particular-result text, with the winning outcome count
    // out of the total.
    at(page, "<li>Ann &amp; Al: needs no particular result; wins in 3 outcomes of 4</li>");
    at(page, "<li>Zo\u00eb &lt;Co&gt;: needs T9 in the final; wins in 2 outcomes of 4</li>");
    EXPECT_EQ(page.find("<li>bob"), std::string::npos);
    // The scenario table heads each open game by its slot, and its last column lists the players
    // in first place, joined by commas.
    at(page, "<tr><th>Slot 124</th><th>Slot 125</th><th>First</th></tr>");
    at(page,
       "<tr><td>Caf\u00e9 A&amp;M</td><td>T9</td><td>Zo\u00eb &lt;Co&gt;, Ann &amp; Al</td></tr>");
}

TEST(StandingsPage, NoPicksAndNoPlayers) {
    Standings none;
    none.outcomes = 1;
    const std::string page = standingsPageHtml("Office", none);
    // No data row appears at all, and each picks section says None.
    EXPECT_EQ(page.find("<tr><td"), std::string::npos);
    const std::size_t champions = at(page, "<h3>Champion picks</h3>\r\n<p>None.</p>");
    EXPECT_GT(at(page, "<h3>Final Four picks</h3>\r\n<p>None.</p>"), champions);
}

TEST(StandingsPage, AFailedWriteLeavesTheOldPageWhole) {
    TempDir pool;
    const std::string path = pool.file(kStandingsPage);
    writeBytes(path, "old page");
    {
        // Within this block, writes beyond 200 bytes fail. The page is larger, so the write
        // reports file_too_large and the old file must remain as it was.
        test::FileSizeLimit limit(200);
        EXPECT_EQ(writeStandingsPage(path, "Office", sample()), std::errc::file_too_large);
    }
    EXPECT_EQ(readBytes(path), "old page");

    // Without the limit the write returns no error, and the file holds exactly the generated page.
    ASSERT_FALSE(writeStandingsPage(path, "Office", sample()));
    EXPECT_EQ(readBytes(path), standingsPageHtml("Office", sample()));
}

class StandingsDoneTest : public ::testing::Test {
protected:
    void SetUp() override { t.state.curPath = pool.path(); }

    // Builds a finished, uncancelled outcome for the fixture's pool with the sample standings and
    // any messages the computation collected.
    StandingsOutcome computed(std::vector<std::string> messages = {}) {
        StandingsOutcome outcome;
        outcome.poolDir = pool.path();
        outcome.messages = std::move(messages);
        outcome.standings = std::make_shared<const Standings>(sample());
        return outcome;
    }

    TempDir pool;
    test::TestContext t;
};

TEST_F(StandingsDoneTest, KeepsTheStandingsWritesThePageAndShowsTheMessages) {
    const std::string shortFile =
        "A file input error has occured.  It appears the file is corrupt: Score_Click 3";
    // In these tests standingsDone returns true exactly when it shows a message.
    EXPECT_TRUE(standingsDone(t.ctx, computed({shortFile})));

    EXPECT_EQ(t.prompter.messages(), std::vector<std::string>{shortFile});
    ASSERT_NE(t.state.standings.standings, nullptr);
    EXPECT_EQ(t.state.standings.standings->rows.size(), 3u);
    // computed counts every outcome that was not cancelled, whether it succeeded or failed.
    EXPECT_EQ(t.state.standings.computed, 1);
    const std::string path = pool.file(kStandingsPage);
    EXPECT_EQ(t.state.standings.pagePath, path);
    // Named after the pool directory the computation read.
    EXPECT_EQ(readBytes(path),
              standingsPageHtml(std::filesystem::path(pool.path()).filename(), sample()));
}

TEST_F(StandingsDoneTest, AFailureShowsItsMessageAndDropsTheStandingsButNotThePage) {
    // A success with no messages returns false and writes the page that is compared below.
    EXPECT_FALSE(standingsDone(t.ctx, computed()));
    const std::string page = readBytes(pool.file(kStandingsPage));

    StandingsOutcome failed;
    failed.poolDir = pool.path();
    // An outcome with a message and no standings is a failure. Its message is shown and the stored
    // standings are cleared, while the page from before is left as is.
    failed.messages = {kScoreAllRunError + std::string("No such file or directory")};
    EXPECT_TRUE(standingsDone(t.ctx, std::move(failed)));

    EXPECT_EQ(
        t.prompter.messages(),
        std::vector<std::string>{
            "An error occured in Sub Score_Click(), module ScoreAll. No such file or directory"});
    EXPECT_EQ(t.state.standings.standings, nullptr);
    EXPECT_EQ(t.state.standings.computed, 2);
    EXPECT_EQ(readBytes(pool.file(kStandingsPage)), page);
}

TEST_F(StandingsDoneTest, ACancelledComputationChangesNothing) {
    standingsDone(t.ctx, computed());
    const auto kept = t.state.standings.standings;
    // Removing the page shows whether a cancelled outcome would write it again.
    std::filesystem::remove(pool.file(kStandingsPage));

    StandingsOutcome cancelled = computed({"not shown"});
    cancelled.cancelled = true;
    EXPECT_FALSE(standingsDone(t.ctx, std::move(cancelled)));

    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_EQ(t.state.standings.standings, kept);
    EXPECT_EQ(t.state.standings.computed, 1);
    EXPECT_FALSE(std::filesystem::exists(pool.file(kStandingsPage)));
}

TEST_F(StandingsDoneTest, APoolPathEndingInASeparatorNamesThePageAfterThePool) {
    StandingsOutcome outcome = computed();
    // With a trailing separator the last path component would be empty. Even so, the page still
    // goes into the pool folder and is titled with the folder's name.
    outcome.poolDir = pool.path() + "/";
    standingsDone(t.ctx, std::move(outcome));

    const std::string path = pool.file(kStandingsPage);
    EXPECT_EQ(t.state.standings.pagePath, path);
    const std::string name = std::filesystem::path(pool.path()).filename();
    EXPECT_NE(readBytes(path).find("<title>Standings for " + name + "</title>"), std::string::npos);
}

TEST_F(StandingsDoneTest, APageThatCannotBeWrittenIsReported) {
    StandingsOutcome outcome = computed();
    // A folder that does not exist makes the page unwritable. The standings are still kept, but no
    // page path is recorded.
    outcome.poolDir = pool.file("gone");
    EXPECT_TRUE(standingsDone(t.ctx, std::move(outcome)));

    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{
                  "The page Standings.htm could not be written: No such file or directory"});
    EXPECT_NE(t.state.standings.standings, nullptr);
    EXPECT_EQ(t.state.standings.pagePath, "");
}

TEST(StandingsCommands, TheMenuItemShowsTheWindowAndAsksForAComputation) {
    test::TestContext t;
    // Opening shows the window and asks for one computation, and refresh asks for another. Closing
    // only hides the window.
    standings::open(t.ctx);
    EXPECT_TRUE(t.windows.isVisible(WindowId::Standings));
    EXPECT_EQ(t.state.standings.requests, 1);
    standings::refresh(t.ctx);
    EXPECT_EQ(t.state.standings.requests, 2);
    standings::close(t.ctx);
    EXPECT_FALSE(t.windows.isVisible(WindowId::Standings));
}

}  // namespace
}  // namespace pelmora
