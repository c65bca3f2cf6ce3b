/*
 * Tests the options dialog's flow. Activation reads six point texts from settings.bkt in the
 * current pool into the typed fields. Save writes them back as CRLF lines, hides the window and
 * rescores the current bracket, while cancel hides it without writing. Leaving a field rewrites
 * only that field as a number. Each test drives a TestContext whose state, window log and prompter
 * record what the flow did, with SetUp making the temporary pool the current path.
 */
#include "flows/scoring/options_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flows/bracket/bracket_file.h"
#include "flows/scoring/score_bracket.h"
#include "flows/shell/keep_display.h"
#include "flows/shell/settings_store.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::TempDir;
using test::TestContext;
using test::writeBytes;

// The window log records each call as its verb and the integer of the window id, so these strings
// are what hiding or showing the options window leaves in t.windows.log.
const std::string kHideOptions = "hide " + std::to_string(static_cast<int>(WindowId::Options));
const std::string kShowOptions = "show " + std::to_string(static_cast<int>(WindowId::Options));

class OptionsFlowTest : public ::testing::Test {
protected:
    // Every flow call resolves settings.bkt and results.bkt against curPath, so this points them
    // at the temporary pool.
    void SetUp() override { t.state.curPath = pool.path(); }
    void writeSettings(const std::string& bytes) { writeBytes(pool.file("settings.bkt"), bytes); }

    TempDir pool;
    TestContext t;
};

