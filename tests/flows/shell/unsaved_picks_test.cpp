#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/picks_recovery.h"
#include "core/bracket/pool_paths.h"
#include "flows/bracket/bracket_file.h"
#include "flows/bracket/pick_handlers.h"
#include "flows/pool/wizard_flow.h"
#include "flows/print/print_flow.h"
#include "flows/program/current_pool.h"
#include "flows/scoring/score_bracket.h"
#include "flows/shell/commands.h"
#include "flows/shell/quick_switch.h"
#include "flows/shell/startup.h"
#include "support/bracket_builders.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::teams;

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::TestContext;
using test::writeBytes;

using Names = std::vector<std::string>;

bool allEmpty(const BracketSlots& slots) {
    return std::all_of(slots.begin(), slots.end(), [](const std::string& s) { return s.empty(); });
}

// Two pools under a base directory, Office (Ann, Bob) and Home (Cy). The main window
// has Ann's bracket of Office open, and a pick has been made in it: Ann 2 moved on into
// slot 65, over Ann 65. This run keeps its unsaved picks in a recovery folder.
class UnsavedPicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        makePool("Office");
        writeBytes(file("Office", "Ann.bkt"), bracketFileBytes(teams("Ann ")));
        writeBytes(file("Office", "Bob.bkt"), bracketFileBytes(teams("Bob ")));
        makePool("Home");
        writeBytes(file("Home", "Cy.bkt"), bracketFileBytes(teams("Cy ")));
        annSaved = readBytes(file("Office", "Ann.bkt"));

        t.state.basePath = basePath;
        t.state.curPath = basePath + "Office";
        t.state.fileListPath = basePath + "Office";
        t.state.seasonLabel = "Office";
        t.ctx.random = [] { return 0.5; };
        t.ctx.recovery = &recovery;
        loadBkt(t.ctx, "Ann");
        pick(2);
        picked = t.state.slots;
        ASSERT_TRUE(t.state.unsavedChanges);
        ASSERT_NE(picked, teams("Ann "));
        t.prompter.shown.clear();
    }
    void makePool(const std::string& name) {
        fs::create_directory(base.file(name));
        writeBytes(file(name, "initial.bkt"), bracketFileBytes(teams(name + " ", 64)));
        writeBytes(file(name, "results.bkt"), bracketFileBytes(teams(name + " R")));
    }
    [[nodiscard]] std::string file(const std::string& pool, const std::string& name) const {
        return basePath + pool + "/" + name;
    }
    void pick(int slot) { pickTeam(t.ctx, slot); }
    // What this run's recovery file holds, or nothing when there is none.
    [[nodiscard]] std::optional<UnsavedPicks> kept() const {
        if (!fs::exists(recovery.ownPath())) {
            return std::nullopt;
        }
        return readUnsavedPicks(readBytes(recovery.ownPath()));
    }

    TempDir base;
    TempDir stateDir;
    std::string basePath = base.path() + "/";
    PicksRecovery recovery{stateDir.path()};
    TestContext t;
    std::string annSaved;
    BracketSlots picked;
};

