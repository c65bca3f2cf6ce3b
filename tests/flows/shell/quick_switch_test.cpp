/*
 * Tests the quick-switch boxes. The pool box lists the folders under the base path, and the player
 * box lists a pool's bracket files. Choosing in either box opens a bracket, after the
 * unsaved-changes question where picks are unsaved. The fixture builds two pools in a temporary
 * base directory and sets the state as if Office's Ann bracket were open. choosePool and
 * choosePlayer follow the order the handlers expect: focus reads the list and clears the text, the
 * text is set, then the choice handler runs. Each test checks the state and the prompter's
 * messages afterwards.
 */
#include "flows/shell/quick_switch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/bracket/pool_paths.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/current_pool.h"
#include "flows/shell/commands.h"
#include "support/bracket_builders.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::teams;

namespace fs = std::filesystem;
using test::TempDir;
using test::TestContext;
using test::writeBytes;

using Names = std::vector<std::string>;

// Two pools under a base directory: Office (Ann, Bob, settings and a season report)
// and Home (Cy). The main window shows Ann's bracket of Office.
class QuickSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        makePool("Office");
        writeBytes(file("Office", "Ann.bkt"), bracketFileBytes(teams("Ann ")));
        writeBytes(file("Office", "Bob.bkt"), bracketFileBytes(teams("Bob ")));
        writeBytes(file("Office", "settings.bkt"), "2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");
        writeBytes(file("Office", "Score.htm"), "<html></html>");
        makePool("Home");
        writeBytes(file("Home", "Cy.bkt"), bracketFileBytes(teams("Cy ")));
        // A file at the base level, so the pool list must take only folders and leave it out.
        writeBytes(base.file("settings.bkt"), "Season1\r\n");

        t.state.basePath = basePath;
        // Pool paths carry no trailing slash, unlike basePath; the tests compare getcurPath
        // against this form.
        setCurPath(t.state, basePath + "Office");
        t.state.fileListPath = basePath + "Office";
        t.state.seasonLabel = "Office";
        t.state.slots = teams("Ann ");
        t.state.setBracketName("Ann");
    }
    void makePool(const std::string& name) {
        fs::create_directory(base.file(name));
        // The initial bracket is built with a second argument to teams, so a loaded initial
        // bracket can be told apart from the results bracket.
        writeBytes(file(name, "initial.bkt"), bracketFileBytes(teams(name + " ", 64)));
        writeBytes(file(name, "results.bkt"), bracketFileBytes(teams(name + " R")));
    }
    [[nodiscard]] std::string file(const std::string& pool, const std::string& name) const {
        return basePath + pool + "/" + name;
    }
    // Focus comes first because it rereads the list and empties the text; setting the text before
    // it would be lost.
    void choosePool(const std::string& name) {
        onPoolBoxFocused(t.ctx);
        t.state.quickPool.text = name;
        onPoolChosen(t.ctx);
    }
    void choosePlayer(const std::string& name) {
        onPlayerBoxFocused(t.ctx);
        t.state.quickPlayer.text = name;
        onPlayerChosen(t.ctx);
    }

    TempDir base;
    // basePath is built from base, so base must be declared first; its trailing slash lets file()
    // join parts by plain concatenation.
    std::string basePath = base.path() + "/";
    TestContext t;
};

TEST_F(QuickSwitchTest, PoolListIsReadAfreshOnEachFocus) {
    fs::create_directory(base.file("archive"));
    fs::create_directory(base.file(".hidden"));
    onPoolBoxFocused(t.ctx);
    // Dot folders are skipped and names are sorted without regard to case, so "archive" comes
    // before "Home".
    EXPECT_EQ(t.state.quickPool.items, (Names{"archive", "Home", "Office"}));
    EXPECT_EQ(t.state.quickPool.text, "");
    EXPECT_EQ(t.state.poolListPath, basePath);

    fs::create_directory(base.file("Zeta"));
    fs::remove(base.file("archive"));
    t.state.quickPool.text = "typed";
    onPoolBoxFocused(t.ctx);
    // Each focus reads the folder again, picking up Zeta and dropping archive, and clears whatever
    // was typed.
    EXPECT_EQ(t.state.quickPool.items, (Names{"Home", "Office", "Zeta"}));
    EXPECT_EQ(t.state.quickPool.text, "");
    EXPECT_TRUE(t.prompter.shown.empty());
}

