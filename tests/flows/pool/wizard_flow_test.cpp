/*
 * Tests drive the New Pool Wizard through a scripted TestContext, a fake network port and a
 * temporary base directory, checking the files, window set, messages and state each step leaves.
 * The fixture starts with a current pool "Office" and a season file naming it; each test then
 * walks steps 1 to 4 through the wizard's Next, Cancel and Shown handlers in the order the windows
 * would call them. Step 1 makes the pool folder and its points, step 2 fills its brackets by
 * hand-typed template or download, step 3 adds players, and step 4 saves the typed teams
 * everywhere. Cancel and abandonWizardRun must undo only this run's changes and must keep any pool
 * that holds saved or unsaved work.
 */
#include "flows/pool/wizard_flow.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/shell/commands.h"
#include "support/bracket_builders.h"
#include "support/fake_network_port.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::numberedLines;

namespace fs = std::filesystem;
using test::FakeNetworkPort;
using test::readBytes;
using test::TempDir;
using test::TestContext;
using test::writeBytes;

// Base URL for the fake network; SetUp registers the two downloadable pages under it.
const std::string kServer = "http://brackets.test";

// Builds count CRLF pairs, the form an empty bracket field takes; count 0 yields an empty string
// and 3 yields "\r\n\r\n\r\n".
std::string emptyLines(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += "\r\n";
    }
    return bytes;
}

// EXPECT_TRUE records a failed listing but still returns an empty vector, so the calling test goes
// on and fails at its own comparison instead of dereferencing an empty result.
std::vector<std::string> filesOf(const std::string& directory) {
    auto names = listFiles(directory);
    EXPECT_TRUE(names);
    return names ? *names : std::vector<std::string>();
}

// Expected messages are built from the platform's own text for each errc, so the tests do not
// hard-code OS wording.
std::string systemText(std::errc code) {
    return describe(std::make_error_code(code));
}

// A base directory holding the pool "Office", which is the current pool, and the
// season file naming it.
class WizardFlowTest : public ::testing::Test {
protected:
    // Office/initial.bkt holds 127 lines "Old 0" to "Old 126"; expectOfficeIsCurrentAgain compares
    // against this exact content to prove a Cancel never touched it.
    void SetUp() override {
        fs::create_directory(base.file("Office"));
        writeBytes(base.file("Office/initial.bkt"), numberedLines(127, "Old "));
        writeBytes(base.file("settings.bkt"), "Office\r\n");
        // The trailing slash matters because the wizard joins pool names straight onto basePath.
        t.state.basePath = base.path() + "/";
        t.state.curPath = base.file("Office");
        t.state.options.seasonDir = "Office";
        t.state.seasonLabel = "Office";
        t.state.download.serverUrl = kServer;
        t.ctx.network = &net;
        // The initial page is 127 lines and the results page one line; the download path stores
        // both byte for byte, as DownloadPathFromStepOneToTheEnd checks.
        net.resources[kServer + "/initial.html"] = {DownloadResult::stored(), kDownloadedInitial};
        net.resources[kServer + "/results.html"] = {DownloadResult::stored(), "Duke\r\n"};
    }

    // Without an argument this gives the pool folder with no trailing slash, which is why
    // fileListDirectory is compared against pool() + "/".
    [[nodiscard]] std::string pool(const std::string& file = {}) const {
        return base.file("Pool") + (file.empty() ? "" : "/" + file);
    }

    // Step 1 with the pool "Pool", then step 2 on the chosen path.
    void throughStepTwo(bool download) {
        // Step 1's Next acts only while its window is shown, so the window is opened before the
        // name is set.
        t.windows.show(WindowId::Wizard1);
        t.state.wizard.poolName = "Pool";
        wizardNameStepNext(t.ctx);
        t.state.wizard.downloadChosen = download;
        wizardSourceStepNext(t.ctx);
        onWizardPlayersStepShown(t.ctx);
    }

    // Goes through the same field the step 3 window uses, so a refused name can be checked by what
    // stays in newPlayer afterwards.
    void addPlayer(const std::string& name) {
        t.state.wizard.newPlayer = name;
        addWizardPlayer(t.ctx);
    }

    // The state and files a Cancel must put back.
    void expectOfficeIsCurrentAgain() {
        EXPECT_EQ(t.state.curPath, base.file("Office"));
        EXPECT_EQ(t.state.options.seasonDir, "Office");
        EXPECT_EQ(readBytes(base.file("settings.bkt")), "Office\r\n");
        EXPECT_EQ(readBytes(base.file("Office/initial.bkt")), numberedLines(127, "Old "));
    }

    // 126 numbered seed lines plus a quoted last field; after loading, slot 126 must read "
    // Leading", which shows the quotes are stripped and the leading space kept.
    const std::string kDownloadedInitial = numberedLines(126, "Seed ") + "\" Leading\"\r\n";
    // Member order matters only for the fixture: t.ctx.network points at net, which SetUp assigns
    // before any wizard call.
    TempDir base;
    TestContext t;
    FakeNetworkPort net;
};