// Every path that replaces or clears the bracket on show asks first; Cancel keeps the
// picks, Discard goes on without them, Save writes them to Ann's file and goes on.
TEST_F(UnsavedPicksTest, EveryPathThatWouldLoseThePicksAsksFirst) {
    struct Path {
        const char* name;
        std::function<void(TestContext&)> take;
        std::function<bool(const AppState&)> wentOn;
    };
    const auto loadedOther = [](const AppState& s) { return s.bracketName != "Ann"; };
    const Path paths[] = {
        {"New Bracket",
         [](TestContext& c) {
             c.prompter.inputs = {"Dee"};
             newBracket(c.ctx);
         },
         loadedOther},
        {"Load Initial Bracket", [](TestContext& c) { loadInitialBracket(c.ctx); }, loadedOther},
        {"Load Results Bracket", [](TestContext& c) { loadResultsBracket(c.ctx); }, loadedOther},
        {"Clear Bracket", [](TestContext& c) { clearBracket(c.ctx); },
         [](const AppState& s) { return allEmpty(s.slots); }},
        {"pool switch",
         [](TestContext& c) {
             onPoolBoxFocused(c.ctx);
             c.state.quickPool.text = "Home";
             onPoolChosen(c.ctx);
         },
         [](const AppState& s) { return s.seasonLabel == "Home" && s.bracketName == "initial"; }},
        {"Print All Brackets",
         [](TestContext& c) {
             c.state.print.list = {"Bob"};
             printAllBrackets(c.ctx);
         },
         [](const AppState& s) { return s.bracketName == "Bob" && s.print.status == "Done."; }},
        {"wizard step 3",
         [&](TestContext& c) {
             // The wizard has made the pool Home the current one meanwhile.
             c.state.curPath = basePath + "Home";
             c.state.wizard.poolName = "Home";
             c.state.wizard.downloadChosen = false;
             wizardPlayersStepNext(c.ctx);
         },
         [](const AppState& s) { return allEmpty(s.slots) && s.firstRoundEditable; }},
    };
    const struct {
        Answer answer;
        const char* name;
    } answers[] = {
        {Answer::Cancel, "Cancel"}, {Answer::Discard, "Discard"}, {Answer::Save, "Save"}};

    for (const Path& path : paths) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(path.name) + ", answered " + a.name);
            writeBytes(file("Office", "Ann.bkt"), annSaved);
            t.state.curPath = basePath + "Office";
            t.state.seasonLabel = "Office";
            t.state.firstRoundEditable = false;
            t.state.print = {};
            t.state.unsavedChanges = false;
            loadBkt(t.ctx, "Ann");
            pick(2);
            t.prompter.shown.clear();
            t.prompter.answers = {a.answer};

            path.take(t);

            ASSERT_FALSE(t.prompter.shown.empty());
            EXPECT_EQ(t.prompter.shown[0].text, "The picks in Ann have not been saved.");
            EXPECT_EQ(t.prompter.shown[0].title, "Pelmora");
            EXPECT_EQ(t.prompter.shown[0].buttons, Buttons::SaveDiscardCancel);
            const std::string annNow = readBytes(file("Office", "Ann.bkt"));
            switch (a.answer) {
                case Answer::Cancel:
                    EXPECT_EQ(t.prompter.shown.size(), 1u);
                    EXPECT_EQ(t.state.bracketName, "Ann");
                    EXPECT_EQ(t.state.slots, picked);
                    EXPECT_TRUE(t.state.unsavedChanges);
                    EXPECT_EQ(annNow, annSaved);
                    ASSERT_TRUE(kept());
                    EXPECT_EQ(kept()->slots, picked);
                    break;
                case Answer::Discard:
                    EXPECT_TRUE(path.wentOn(t.state));
                    EXPECT_EQ(annNow, annSaved);
                    EXPECT_FALSE(kept());
                    break;
                default:
                    EXPECT_TRUE(path.wentOn(t.state));
                    EXPECT_EQ(annNow, bracketFileBytes(picked));
                    EXPECT_FALSE(kept());
                    break;
            }
        }
    }
}

TEST_F(UnsavedPicksTest, SaveBracketWritesIntoThePoolTheBracketCameFrom) {
    // The wizard has made Home the current pool while Ann's bracket of Office is shown.
    t.state.curPath = basePath + "Home";
    saveBracket(t.ctx);
    EXPECT_EQ(readBytes(file("Office", "Ann.bkt")), bracketFileBytes(picked));
    EXPECT_FALSE(fs::exists(file("Home", "Ann.bkt")));
    EXPECT_EQ(getcurPath(t.state), basePath + "Home");
    EXPECT_FALSE(t.state.unsavedChanges);
}

TEST_F(UnsavedPicksTest, NothingIsAskedWithoutUnsavedPicks) {
    saveBracket(t.ctx);
    ASSERT_FALSE(t.state.unsavedChanges);
    t.prompter.shown.clear();
    loadResultsBracket(t.ctx);
    clearBracket(t.ctx);
    EXPECT_TRUE(t.prompter.shown.empty());
    // Clearing a saved bracket loses nothing: the flag stays clear.
    EXPECT_FALSE(t.state.unsavedChanges);
}

TEST_F(UnsavedPicksTest, ASaveThatDoesNotHappenStopsThePath) {
    // An empty slot brings the completeness question; No to it saves nothing.
    t.state.slots[100].clear();
    t.prompter.answers = {Answer::Save, Answer::No};
    loadInitialBracket(t.ctx);
    EXPECT_EQ(t.prompter.messages(), (Names{unsavedPicksText("Ann"), kNotFilledOut}));
    EXPECT_EQ(t.state.bracketName, "Ann");
    EXPECT_TRUE(t.state.unsavedChanges);
    EXPECT_EQ(readBytes(file("Office", "Ann.bkt")), annSaved);
}