TEST_F(QuickSwitchTest, MissingBaseDirectoryLeavesThePoolListEmpty) {
    t.state.basePath = base.file("gone") + "/";
    t.state.quickPool.items = {"Office"};
    onPoolBoxFocused(t.ctx);
    // A missing base directory gives one error message and empties a list that was filled before.
    EXPECT_EQ(t.prompter.messages(),
              Names{"An error occured in Sub Quickpool_GotFocus(). No such file or directory"});
    EXPECT_TRUE(t.state.quickPool.items.empty());
    EXPECT_EQ(t.state.quickPool.text, "");
}

TEST_F(QuickSwitchTest, PoolSwitchOpensTheInitialBracketOnceUnsavedPicksAreDropped) {
    t.state.unsavedChanges = true;
    t.prompter.answers = {Answer::Discard};
    choosePool("Home");
    // A pool switch asks the unsaved-picks question naming the open bracket; Discard lets the
    // switch go on.
    ASSERT_EQ(t.prompter.messages(), Names{unsavedPicksText("Ann")});
    t.prompter.shown.clear();
    EXPECT_EQ(getcurPath(t.state), basePath + "Home");
    EXPECT_EQ(t.state.fileListPath, basePath + "Home");
    EXPECT_EQ(t.state.seasonLabel, "Home");
    // The new pool's initial bracket is loaded, the advance option is turned off and the unsaved
    // flag is cleared.
    EXPECT_EQ(t.state.slots, teams("Home ", 64));
    EXPECT_EQ(t.state.bracketName, "initial");
    EXPECT_FALSE(t.state.options.advance);
    EXPECT_FALSE(t.state.unsavedChanges);

    // The picks were dropped, so the next player switch has nothing to ask.
    onPlayerBoxFocused(t.ctx);
    EXPECT_EQ(t.state.quickPlayer.items, (Names{"Cy", "initial", "results"}));
    t.state.quickPlayer.text = "Cy";
    onPlayerChosen(t.ctx);
    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_EQ(t.state.slots, teams("Cy "));
    EXPECT_EQ(t.state.bracketName, "Cy");
    EXPECT_FALSE(t.state.unsavedChanges);

    choosePlayer("results");
    EXPECT_TRUE(t.prompter.shown.empty());
    // "results" is opened like any player, giving the results bracket of Home.
    EXPECT_EQ(t.state.slots, teams("Home R"));
}

TEST_F(QuickSwitchTest, CancelOnTheUnsavedChangesQuestionKeepsTheOpenBracket) {
    t.state.unsavedChanges = true;
    t.state.quickPool.text = "Office";
    t.prompter.answers = {Answer::Cancel};
    choosePlayer("Bob");
    // A player switch asks a different question from a pool switch; Cancel leaves the open
    // bracket, its unsaved flag and the typed name as they were.
    EXPECT_EQ(t.prompter.messages(), Names{kContinueLoadingText});
    EXPECT_EQ(t.state.slots, teams("Ann "));
    EXPECT_EQ(t.state.bracketName, "Ann");
    EXPECT_TRUE(t.state.unsavedChanges);
    EXPECT_EQ(t.state.quickPlayer.text, "Bob");
}