TEST_F(WizardFlowTest, HandTypedPathFromStepOneToTheEnd) {
    t.windows.show(WindowId::Wizard1);
    t.state.wizard.poolName = "Pool";
    t.state.wizard.points = {"3", "6", "9", "12", "1.5", "-4"};
    wizardNameStepNext(t.ctx);
    // Step 1 creates the pool folder holding only settings.bkt, one typed point value per CRLF
    // line, in the order typed.
    EXPECT_EQ(filesOf(pool()), std::vector<std::string>{"settings.bkt"});
    EXPECT_EQ(readBytes(pool("settings.bkt")), "3\r\n6\r\n9\r\n12\r\n1.5\r\n-4\r\n");
    EXPECT_EQ(t.windows.visible, std::set<WindowId>{WindowId::Wizard2});

    t.state.wizard.downloadChosen = false;
    wizardSourceStepNext(t.ctx);
    // The hand-typed step 2 makes the new pool current: the season file, seasonDir and curPath all
    // switch to "Pool" before step 3 opens.
    EXPECT_EQ(readBytes(base.file("settings.bkt")), "Pool\r\n");
    EXPECT_EQ(t.state.options.seasonDir, "Pool");
    EXPECT_EQ(t.state.curPath, pool());
    // The template bracket is 64 lines "Team 0" to "Team 63" followed by 63 empty fields, and
    // results.bkt starts as the same copy.
    EXPECT_EQ(readBytes(pool("initial.bkt")), numberedLines(64, "Team ") + emptyLines(63));
    EXPECT_EQ(readBytes(pool("results.bkt")), numberedLines(64, "Team ") + emptyLines(63));
    EXPECT_EQ(t.windows.visible, std::set<WindowId>{WindowId::Wizard3});
    // The hand-typed path must not touch the network port at all.
    EXPECT_TRUE(net.calls.empty());

    onWizardPlayersStepShown(t.ctx);
    EXPECT_EQ(t.state.wizard.fileListDirectory, pool() + "/");
    // Forced off here so that the check after the first player proves adding a player is what
    // enables step 3's Next.
    t.state.wizard.step3NextEnabled = false;
    addPlayer("Ann");
    // On the hand-typed path a new player file is all empty fields, not a copy of the template;
    // the input field is cleared for the next name.
    EXPECT_EQ(readBytes(pool("Ann.bkt")), emptyLines(kSlotCount));
    EXPECT_EQ(t.state.wizard.newPlayer, "");
    EXPECT_TRUE(t.state.wizard.step3NextEnabled);
    addPlayer("Bob");
    EXPECT_EQ(readBytes(pool("Bob.bkt")), emptyLines(kSlotCount));

    // Filling every slot with leftover text lets the next checks prove step 3's Next on this path
    // resets the slots to an empty bracket and unlocks the first round.
    t.state.slots.fill("Left over");
    wizardPlayersStepNext(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{
                  "You have chosen to fill in the Initial 64 teams.  Please fill in the first 64 "
                  "teams on the blank bracket and press 'Save as Initial Bracket' when finished."});
    EXPECT_EQ(t.windows.visible, std::set<WindowId>{WindowId::Wizard4});
    EXPECT_EQ(t.state.slots, BracketSlots{});
    EXPECT_TRUE(t.state.firstRoundEditable);
    EXPECT_EQ(t.state.seasonLabel, "Pool");
    EXPECT_EQ(t.state.quickPool.text, "Pool");

    onWizardInitialStepShown(t.ctx);
    // Showing step 4 turns advance off so typing teams does not move winners forward; the final
    // save turns it back on.
    EXPECT_FALSE(t.state.options.advance);
    // Only the first-round slots are typed; the saved files must then hold 64 "Typed i" lines
    // followed by 63 empty fields.
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        t.state.slots[s] = "Typed " + std::to_string(s);
    }
    t.prompter.shown.clear();
    saveWizardInitialBracket(t.ctx);

    const std::string saved = numberedLines(64, "Typed ") + emptyLines(63);
    // After the notice comes one message per player file written, in file order, so the paths of
    // Ann and Bob follow it.
    EXPECT_EQ(t.prompter.messages(),
              (std::vector<std::string>{
                  "This file has been saved as your 'initial' bracket and as your 'results' "
                  "bracket.  As the tounament progresses, you can make changes to the 'results' "
                  "bracket in this pool to reflect the outcome of the games in the tournament.  "
                  "The 'results' bracket is the bracket that this program will use to score all "
                  "of the other brackets in this pool.",
                  pool("Ann.bkt"), pool("Bob.bkt")}));
    // The typed teams replace the template in initial, results and every player file, while the
    // points file stays as step 1 wrote it.
    EXPECT_EQ(readBytes(pool("initial.bkt")), saved);
    EXPECT_EQ(readBytes(pool("results.bkt")), saved);
    EXPECT_EQ(readBytes(pool("Ann.bkt")), saved);
    EXPECT_EQ(readBytes(pool("Bob.bkt")), saved);
    EXPECT_EQ(readBytes(pool("settings.bkt")), "3\r\n6\r\n9\r\n12\r\n1.5\r\n-4\r\n");
    // A completed save closes every wizard window and leaves the results bracket as the one in
    // use.
    EXPECT_TRUE(t.windows.visible.empty());
    EXPECT_EQ(t.state.bracketName, "results");
    EXPECT_TRUE(t.state.options.advance);
    EXPECT_EQ(t.state.fileListPath, pool());
    EXPECT_TRUE(t.state.firstRoundEditable);
}