TEST_F(UnsavedPicksTest, WhileTheProgramEndsNothingIsAskedAndThePicksStay) {
    t.state.endRequested = true;
    EXPECT_FALSE(settleUnsavedPicks(t.ctx));
    EXPECT_TRUE(t.prompter.shown.empty());
    unloadMainWindow(t.ctx);
    EXPECT_EQ(readBytes(file("Office", "Ann.bkt")), annSaved);
    ASSERT_TRUE(kept());
    EXPECT_EQ(kept()->slots, picked);
    EXPECT_EQ(kept()->bracketName, "Ann");
    EXPECT_EQ(kept()->poolPath, basePath + "Office");
}

TEST_F(UnsavedPicksTest, TheRecoveryFileFollowsEachPickAndGoesWithASaveOrACleanEnd) {
    ASSERT_TRUE(kept());
    EXPECT_EQ(kept()->slots, picked);
    pick(4);
    EXPECT_EQ(kept()->slots, t.state.slots);
    saveBracket(t.ctx);
    EXPECT_FALSE(kept());
    pick(6);
    EXPECT_TRUE(kept());
    t.prompter.answers = {Answer::Discard};
    ASSERT_TRUE(settleUnsavedPicks(t.ctx));
    EXPECT_FALSE(kept());
    pick(8);
    t.state.unsavedChanges = false;  // as after a save
    unloadMainWindow(t.ctx);
    EXPECT_FALSE(kept());
}

TEST_F(UnsavedPicksTest, UndoAndRedoStepThroughPicksAndClearing) {
    const BracketSlots fresh = teams("Ann ");
    const BracketSlots afterFirst = picked;
    pick(4);
    const BracketSlots afterSecond = t.state.slots;
    clearBracket(t.ctx);  // asks, and Save is the scripted default
    ASSERT_TRUE(allEmpty(t.state.slots));
    EXPECT_FALSE(t.state.unsavedChanges);

    undoPick(t.ctx);
    EXPECT_EQ(t.state.slots, afterSecond);
    EXPECT_FALSE(t.state.unsavedChanges);  // what the save wrote
    undoPick(t.ctx);
    EXPECT_EQ(t.state.slots, afterFirst);
    EXPECT_TRUE(t.state.unsavedChanges);
    EXPECT_EQ(kept()->slots, afterFirst);
    undoPick(t.ctx);
    EXPECT_EQ(t.state.slots, fresh);
    undoPick(t.ctx);  // nothing left: no change
    EXPECT_EQ(t.state.slots, fresh);
    redoPick(t.ctx);
    redoPick(t.ctx);
    EXPECT_EQ(t.state.slots, afterSecond);
    EXPECT_FALSE(t.state.unsavedChanges);
    EXPECT_FALSE(kept());
    redoPick(t.ctx);
    EXPECT_TRUE(allEmpty(t.state.slots));
    // A new pick drops what could be redone.
    undoPick(t.ctx);
    pick(0);
    EXPECT_FALSE(t.state.history.canRedo());
}

TEST_F(UnsavedPicksTest, UndoScoresAsAPickDoes) {
    // With results that match Ann's file, a pick that changes a right pick loses points,
    // and its undo gives them back.
    writeBytes(file("Office", "results.bkt"), bracketFileBytes(teams("Ann ")));
    scoreBracketOnShow(t.ctx);
    const std::string before = t.state.scoreText;
    pick(0);  // Ann 0 into slot 64, where the results have Ann 64: wrong now
    const std::string after = t.state.scoreText;
    ASSERT_NE(after, before);
    undoPick(t.ctx);
    EXPECT_EQ(t.state.scoreText, before);
    redoPick(t.ctx);
    EXPECT_EQ(t.state.scoreText, after);
}

TEST_F(UnsavedPicksTest, AHundredStepsCanBeUndoneAndALoadForgetsThem) {
    std::vector<BracketSlots> states{t.state.slots};
    for (int i = 0; i < 120; ++i) {
        // Alternating first-round teams of one game keep changing the pick above them.
        pick(i % 2 == 0 ? 0 : 1);
        states.push_back(t.state.slots);
    }
    for (int i = 0; i < 100; ++i) {
        undoPick(t.ctx);
    }
    EXPECT_EQ(t.state.slots, states[states.size() - 101]);
    t.prompter.answers = {Answer::Discard};
    loadResultsBracket(t.ctx);
    EXPECT_FALSE(t.state.history.canUndo());
    EXPECT_FALSE(t.state.history.canRedo());
}

