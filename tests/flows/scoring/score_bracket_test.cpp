/*
 * Checks how scoreBracketOnShow compares each pick from slot 64 up against the pool's results.bkt,
 * paints its colour and writes the score label. Each test fills the shared state from the fixture
 * and writes or spoils the results file in a temporary pool folder. It then runs the show handler
 * once and reads back the colours, the label and the messages the fake prompter collected. A
 * results file with too few fields is reported with its field count, and other failures are
 * reported with their description and the pool path.
 */
#include "flows/scoring/score_bracket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flows/bracket/bracket_file.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::TempDir;
using test::TestContext;
using test::writeBytes;

// Every run-time error message starts with this text, then the error description, a space and the
// pool path.
const std::string kErrorPrefix = "An error occured in Sub Score_Click(), Module Bracket. ";
// No scoring rule produces this colour, so a slot still holding it was never painted.
constexpr Rgb kUntouched{1, 2, 3};

class ScoreBracketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Results are R0 to R126, one distinct team per slot, so picks copied from them score
        // every decided game.
        t.state.curPath = pool.path();
        for (int s = 0; s < kSlotCount; ++s) {
            results[s] = "R" + std::to_string(s);
        }
        t.state.slotColours.fill(kUntouched);
    }
    // Writes the 127 result fields in bracket file form into the folder that SetUp made the
    // current path.
    void writeResults() { writeBytes(pool.file("results.bkt"), bracketFileBytes(results)); }
    [[nodiscard]] std::vector<std::string> messages() const { return t.prompter.messages(); }

    TempDir pool;
    TestContext t;
    BracketSlots results;
};

TEST_F(ScoreBracketTest, ColoursPicksAndShowsTheScore) {
    results[100].clear();  // undecided game
    writeResults();
    t.state.slots = results;
    t.state.slots[64] = "r64";  // differs only in letter case
    t.state.slots[65] = "";     // empty pick against a result
    t.state.slots[100] = "Anybody";
    t.state.slotColours[100] = kLightGrey;

    scoreBracketOnShow(t.ctx);

    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(t.state.slotColours[64], kWrongRed);
    EXPECT_EQ(t.state.slotColours[65], kWrongRed);
    EXPECT_EQ(t.state.slotColours[66], kCorrectGreen);
    EXPECT_EQ(t.state.slotColours[126], kCorrectGreen);
    EXPECT_EQ(t.state.slotColours[100], kLightGrey);  // open: untouched
    EXPECT_EQ(t.state.slotColours[0], kUntouched);    // first round never coloured
    // With the default points a perfect bracket earns 32×2 + 16×5 + 8×10 + 4×15 + 2×20 + 30 = 354.
    // The letter-case miss and the empty pick each lose a round-of-32 2, and open game 100 loses a
    // sweet-16 5. A positive score has a space where a sign would go.
    EXPECT_EQ(t.state.scoreText, "score:  345");      // 354 - 2 - 2 - 5
}

TEST_F(ScoreBracketTest, UsesThePointTextsOnShowAndIgnoresFieldsAfterThe127th) {
    writeBytes(pool.file("results.bkt"), bracketFileBytes(results) + "extra\r\nmore,fields\r\n");
    t.state.slots = results;
    t.state.options.points = {"0.5", "0", "0", "0", "0", "-3"};
    scoreBracketOnShow(t.ctx);
    EXPECT_TRUE(messages().empty());
    // Only the champion's -3 shows in the expected score, so the round-of-32 text 0.5 adds nothing
    // to it. The two lines after the 127 fields raise no message.
    EXPECT_EQ(t.state.scoreText, "score: -3");
}

TEST_F(ScoreBracketTest, ShortResultsFileIsReportedAndNothingIsColoured) {
    std::string bytes = bracketFileBytes(results);
    // Cutting from the last field leaves fields 0 to 125, which is 126 fields, the count the
    // message reports.
    bytes.erase(bytes.rfind("R126"));  // 126 fields
    writeBytes(pool.file("results.bkt"), bytes);
    t.state.slots = results;

    scoreBracketOnShow(t.ctx);

    EXPECT_EQ(messages(),
              std::vector<std::string>{
                  "A file input error has occured.  It appears the file is corrupt: Score_Click "
                  "126"});
    // The label is reset to this text and no slot is painted, so the field count is checked before
    // any colouring.
    EXPECT_EQ(t.state.scoreText, "Score: ");
    for (const Rgb& c : t.state.slotColours) {
        EXPECT_EQ(c, kUntouched);
    }
}

TEST_F(ScoreBracketTest, EmptyResultsFileCountsZeroFields) {
    writeBytes(pool.file("results.bkt"), "");
    scoreBracketOnShow(t.ctx);
    EXPECT_EQ(messages(), std::vector<std::string>{"A file input error has occured.  It appears "
                                                   "the file is corrupt: Score_Click 0"});
}

TEST_F(ScoreBracketTest, ErrorsNameTheProcedureAndThePoolAndKeepTheLabel) {
    struct Case {
        const char* what;
        bool writeFile;
        PointTexts points;
        std::string description;
        int lastColoured;  // the last pick slot coloured before the error; 63: none
    };
    // In the 1100-point case, slots 64 to 92 give 29 × 1100 = 31900 and slot 93 would make 33000,
    // so slot 93 stays unpainted. The text five fails when the sweet 16 starts at slot 96, after
    // all of the round of 32 is painted.
    const Case cases[] = {
        {"missing results file", false, kDefaultPoints, "No such file or directory", 63},
        {"points16 not a number",
         true,
         {"2", "five", "10", "15", "20", "30"},
         "Invalid argument",
         95},
        {"total past 32767",
         true,
         {"1100", "5", "10", "15", "20", "30"},
         "Value too large for defined data type",
         92},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh context per case keeps one case's messages and colours out of the next. The pool
        // folder is shared and is rewritten or emptied for each case.
        TestContext ctx;
        ctx.state.curPath = pool.path();
        ctx.state.slots = results;
        ctx.state.slotColours.fill(kUntouched);
        ctx.state.scoreText = "score:  12";
        ctx.state.options.points = c.points;
        if (c.writeFile) {
            writeResults();
        } else {
            std::remove(pool.file("results.bkt").c_str());
        }

        scoreBracketOnShow(ctx.ctx);

        EXPECT_EQ(ctx.prompter.messages(),
                  std::vector<std::string>{kErrorPrefix + c.description + " " + pool.path()});
        // On any of these errors the label keeps the text it had before.
        EXPECT_EQ(ctx.state.scoreText, "score:  12");
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            EXPECT_EQ(ctx.state.slotColours[s], s <= c.lastColoured ? kCorrectGreen : kUntouched)
                << "slot " << s;
        }
    }
}

TEST_F(ScoreBracketTest, PointTextThatIsNotANumberIsHarmlessWhileItsRoundEarnsNothing) {
    writeResults();
    t.state.slots = results;
    t.state.slots[126] = "Someone else";
    // Champion slot 126 is picked wrong, so the empty champion points text is never needed. The
    // score is 354 - 30 = 324.
    t.state.options.points[5] = "";
    scoreBracketOnShow(t.ctx);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(t.state.scoreText, "score:  324");
    EXPECT_EQ(t.state.slotColours[126], kWrongRed);
}

}  // namespace
}  // namespace pelmora