TEST_F(WizardFlowTest, DownloadPathFromStepOneToTheEnd) {
    throughStepTwo(true);
    EXPECT_EQ(t.state.curPath, pool());
    // The download path stores the served pages unchanged, so results.bkt is the single line
    // "Duke" rather than a padded bracket.
    EXPECT_EQ(readBytes(pool("initial.bkt")), kDownloadedInitial);
    EXPECT_EQ(readBytes(pool("results.bkt")), "Duke\r\n");
    EXPECT_EQ(t.windows.visible, std::set<WindowId>{WindowId::Wizard3});
    // The download path leaves the season file and the season name alone.
    EXPECT_EQ(readBytes(base.file("settings.bkt")), "Office\r\n");
    EXPECT_EQ(t.state.options.seasonDir, "Office");

    addPlayer("Ann");
    // On the download path each new player file is a copy of the pool's initial.bkt.
    EXPECT_EQ(readBytes(pool("Ann.bkt")), kDownloadedInitial);
    EXPECT_EQ(t.state.wizard.fileListDirectory, pool() + "/");

    // Set on beforehand so the check below proves this Next turns advance off.
    t.state.options.advance = true;
    // On the download path step 3's Next finishes the run: there is no step 4, the initial bracket
    // is loaded into the slots and the first round stays locked.
    wizardPlayersStepNext(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{
                  "Congratulations!  Your pool is ready.  Just select a player from the drop down "
                  "menu on the bottom of the screen and start filling in thier picks."});
    EXPECT_TRUE(t.windows.visible.empty());
    EXPECT_EQ(t.state.quickPool.text, "Pool");
    EXPECT_EQ(t.state.seasonLabel, "Pool");
    EXPECT_EQ(t.state.fileListPath, pool());
    EXPECT_EQ(t.state.quickPlayer.text, "initial");
    EXPECT_EQ(t.state.bracketName, "initial");
    EXPECT_FALSE(t.state.options.advance);
    EXPECT_EQ(t.state.slots[5], "Seed 5");
    EXPECT_EQ(t.state.slots[126], " Leading");
    EXPECT_FALSE(t.state.firstRoundEditable);
    // Exactly the three pool files plus the one player; the download path writes nothing else into
    // the folder.
    EXPECT_EQ(filesOf(pool()),
              (std::vector<std::string>{"Ann.bkt", "initial.bkt", "results.bkt", "settings.bkt"}));
}