// A later start offers what a run that was killed left: Restore opens its pool and
// bracket with the picks back and unsaved, and writes nothing to the player's file.
TEST_F(UnsavedPicksTest, ALaterStartRestoresThePicksOfAKilledRun) {
    const std::string keptPath = recovery.ownPath();
    // The killed run: its lock ends with it, its recovery file stays.
    auto killedRun = std::make_unique<PicksRecovery>(stateDir.path());
    ASSERT_FALSE(killedRun->keep(*kept()));
    const std::string leftPath = killedRun->ownPath();

    TestContext next;
    PicksRecovery nextRecovery(stateDir.path());
    next.ctx.recovery = &nextRecovery;
    next.state.basePath = basePath;
    next.state.curPath = basePath + "Home";
    next.state.seasonLabel = "Home";
    // The killed run still holds its lock: nothing is offered yet.
    offerRecoveredPicks(next.ctx);
    EXPECT_TRUE(next.prompter.shown.empty());

    killedRun.reset();  // its lock goes, as a killed process's does; the file stays
    // The first run is still going (its lock is held), so only the killed one is offered.
    next.prompter.answers = {Answer::Restore};
    offerRecoveredPicks(next.ctx);
    ASSERT_EQ(next.prompter.shown.size(), 1u);
    EXPECT_EQ(next.prompter.shown[0].buttons, Buttons::RestoreDiscard);
    EXPECT_EQ(next.prompter.shown[0].text, "Pelmora found picks in Ann that were not saved (" +
                                               kept()->savedAt + "). Restore them?");
    EXPECT_EQ(getcurPath(next.state), basePath + "Office");
    EXPECT_EQ(next.state.seasonLabel, "Office");
    EXPECT_EQ(next.state.bracketName, "Ann");
    EXPECT_EQ(next.state.slots, picked);
    EXPECT_TRUE(next.state.unsavedChanges);
    EXPECT_EQ(readBytes(file("Office", "Ann.bkt")), annSaved);
    EXPECT_FALSE(fs::exists(leftPath));
    ASSERT_TRUE(fs::exists(nextRecovery.ownPath()));
    EXPECT_EQ(readUnsavedPicks(readBytes(nextRecovery.ownPath()))->slots, picked);
    // One undo takes the bracket back to what its file holds.
    undoPick(next.ctx);
    EXPECT_EQ(next.state.slots, teams("Ann "));
    EXPECT_FALSE(next.state.unsavedChanges);
    EXPECT_TRUE(fs::exists(keptPath));
}

// Restored picks are this run's to keep at once: while the scoring of the restored bracket
// says that the pool has no results, its recovery file already holds them.
TEST_F(UnsavedPicksTest, RestoredPicksAreKeptBeforeTheScoringSaysAnything) {
    fs::remove(file("Office", "results.bkt"));
    auto killedRun = std::make_unique<PicksRecovery>(stateDir.path());
    ASSERT_FALSE(killedRun->keep(*kept()));
    killedRun.reset();

    TestContext next;
    PicksRecovery nextRecovery(stateDir.path());
    next.ctx.recovery = &nextRecovery;
    next.state.basePath = basePath;
    next.prompter.answers = {Answer::Restore};
    bool keptAtTheMessage = false;
    next.prompter.onMessage = [&](const std::string& text) {
        if (text.find("Score_Click") != std::string::npos) {
            keptAtTheMessage = fs::exists(nextRecovery.ownPath()) &&
                               readUnsavedPicks(readBytes(nextRecovery.ownPath()))->slots == picked;
        }
    };
    offerRecoveredPicks(next.ctx);
    ASSERT_GE(next.prompter.messages().size(), 2u);  // the offer, then the scoring's error
    EXPECT_TRUE(keptAtTheMessage);
    EXPECT_EQ(next.state.slots, picked);
}

TEST_F(UnsavedPicksTest, DiscardDropsLeftOverPicksAndClosingTheQuestionKeepsThem) {
    auto killedRun = std::make_unique<PicksRecovery>(stateDir.path());
    ASSERT_FALSE(killedRun->keep(*kept()));
    const std::string leftPath = killedRun->ownPath();
    killedRun.reset();

    TestContext next;
    PicksRecovery nextRecovery(stateDir.path());
    next.ctx.recovery = &nextRecovery;
    next.prompter.answers = {Answer::Cancel};
    offerRecoveredPicks(next.ctx);
    EXPECT_EQ(next.prompter.shown.size(), 1u);
    EXPECT_TRUE(fs::exists(leftPath));
    EXPECT_FALSE(next.state.unsavedChanges);

    next.prompter.answers = {Answer::Discard};
    offerRecoveredPicks(next.ctx);
    EXPECT_EQ(next.prompter.shown.size(), 2u);
    EXPECT_FALSE(fs::exists(leftPath));
    EXPECT_FALSE(next.state.unsavedChanges);
    offerRecoveredPicks(next.ctx);
    EXPECT_EQ(next.prompter.shown.size(), 2u);
}