TEST_F(OptionsFlowTest, ActivationLoadsSixFieldsAndReplacesWhatWasTyped) {
    struct Case {
        const char* what;
        std::string file;
        PointTexts points;
    };
    // The comma case shows that fields are split on commas as well as line ends: "2,5" fills two
    // fields, so the sixth line "40" falls beyond the six that are kept.
    const Case cases[] = {
        {"six lines", "1\r\n2\r\n3\r\n4\r\n5.5\r\n-6\r\n", {"1", "2", "3", "4", "5.5", "-6"}},
        {"fields after the sixth ignored",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
         {"1", "2", "3", "4", "5", "6"}},
        {"a comma splits the first line, later fields move up",
         "2,5\r\n10\r\n15\r\n20\r\n30\r\n40\r\n",
         {"2", "5", "10", "15", "20", "30"}},
        {"texts are loaded as they stand", "abc\n\n3\n4\n5\n6", {"abc", "", "3", "4", "5", "6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(c.file);
        // Each case starts from texts that differ from its expected ones, so any field the load
        // failed to replace shows up.
        t.state.options.points = {"9", "9", "7", "9", "9", "9"};
        options_dialog::onActivated(t.ctx);
        EXPECT_EQ(t.state.options.points, c.points);
    }
    // None of these files, including the one without a final line end, produces a message.
    EXPECT_TRUE(t.prompter.shown.empty());
}

// Fields read before the file runs out are replaced and the rest keep what was typed: three lines
// replace a, b and c only.
TEST_F(OptionsFlowTest, LoadFailuresAreReportedAndKeepTheFieldsNotRead) {
    struct Case {
        const char* what;
        const char* file;  // nullptr: no settings file
        std::string message;
        PointTexts points;
    };
    const PointTexts typed{"a", "b", "c", "d", "e", "f"};
    const Case cases[] = {
        {"no settings file (first-run pool)", nullptr,
         "Error loading settings.  No such file or directory", typed},
        {"three fields",
         "1\r\n2\r\n3\r\n",
         "Error loading settings.  No data available",
         {"1", "2", "3", "d", "e", "f"}},
        {"empty file", "", "Error loading settings.  No data available", typed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed first so that one case's file cannot serve the next case.
        std::filesystem::remove(pool.file("settings.bkt"));
        if (c.file != nullptr) {
            writeSettings(c.file);
        }
        // A fresh context per case keeps each case's prompter messages apart from the others.
        TestContext ctx;
        ctx.state.curPath = pool.path();
        ctx.state.options.points = typed;
        options_dialog::onActivated(ctx.ctx);
        EXPECT_EQ(ctx.prompter.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(ctx.state.options.points, c.points);
    }
}

// No points are set, so the saved file holds the defaults. Every slot matches results.bkt, so the
// score is 32×2 + 16×5 + 8×10 + 4×15 + 2×20 + 1×30 = 354.
TEST_F(OptionsFlowTest, SaveSettingsWritesSixLinesHidesAndScores) {
    BracketSlots results;
    for (int s = 0; s < kSlotCount; ++s) {
        results[s] = "R" + std::to_string(s);
    }
    writeBytes(pool.file("results.bkt"), bracketFileBytes(results));
    t.state.slots = results;
    writeSettings("old\r\n");

    options_dialog::save(t.ctx);

    EXPECT_EQ(readBytes(pool.file("settings.bkt")), "2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");
    EXPECT_EQ(t.windows.log, std::vector<std::string>{kHideOptions});
    EXPECT_EQ(t.state.scoreText, "score:  354");
    EXPECT_TRUE(t.prompter.shown.empty());

    // What was saved is what the next activation loads.
    t.state.options.points = {"0.5", "1", "2", "3", "4", "5"};
    options_dialog::save(t.ctx);
    t.state.options.points = kDefaultPoints;
    options_dialog::onActivated(t.ctx);
    EXPECT_EQ(t.state.options.points, (PointTexts{"0.5", "1", "2", "3", "4", "5"}));
}

// The pool directory does not exist, so writing settings.bkt fails.
TEST_F(OptionsFlowTest, FailedSaveSaysWhyAndShowsTheDialogAgain) {
    t.state.curPath = pool.file("gone");
    t.state.options.points[2] = "7";
    options_dialog::save(t.ctx);
    // The message joins the error description directly to the path, with no separator between
    // them.
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string>{"No such file or directory" +
                                                              pool.file("gone") + "/settings.bkt"});
    // The dialog is shown again instead of hidden, the typed field is kept, and no scoring runs,
    // so the score text keeps its initial value.
    EXPECT_EQ(t.windows.log, std::vector<std::string>{kShowOptions});
    EXPECT_EQ(t.state.options.points[2], "7");
    EXPECT_EQ(t.state.scoreText, "Score: ");
}

// Only slot 112 agrees between the results and the player. Slots left empty on both sides earn
// nothing, so the whole score is the third winners' round value.
TEST_F(OptionsFlowTest, CancelHidesAndTypedValuesScoreUntilTheNextActivation) {
    writeSettings("2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");
    BracketSlots results;
    results[112] = "Elite";
    results[100] = "Sweet";
    writeBytes(pool.file("results.bkt"), bracketFileBytes(results));
    t.state.slots[112] = "Elite";

    t.state.options.points[2] = "7";  // typed into points8
    // Cancel leaves settings.bkt untouched, but the typed 7 stays in the state and is what the
    // next scoring uses.
    options_dialog::cancel(t.ctx);
    EXPECT_EQ(t.windows.log, std::vector<std::string>{kHideOptions});
    EXPECT_EQ(t.state.options.points[2], "7");
    EXPECT_EQ(readBytes(pool.file("settings.bkt")), "2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");

    scoreBracketOnShow(t.ctx);
    EXPECT_EQ(t.state.scoreText, "score:  7");

    // Activation reloads 10 from the file over the typed 7, so the next score follows the file.
    options_dialog::onActivated(t.ctx);
    scoreBracketOnShow(t.ctx);
    EXPECT_EQ(t.state.scoreText, "score:  10");
}

TEST_F(OptionsFlowTest, LosingFocusValidatesOnlyThatField) {
    // Leading digits are kept ("3 apples" gives 3), trailing zeros go ("1.50" gives 1.5), empty
    // text and "x" give 0, "&H10" is read as hex 16, and "1e999" stays as typed.
    t.state.options.points = {"", "3 apples", "1.50", "x", "1e999", "&H10"};
    for (int field = 0; field < 6; ++field) {
        options_dialog::onPointFieldLeft(t.ctx, field);
        // After the first call only field 0 has changed, which shows that the other fields are not
        // checked.
        if (field == 0) {
            EXPECT_EQ(t.state.options.points,
                      (PointTexts{"0", "3 apples", "1.50", "x", "1e999", "&H10"}));
        }
    }
    EXPECT_EQ(t.state.options.points, (PointTexts{"0", "3", "1.5", "0", "1e999", "16"}));
    EXPECT_TRUE(t.prompter.shown.empty());
}

// "Keep the screen size" shows the store's keepDisplay, and a save stores it: "yes", or
// no value at all; the next start reads it.
TEST_F(OptionsFlowTest, KeepTheScreenSizeIsStoredForTheNextStart) {
    TempDir home;
    // The store writes under a separate temporary home, so the stored flag does not depend on the
    // pool directory.
    SettingsStore store(home.file("settings.conf"), t.prompter);
    t.ctx.store = &store;
    writeSettings("2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");
    options_dialog::onActivated(t.ctx);
    // Nothing has been stored yet, so activation reads the flag as false.
    EXPECT_FALSE(t.state.options.keepScreenSize);

    t.state.options.keepScreenSize = true;
    options_dialog::save(t.ctx);
    EXPECT_TRUE(storedKeepDisplay(t.ctx));
    EXPECT_FALSE(t.state.display.keep);  // not for this run
    TestContext next;
    next.ctx.store = &store;
    // A new context reading the same store stands for the next start of the program.
    readKeepDisplay(next.ctx);
    EXPECT_TRUE(next.state.display.keep);

    t.state.options.keepScreenSize = false;
    options_dialog::onActivated(t.ctx);
    // Activation reloads the stored true over the unsaved false.
    EXPECT_TRUE(t.state.options.keepScreenSize);
    t.state.options.keepScreenSize = false;
    options_dialog::save(t.ctx);
    EXPECT_FALSE(storedKeepDisplay(t.ctx));
    // Saving false deletes the value instead of storing a "no", so a read finds it missing.
    EXPECT_EQ(std::get<std::int32_t>(
                  store.readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kKeepDisplayValue)),
              kValueMissing);
    // The store said nothing: the only messages are the scoring's, of a pool without results.
    for (const std::string& text : t.prompter.messages()) {
        EXPECT_NE(text.find("Score_Click"), std::string::npos) << text;
    }
    // The context's store pointer is cleared here because the fixture's context outlives the local
    // store.
    t.ctx.store = nullptr;
}

}  // namespace
}  // namespace pelmora