TEST_F(WizardFlowTest, PoolNameLengthAndSafety) {
    struct Case {
        std::string name;
        bool created;
        std::vector<std::string> messages;
    };
    // 253 characters is the longest name accepted here; 254 and the empty name are refused with no
    // message, while names holding "." or "..", a slash, a control character or a double quote get
    // the refusal text.
    const std::vector<Case> cases{
        {std::string(253, 'p'), true, {}},
        {std::string(254, 'p'), false, {}},
        {"", false, {}},
        {"..", false, {refusedNameText("pool", "..")}},
        {".", false, {refusedNameText("pool", ".")}},
        {"a/b", false, {refusedNameText("pool", "a/b")}},
        {"tab\there", false, {refusedNameText("pool", "tab\there")}},
        {"\"x,y", false, {refusedNameText("pool", "\"x,y")}},
        {"Big \"Ten\"", false, {refusedNameText("pool", "Big \"Ten\"")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context per case, without the fixture's current pool, so each case starts from
        // step 1 with no wizard state carried over.
        TestContext run;
        run.state.basePath = base.path() + "/";
        // Counting subdirectories before and after shows whether exactly one pool folder was made,
        // whatever its name.
        const auto before = listSubdirectories(base.path());
        ASSERT_TRUE(before);
        run.windows.show(WindowId::Wizard1);
        run.state.wizard.poolName = c.name;
        wizardNameStepNext(run.ctx);
        EXPECT_EQ(run.prompter.messages(), c.messages);
        const auto after = listSubdirectories(base.path());
        ASSERT_TRUE(after);
        EXPECT_EQ(after->size(), before->size() + (c.created ? 1 : 0));
        EXPECT_EQ(run.windows.isVisible(WindowId::Wizard1), !c.created);
        EXPECT_EQ(run.windows.isVisible(WindowId::Wizard2), c.created);
        if (c.created) {
            // With no points typed, step 1 writes the default values 2, 5, 10, 15, 20 and 30.
            EXPECT_EQ(readBytes(base.file(c.name + "/settings.bkt")),
                      "2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");
        }
    }
    // No step 1 outcome, accepted or refused, rewrites the base season file.
    EXPECT_EQ(readBytes(base.file("settings.bkt")), "Office\r\n");
}

TEST_F(WizardFlowTest, AnExistingPoolIsNotTouched) {
    // The existing pool gets a distinctive settings file so the test can prove step 1 did not
    // overwrite it.
    writeBytes(base.file("Office/settings.bkt"), "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n");
    t.windows.show(WindowId::Wizard1);
    t.state.wizard.poolName = "Office";
    wizardNameStepNext(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{systemText(std::errc::file_exists) +
                                       "  The pool you are attempting to create already exists.  "
                                       "Please choose another name for your pool."});
    // The rejected name stays in the field so the user can edit it, and the wizard remains on step
    // 1.
    EXPECT_EQ(t.state.wizard.poolName, "Office");
    EXPECT_EQ(t.windows.visible, std::set<WindowId>{WindowId::Wizard1});
    EXPECT_EQ(readBytes(base.file("Office/settings.bkt")), "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n");

    // Cancel now has no pool of this run to remove.
    wizardNameStepCancel(t.ctx);
    wizardSourceStepCancel(t.ctx);
    // The step 1 Cancel empties the name; Office survives because this run did not create it.
    EXPECT_EQ(t.state.wizard.poolName, "");
    EXPECT_TRUE(fs::exists(base.file("Office/settings.bkt")));
}

TEST_F(WizardFlowTest, OtherStepOneFailuresKeepTheWizardOnStepOne) {
    // Pointing basePath at a folder that does not exist makes creating the pool folder fail with
    // no_such_file_or_directory.
    t.state.basePath = base.file("missing") + "/";
    t.windows.show(WindowId::Wizard1);
    t.state.wizard.poolName = "Pool";
    wizardNameStepNext(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{"An Error occured in NPWnext. " +
                                       systemText(std::errc::no_such_file_or_directory)});
    EXPECT_EQ(t.windows.visible, std::set<WindowId>{WindowId::Wizard1});
}

TEST_F(WizardFlowTest, PlayersOnTheDownloadPath) {
    throughStepTwo(true);
    addPlayer("Ann");
    writeBytes(pool("initial.bkt"), numberedLines(127, "Second "));
    // Adding an existing player again overwrites that file with the current initial.bkt, with no
    // message and no second file.
    addPlayer("Ann");
    EXPECT_EQ(readBytes(pool("Ann.bkt")), numberedLines(127, "Second "));
    EXPECT_EQ(filesOf(pool()),
              (std::vector<std::string>{"Ann.bkt", "initial.bkt", "results.bkt", "settings.bkt"}));
    EXPECT_TRUE(t.prompter.messages().empty());

    // A short initial bracket: the lines copied so far stay, and the field keeps the name.
    writeBytes(pool("initial.bkt"), numberedLines(10, "Short "));
    // The copy stops after the 10 lines the initial bracket holds, and the count read is shown in
    // the error; the name stays in the field so the user can try again.
    addPlayer("Bob");
    EXPECT_EQ(readBytes(pool("Bob.bkt")), numberedLines(10, "Short "));
    EXPECT_EQ(t.state.wizard.newPlayer, "Bob");
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{"A file input error has occured.  It appears the file is "
                                       "corrupt: NPW3_CopyNewPlayer 10"});

    // No initial bracket at all: nothing is written.
    t.prompter.shown.clear();
    fs::remove(pool("initial.bkt"));
    // With initial.bkt gone nothing is created, and the message ends with the literal "/Fname"
    // after the pool path rather than the player's name.
    addPlayer("Cy");
    EXPECT_FALSE(fs::exists(pool("Cy.bkt")));
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{"Error in addPlayer.  " +
                                       systemText(std::errc::no_such_file_or_directory) + " " +
                                       pool() + "/Fname"});
}

TEST_F(WizardFlowTest, UnsafeOrEmptyPlayerNamesWriteNothing) {
    throughStepTwo(false);
    const auto before = filesOf(pool());
    // Each name holds a path part, a control character or a double quote; the refusal leaves the
    // name in the field.
    for (const std::string name : {"..", "a/b", "bell\a", "a,\"b", "\"Hoosiers\""}) {
        t.prompter.shown.clear();
        addPlayer(name);
        EXPECT_EQ(t.prompter.messages(), std::vector<std::string>{refusedNameText("player", name)});
        EXPECT_EQ(t.state.wizard.newPlayer, name);
    }
    t.prompter.shown.clear();
    // An empty name is ignored silently.
    addPlayer("");
    EXPECT_TRUE(t.prompter.messages().empty());
    EXPECT_EQ(filesOf(pool()), before);
    // The base folder still holds only its season file, so no refused name put a file outside the
    // pool.
    EXPECT_EQ(filesOf(base.path()), std::vector<std::string>{"settings.bkt"});
}