TEST_F(UnsavedPicksTest, PicksThatCannotBePutBackAreReportedOnceAndSetAside) {
    const UnsavedPicks good = *kept();
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> write;  // gives the expected problem
    } cases[] = {
        {"damaged",
         [&](const std::string& path) {
             std::string bytes = unsavedPicksBytes(good);
             writeBytes(path, bytes.substr(0, bytes.size() / 2));
             return std::string("the file is damaged");
         }},
        {"pool gone",
         [&](const std::string& path) {
             UnsavedPicks p = good;
             p.poolPath = basePath + "Gone";
             writeBytes(path, unsavedPicksBytes(p));
             return "the pool folder " + p.poolPath + " is gone";
         }},
        {"a folder where the bracket file belongs",
         [&](const std::string& path) {
             UnsavedPicks p = good;
             p.bracketName = "Zoe";
             fs::create_directory(file("Office", "Zoe.bkt"));
             writeBytes(path, unsavedPicksBytes(p));
             return "the bracket file " + file("Office", "Zoe.bkt") + " is gone";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = stateDir.file(std::string("picks-1-") + c.what + ".recovery");
        const std::string problem = c.write(path);
        TestContext next;
        PicksRecovery nextRecovery(stateDir.path());
        next.ctx.recovery = &nextRecovery;
        offerRecoveredPicks(next.ctx);
        EXPECT_EQ(next.prompter.messages(), Names{setAsideText(path, problem, path + ".damaged")});
        EXPECT_FALSE(fs::exists(path));
        EXPECT_TRUE(fs::exists(path + ".damaged"));
        EXPECT_FALSE(next.state.unsavedChanges);
        EXPECT_EQ(next.state.bracketName, AppState{}.bracketName);
        // Reported once: the next start has nothing to say.
        offerRecoveredPicks(next.ctx);
        EXPECT_EQ(next.prompter.messages().size(), 1u);
    }
}

// Picks of a bracket that has no file (its load had failed, or it was never saved) come
// back onto an empty bracket of that name in its pool: nothing is lost, nothing written.
TEST_F(UnsavedPicksTest, PicksOfABracketWithoutAFileComeBackOntoAnEmptyBracket) {
    UnsavedPicks picks = *kept();
    picks.bracketName = "Never saved";
    const std::string path = stateDir.file("picks-1-never.recovery");
    writeBytes(path, unsavedPicksBytes(picks));
    const auto before = *listFiles(basePath + "Office");
    TestContext next;
    PicksRecovery nextRecovery(stateDir.path());
    next.ctx.recovery = &nextRecovery;
    next.prompter.answers = {Answer::Restore};
    offerRecoveredPicks(next.ctx);
    ASSERT_EQ(next.prompter.messages().size(), 1u) << next.prompter.messages().back();
    EXPECT_EQ(next.state.bracketName, "Never saved");
    EXPECT_EQ(next.state.slots, picks.slots);
    EXPECT_TRUE(next.state.unsavedChanges);
    EXPECT_EQ(next.state.bracketPoolPath, basePath + "Office");
    EXPECT_EQ(*listFiles(basePath + "Office"), before);
    // One undo step goes back to the empty bracket; Save writes the picks.
    undoPick(next.ctx);
    EXPECT_EQ(next.state.slots, BracketSlots{});
    redoPick(next.ctx);
    saveBracket(next.ctx);
    BracketSlots saved;
    ASSERT_TRUE(readFields(file("Office", "Never saved.bkt"), saved));
    EXPECT_EQ(saved, picks.slots);
}

// A damaged file that cannot be renamed is not said to be set aside: it stays where it
// is, and the next start reports it again.
TEST_F(UnsavedPicksTest, PicksThatCannotBeSetAsideAreNotSaidToBe) {
    const std::string path = stateDir.file("picks-1-damaged.recovery");
    writeBytes(path, "not picks");
    fs::create_directory(path + ".damaged");  // the name it would be renamed to is taken
    for (int start = 0; start < 2; ++start) {
        TestContext next;
        PicksRecovery nextRecovery(stateDir.path());
        next.ctx.recovery = &nextRecovery;
        offerRecoveredPicks(next.ctx);
        EXPECT_EQ(next.prompter.messages(), Names{setAsideText(path, "the file is damaged", "")});
        EXPECT_TRUE(fs::is_regular_file(path));
    }
}

}  // namespace
}  // namespace pelmora