TEST_F(QuickSwitchTest, EmptyPoolTextChoosesTheLastPool) {
    onPoolBoxFocused(t.ctx);
    setCurPath(t.state, basePath + "Home");
    onPoolChosen(t.ctx);
    // With the text cleared by focus, the choice falls on Office, the last sorted name and the
    // season label, even though curPath was moved to Home just before.
    EXPECT_EQ(t.state.quickPool.text, "Office");
    EXPECT_EQ(getcurPath(t.state), basePath + "Office");
    EXPECT_EQ(t.state.seasonLabel, "Office");
}

TEST_F(QuickSwitchTest, MissingChosenPoolChangesNothing) {
    onPoolBoxFocused(t.ctx);
    fs::remove_all(base.file("Home"));
    t.state.quickPool.text = "Home";
    // The folder is removed after the list was read, so the choice fails with an error and every
    // part of the state stays on Office and Ann.
    onPoolChosen(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              Names{"An error occured in Sub Quickpool_click(). No such file or directory"});
    EXPECT_EQ(getcurPath(t.state), basePath + "Office");
    EXPECT_EQ(t.state.fileListPath, basePath + "Office");
    EXPECT_EQ(t.state.seasonLabel, "Office");
    EXPECT_EQ(t.state.bracketName, "Ann");
    EXPECT_EQ(t.state.slots, teams("Ann "));
}

TEST_F(QuickSwitchTest, MissingInitialBracketIsReportedAfterThePoolChanged) {
    fs::remove(file("Home", "initial.bkt"));
    choosePool("Home");
    EXPECT_EQ(t.prompter.messages(), Names{"Error from Sub loadBkt(filename) No such file or "
                                           "directory     " +
                                           file("Home", "initial.bkt")});
    // The pool switch is already done when the load fails, so the path, label and the name
    // "initial" stay set although no bracket was read.
    EXPECT_EQ(getcurPath(t.state), basePath + "Home");
    EXPECT_EQ(t.state.seasonLabel, "Home");
    EXPECT_EQ(t.state.bracketName, "initial");
}

TEST_F(QuickSwitchTest, TypedNamesThatWouldLeaveThePoolAreRefused) {
    t.state.quickPool.text = "../" + fs::path(base.path()).filename().string();
    onPoolChosen(t.ctx);
    t.state.quickPlayer.text = "../Home/Cy";
    onPlayerChosen(t.ctx);
    // A name climbing out with "../" is refused in either box, each with its own message, and
    // nothing changes.
    EXPECT_EQ(t.prompter.messages(), (Names{refusedNameText("pool", t.state.quickPool.text),
                                            refusedNameText("player", "../Home/Cy")}));
    EXPECT_EQ(getcurPath(t.state), basePath + "Office");
    EXPECT_EQ(t.state.seasonLabel, "Office");
    EXPECT_EQ(t.state.bracketName, "Ann");
    EXPECT_EQ(t.state.slots, teams("Ann "));

    // Names holding a double quote, even of folders and files that exist.
    fs::create_directory(base.path() + "/Off\"ice");
    writeBytes(file("Office", "\"Cy\".bkt"), "");
    t.prompter.shown.clear();
    t.state.quickPool.text = "Off\"ice";
    onPoolChosen(t.ctx);
    t.state.quickPlayer.text = "\"Cy\"";
    onPlayerChosen(t.ctx);
    // A double quote makes a name refused even when that folder or file exists.
    EXPECT_EQ(t.prompter.messages(),
              (Names{refusedNameText("pool", "Off\"ice"), refusedNameText("player", "\"Cy\"")}));
    EXPECT_EQ(getcurPath(t.state), basePath + "Office");
    EXPECT_EQ(t.state.bracketName, "Ann");
}