TEST_F(WizardFlowTest, CancelRemovesThePoolAndPutsBackWhatTheWizardChanged) {
    struct Case {
        const char* what;
        bool download;
        bool atStepThree;
    };
    for (const Case c :
         {Case{"hand-typed, step 3", false, true}, Case{"download, step 3", true, true},
          Case{"download failed, step 2", true, false}}) {
        SCOPED_TRACE(c.what);
        // A dead network makes the download in the third case fail, which leaves the wizard on
        // step 2 with curPath already moved to the new pool.
        net.alive = c.atStepThree;
        throughStepTwo(c.download);
        if (c.atStepThree) {
            for (const std::string name : {"Ann", "Bob", "Cy"}) {
                addPlayer(name);
            }
            // Six files: settings, initial and results, plus the three players.
            EXPECT_EQ(filesOf(pool()).size(), 6u);
            wizardPlayersStepCancel(t.ctx);
            EXPECT_FALSE(t.windows.isVisible(WindowId::Wizard3));
        } else {
            EXPECT_EQ(t.state.curPath, pool());
            EXPECT_TRUE(t.windows.isVisible(WindowId::Wizard2));
            wizardSourceStepCancel(t.ctx);
            EXPECT_FALSE(t.windows.isVisible(WindowId::Wizard2));
        }
        EXPECT_FALSE(fs::exists(pool()));
        expectOfficeIsCurrentAgain();
        // The fixture is shared by all cases, so each Cancel must restore Office fully or the next
        // case starts from the wrong pool.
        t.prompter.shown.clear();
    }
}

TEST_F(WizardFlowTest, CancelPutsBackASeasonFileThatDidNotExist) {
    fs::remove(base.file("settings.bkt"));
    throughStepTwo(false);
    // The wizard created the season file while the run went on; Cancel must remove it again rather
    // than leave it naming "Pool".
    EXPECT_EQ(readBytes(base.file("settings.bkt")), "Pool\r\n");
    wizardPlayersStepCancel(t.ctx);
    EXPECT_FALSE(fs::exists(base.file("settings.bkt")));
    EXPECT_FALSE(fs::exists(pool()));
}

TEST_F(WizardFlowTest, CancelRemovesOnlyThePoolThisRunCreated) {
    // The wizard is started again while step 3 is open, and step 1 is cancelled
    // (emptying the pool name) or given the name of another pool.
    for (const std::string name : {"Office", ""}) {
        SCOPED_TRACE(name);
        throughStepTwo(false);
        // Changing the name field after step 2 shows that Cancel removes the folder this run
        // created, not whatever the field names, and never the Office pool.
        t.state.wizard.poolName = name;
        const auto before = filesOf(base.file("Office"));
        wizardPlayersStepCancel(t.ctx);
        EXPECT_FALSE(fs::exists(pool()));
        EXPECT_EQ(filesOf(base.file("Office")), before);
        EXPECT_EQ(filesOf(base.path()), std::vector<std::string>{"settings.bkt"});
        expectOfficeIsCurrentAgain();
    }
}

TEST_F(WizardFlowTest, ABracketSavedIntoTheNewPoolKeepsItsFolder) {
    // While step 3 is open, the main window loads the new pool's initial bracket, picks
    // and saves it. Neither Cancel nor the end of the program removes that work: the
    // folder stays whole; Cancel says so.
    struct Case {
        const char* what;
        void (*end)(Context&);
        bool told;
    };
    for (const Case c : {Case{"Cancel", wizardPlayersStepCancel, true},
                         Case{"the program ends", abandonWizardRun, false}}) {
        SCOPED_TRACE(c.what);
        throughStepTwo(false);
        addPlayer("Ann");
        loadBkt(t.ctx, "initial");
        // Copying a team into slot 64 makes a pick, so the save below changes initial.bkt.
        t.state.slots[64] = t.state.slots[0];
        saveBkt(t.ctx, "initial");
        const std::string saved = readBytes(pool("initial.bkt"));
        t.prompter.shown.clear();
        c.end(t.ctx);
        EXPECT_EQ(readBytes(pool("initial.bkt")), saved);
        // Four files: settings, the saved initial bracket, results and Ann.
        EXPECT_EQ(filesOf(pool()).size(), 4u);
        EXPECT_EQ(t.prompter.messages(),
                  c.told ? std::vector<std::string>{"The pool folder " + pool() +
                                                    " was kept: a bracket was saved into it "
                                                    "while the New Pool Wizard ran."}
                         : std::vector<std::string>{});
        expectOfficeIsCurrentAgain();
        // Removed by hand so the next case can create "Pool" again.
        fs::remove_all(pool());
    }
    // A bracket saved into another pool meanwhile does not keep the new one.
    throughStepTwo(false);
    // A save into Office while the run is open; curPath is then put back on the new pool so Cancel
    // works as usual and still removes it.
    t.state.curPath = base.file("Office");
    t.state.checkOnSave = false;
    saveBkt(t.ctx, "Zed");
    ASSERT_TRUE(fs::exists(base.file("Office/Zed.bkt")));
    t.state.curPath = pool();
    wizardPlayersStepCancel(t.ctx);
    EXPECT_FALSE(fs::exists(pool()));
}

TEST_F(WizardFlowTest, PicksNotSavedInABracketOfTheNewPoolAreNeverLostWithIt) {
    // While step 3 is open the main window shows the new pool's results bracket with a
    // pick not saved. Cancel asks first: Save keeps the pool, Discard removes it, Cancel
    // keeps the step open. The end of the program keeps the pool, for the picks' recovery.
    struct Case {
        const char* what;
        // Ok selects the program-end case, which runs abandonWizardRun and asks nothing.
        Answer answer;  // Ok: the program ends instead of a Cancel (its windows with it)
        bool poolStays;
        bool stepStays;
    };
    for (const Case c :
         {Case{"Save", Answer::Save, true, false}, Case{"Discard", Answer::Discard, false, false},
          Case{"Cancel", Answer::Cancel, true, true},
          Case{"the program ends", Answer::Ok, true, false}}) {
        SCOPED_TRACE(c.what);
        throughStepTwo(false);
        t.windows.show(WindowId::Wizard3);
        loadBkt(t.ctx, "results");
        t.state.slots[64] = t.state.slots[1];
        t.state.unsavedChanges = true;
        t.prompter.shown.clear();
        if (c.answer == Answer::Ok) {
            abandonWizardRun(t.ctx);
            EXPECT_TRUE(t.prompter.shown.empty());
        } else {
            // The queued answer replies to the unsaved-picks question that Cancel must ask first.
            t.prompter.answers.push_back(c.answer);
            wizardPlayersStepCancel(t.ctx);
            ASSERT_FALSE(t.prompter.shown.empty());
            EXPECT_EQ(t.prompter.shown[0].text, "The picks in results have not been saved.");
        }
        EXPECT_EQ(fs::exists(pool("results.bkt")), c.poolStays);
        if (c.answer != Answer::Ok) {
            EXPECT_EQ(t.windows.isVisible(WindowId::Wizard3), c.stepStays);
        }
        if (c.answer == Answer::Save) {
            BracketSlots saved;
            ASSERT_TRUE(readFields(pool("results.bkt"), saved));
            // Save wrote the pending pick, slot 64 holding the team from slot 1, into results.bkt
            // before the pool was kept.
            EXPECT_EQ(saved[64], t.state.slots[1]);
        }
        if (c.stepStays) {
            // After the question was cancelled, a second Cancel with nothing unsaved goes on to
            // remove the pool.
            t.state.unsavedChanges = false;
            wizardPlayersStepCancel(t.ctx);
            EXPECT_FALSE(fs::exists(pool()));
        }
        if (!c.stepStays) {
            expectOfficeIsCurrentAgain();
        }
        fs::remove_all(pool());
    }
}

TEST_F(WizardFlowTest, APoolThatARunKeepsHasItsBrackets) {
    // Step 2's download found no network: the new pool holds its settings alone. A bracket
    // saved into it keeps it; it gets the initial and results brackets it lacks, whole,
    // and a bracket the user saved is left as it is.
    net.alive = false;
    t.windows.show(WindowId::Wizard1);
    t.state.wizard.poolName = "Pool";
    wizardNameStepNext(t.ctx);
    t.state.wizard.downloadChosen = true;
    wizardSourceStepNext(t.ctx);
    ASSERT_EQ(t.state.curPath, pool());
    ASSERT_EQ(filesOf(pool()), std::vector<std::string>{"settings.bkt"});
    t.state.checkOnSave = false;
    t.state.slots[0] = "Mine";
    // The user's own bracket saved into the pool is what makes abandonWizardRun keep the folder.
    saveBkt(t.ctx, "initial");
    const std::string mine = readBytes(pool("initial.bkt"));
    abandonWizardRun(t.ctx);
    EXPECT_EQ(readBytes(pool("initial.bkt")), mine);
    BracketSlots results;
    // The missing results bracket is created whole: 64 template teams, the last being "Team 63",
    // then empty fields from slot 64 on.
    const auto read = readFields(pool("results.bkt"), results);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, kSlotCount);
    EXPECT_EQ(results[63], "Team 63");
    EXPECT_EQ(results[64], "");
    expectOfficeIsCurrentAgain();
}