TEST_F(QuickSwitchTest, PlayerListHoldsTheBracketFilesByName) {
    t.state.quickPool.text = "Office";
    t.state.quickPlayer.text = "typed";
    onPlayerBoxFocused(t.ctx);
    // The settings file and the season report are no brackets.
    EXPECT_EQ(t.state.quickPlayer.items, (Names{"Ann", "Bob", "initial", "results"}));
    EXPECT_EQ(t.state.quickPlayer.text, "");

    writeBytes(file("Office", "Dee.bkt"), bracketFileBytes(teams("Dee ")));
    onPlayerBoxFocused(t.ctx);
    // A file added after the last focus shows up on the next focus.
    EXPECT_EQ(t.state.quickPlayer.items, (Names{"Ann", "Bob", "Dee", "initial", "results"}));
    EXPECT_TRUE(t.prompter.shown.empty());

    // Without a pool name the list stays empty.
    t.state.quickPool.text = "";
    // The player list is empty with no message when the pool box is empty.
    onPlayerBoxFocused(t.ctx);
    EXPECT_TRUE(t.state.quickPlayer.items.empty());
    EXPECT_TRUE(t.prompter.shown.empty());
}

TEST_F(QuickSwitchTest, AFileWithAShortNameIsNoBracketAndStopsNothing) {
    writeBytes(file("Office", "Bo"), "");
    t.state.quickPool.text = "Office";
    onPlayerBoxFocused(t.ctx);
    EXPECT_TRUE(t.prompter.shown.empty());
    // A two-letter name cannot hold the .bkt ending, so it is skipped without a message and the
    // rest of the list is still built.
    EXPECT_EQ(t.state.quickPlayer.items, (Names{"Ann", "Bob", "initial", "results"}));
}

TEST_F(QuickSwitchTest, MissingPoolFolderIsReportedAndLeavesThePlayerListEmpty) {
    t.state.quickPool.text = "Office";
    t.state.fileListPath = basePath + "gone";
    // The player list is read from fileListPath, not from the pool box text, so the missing folder
    // is reported although Office exists.
    onPlayerBoxFocused(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              Names{"An error occured in Sub quickplayer_GotFocus(). No such file or directory"});
    EXPECT_TRUE(t.state.quickPlayer.items.empty());
}

// "settings" is no longer listed, but a name typed into the box is opened all the same.
TEST_F(QuickSwitchTest, ChoosingTheSettingsFileReportsAnInvalidBracket) {
    t.state.quickPool.text = "Office";
    choosePlayer("settings");
    // The six lines of settings.bkt fill slots 0 to 5, so slot 5 holds "30" and slot 6 keeps Ann's
    // team; the name is taken even though the file is reported as no valid bracket.
    EXPECT_EQ(t.prompter.messages(), Names{file("Office", "settings.bkt") + kInvalidBracketFile});
    EXPECT_EQ(t.state.bracketName, "settings");
    EXPECT_EQ(t.state.slots[5], "30");
    EXPECT_EQ(t.state.slots[6], "Ann 6");
}

TEST_F(QuickSwitchTest, LeavingABoxWithoutAChoiceRestoresItsText) {
    const struct {
        const char* typed;
        const char* seasonLabel;
        const char* poolText;    // after onPoolBoxLeft
        const char* playerText;  // after onPlayerBoxLeft
    } cases[] = {
        {"", "Office", "Office", "Ann"},
        {"typed", "Office", "typed", "typed"},
        {"", "", "", "Ann"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed: ") + c.typed + ", pool: " + c.seasonLabel);
        t.state.seasonLabel = c.seasonLabel;
        t.state.quickPool.text = c.typed;
        t.state.quickPlayer.text = c.typed;
        onPoolBoxLeft(t.ctx);
        onPlayerBoxLeft(t.ctx);
        EXPECT_EQ(t.state.quickPool.text, c.poolText);
        EXPECT_EQ(t.state.quickPlayer.text, c.playerText);
    }

    // An empty pool box falls back to an empty text, and the player list stays empty.
    onPlayerBoxFocused(t.ctx);
    EXPECT_TRUE(t.state.quickPlayer.items.empty());
}

}  // namespace
}  // namespace pelmora