TEST_F(WizardFlowTest, DeletePoolDirReportsAndStops) {
    throughStepTwo(false);
    // A subdirectory the wizard did not make stops the folder's removal.
    fs::create_directory(pool("keep"));
    wizardPlayersStepCancel(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{systemText(std::errc::directory_not_empty) + "   " +
                                       base.path() + "/Pool"});
    // The pool's files are still deleted first; then the error names the folder, after three
    // spaces, and removal stops there.
    EXPECT_TRUE(filesOf(pool()).empty());
    EXPECT_TRUE(fs::exists(pool("keep")));
}

TEST_F(WizardFlowTest, HandTypedStepTwoFailureEndsTheRun) {
    t.state.wizard.poolName = "Pool";
    // A directory named initial.bkt makes writing the template fail on step 2.
    wizardNameStepNext(t.ctx);
    fs::create_directory(pool("initial.bkt"));
    t.state.wizard.downloadChosen = false;
    wizardSourceStepNext(t.ctx);
    // The message ends with the literal "/<FileName>" after the pool path, not the file that
    // failed.
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{"An error occured in NPWNXT.  " +
                                       systemText(std::errc::is_a_directory) + " " + pool() +
                                       "/<FileName>"});
    EXPECT_TRUE(t.windows.visible.empty());
    // The season file was already switched to Pool before the write failed, and results.bkt was
    // never written; the run ends with every window closed.
    EXPECT_EQ(readBytes(base.file("settings.bkt")), "Pool\r\n");
    EXPECT_FALSE(fs::exists(pool("results.bkt")));
}

// The program can end before the teams are typed in at step 4 (closed, killed, the power
// gone): what steps 2 and 3 wrote must then open as brackets, without an error box.
TEST_F(WizardFlowTest, HandTypedPathLeavesWholeBracketsBeforeTheTeamsAreTyped) {
    throughStepTwo(false);
    addPlayer("Ann");
    wizardPlayersStepNext(t.ctx);
    const std::vector<std::string> brackets{"Ann", "initial", "results"};
    for (const auto& name : brackets) {
        SCOPED_TRACE(name);
        // The array has one spare field, so a file with more than kSlotCount fields would read a
        // larger count and fail the check.
        std::array<std::string, kSlotCount + 1> fields;
        const auto read = readFields(pool(name + ".bkt"), fields);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, kSlotCount);
        t.prompter.shown.clear();
        loadBkt(t.ctx, name);
        EXPECT_TRUE(t.prompter.messages().empty());
    }
}

// New Pool while a run is under way brings its step to the front; it starts no second
// run, which would leave the first one's pool half made.
TEST_F(WizardFlowTest, NewPoolDuringARunShowsTheStepUnderWay) {
    const struct {
        const char* step;
        std::function<void()> walk;
        WindowId shown;
    } cases[] = {
        {"no run", [] {}, WindowId::Wizard1},
        {"step 2",
         [&] {
             t.state.wizard.poolName = "Pool";
             wizardNameStepNext(t.ctx);
         },
         WindowId::Wizard2},
        {"step 3", [&] { throughStepTwo(false); }, WindowId::Wizard3},
        {"step 4",
         [&] {
             throughStepTwo(false);
             wizardPlayersStepNext(t.ctx);
         },
         WindowId::Wizard4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        c.walk();
        // Wizard1 is hidden so the visible set shows only the window startNewPool brings forward;
        // with no run, it opens Wizard1 itself.
        t.windows.hide(WindowId::Wizard1);
        const std::string created = t.state.wizard.createdPoolDir;
        startNewPool(t.ctx);
        EXPECT_EQ(t.windows.visible, std::set<WindowId>{c.shown});
        // An unchanged createdPoolDir shows that startNewPool began no second run.
        EXPECT_EQ(t.state.wizard.createdPoolDir, created);
        // Back to no run for the next case.
        wizardPlayersStepCancel(t.ctx);
        for (const WindowId w : {WindowId::Wizard1, WindowId::Wizard2, WindowId::Wizard4}) {
            t.windows.hide(w);
        }
        fs::remove_all(pool());
        t.state.curPath = base.file("Office");
    }
}

TEST_F(WizardFlowTest, SaveAsInitialWithAnEmptyFirstRoundSlotWritesNothing) {
    throughStepTwo(false);
    addPlayer("Ann");
    wizardPlayersStepNext(t.ctx);
    onWizardInitialStepShown(t.ctx);
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        t.state.slots[s] = "Typed " + std::to_string(s);
    }
    // One empty first-round slot is enough to refuse the save.
    t.state.slots[17].clear();
    t.prompter.shown.clear();
    saveWizardInitialBracket(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{
                  "You must fill out all 64 teams before you can save the initial bracket!"});
    // A refused save writes nothing: template brackets and the empty player file stay, step 4
    // stays open and advance stays off.
    EXPECT_EQ(readBytes(pool("initial.bkt")), numberedLines(64, "Team ") + emptyLines(63));
    EXPECT_EQ(readBytes(pool("results.bkt")), numberedLines(64, "Team ") + emptyLines(63));
    EXPECT_EQ(readBytes(pool("Ann.bkt")), emptyLines(kSlotCount));
    EXPECT_TRUE(t.windows.isVisible(WindowId::Wizard4));
    EXPECT_FALSE(t.state.options.advance);
}

TEST_F(WizardFlowTest, SaveAsInitialRefusesATeamNameHoldingADoubleQuote) {
    throughStepTwo(false);
    addPlayer("Ann");
    wizardPlayersStepNext(t.ctx);
    onWizardInitialStepShown(t.ctx);
    // Quotes in any position, and a control character, are refused alike.
    for (const std::string team : {"\"x,y", "\"Hoosiers\"", "a,\"b", "line\nbreak"}) {
        SCOPED_TRACE(team);
        for (int s = 0; s < kFirstRoundSlots; ++s) {
            t.state.slots[s] = "Typed " + std::to_string(s);
        }
        t.state.slots[40] = team;
        t.prompter.shown.clear();
        saveWizardInitialBracket(t.ctx);
        EXPECT_EQ(t.prompter.messages(), std::vector<std::string>{refusedTeamText(team)});
        EXPECT_EQ(readBytes(pool("initial.bkt")), numberedLines(64, "Team ") + emptyLines(63));
        EXPECT_EQ(readBytes(pool("results.bkt")), numberedLines(64, "Team ") + emptyLines(63));
        EXPECT_EQ(readBytes(pool("Ann.bkt")), emptyLines(kSlotCount));
        EXPECT_TRUE(t.windows.isVisible(WindowId::Wizard4));
    }
    // The refusal wraps the team name in double quotes without escaping a quote inside it.
    EXPECT_EQ(refusedTeamText("\"Q"),
              "\"\"Q\" cannot be used as a team name: a name may not contain a double quote or "
              "a control character.");
}

TEST_F(WizardFlowTest, SaveAsInitialReportsAPlayerFileItCannotWriteAndGoesOn) {
    throughStepTwo(false);
    addPlayer("Ann");
    // A name too long for the file written beside it.
    const std::string longName = std::string(251, 'a') + ".bkt";
    // A 255-character .bkt file in the pool counts as a player file, and its write fails.
    writeBytes(pool(longName), "");
    wizardPlayersStepNext(t.ctx);
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        t.state.slots[s] = "Typed " + std::to_string(s);
    }
    t.prompter.shown.clear();
    saveWizardInitialBracket(t.ctx);
    const auto messages = t.prompter.messages();
    // Four messages: the save notice, the long file's path, its filename_too_long error, then
    // Ann's path.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1], pool(longName));
    EXPECT_EQ(messages[2], systemText(std::errc::filename_too_long) + "   " + pool(longName));
    EXPECT_EQ(messages[3], pool("Ann.bkt"));
    // A failed player file does not stop the save: Ann.bkt still gets the typed teams.
    EXPECT_EQ(readBytes(pool("Ann.bkt")), numberedLines(64, "Typed ") + emptyLines(63));
}

TEST_F(WizardFlowTest, ASecondRunStartsWithTheFirstRunsValues) {
    t.state.wizard.points = {"1", "2", "3", "4", "5", "6"};
    throughStepTwo(false);
    EXPECT_EQ(t.state.wizard.fileListDirectory, pool() + "/");
    wizardPlayersStepNext(t.ctx);
    onWizardInitialStepShown(t.ctx);
    t.state.slots.fill("X");
    saveWizardInitialBracket(t.ctx);

    // The windows keep their fields: the next run shows the pool name, the points and
    // the chosen option; the first-creation work of steps 3 and 4 is not done again.
    EXPECT_EQ(t.state.wizard.poolName, "Pool");
    EXPECT_EQ(t.state.wizard.points, (PointTexts{"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(t.state.wizard.downloadChosen);
    t.state.wizard.poolName = "Second";
    wizardNameStepNext(t.ctx);
    // A second run keeps the first run's typed points and writes them into the new pool's
    // settings.
    EXPECT_EQ(readBytes(base.file("Second/settings.bkt")), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    wizardSourceStepNext(t.ctx);
    onWizardPlayersStepShown(t.ctx);
    EXPECT_EQ(t.state.wizard.fileListDirectory, pool() + "/");
    onWizardInitialStepShown(t.ctx);
    // On this second run advance stays on after step 4 is shown.
    EXPECT_TRUE(t.state.options.advance);

    // Cancel in step 1 empties the name and keeps the points.
    wizardNameStepCancel(t.ctx);
    EXPECT_EQ(t.state.wizard.poolName, "");
    EXPECT_EQ(t.state.wizard.points, (PointTexts{"1", "2", "3", "4", "5", "6"}));
}

}  // namespace
}  // namespace pelmora
