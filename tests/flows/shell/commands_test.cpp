/*
 * Tests the bracket window's shell commands: new bracket, the saves, save as, clear, loading the
 * initial and results brackets, the window commands, and how each command reports errors. Each
 * test drives a handler through a TestContext. Its fake prompter replays queued name inputs,
 * answers and save-dialog choices and records what it showed; its fake windows record what was
 * shown or closed. Outcomes are read back from the pool directory's files and from AppState: the
 * bracket name, slots, advance flag, checkOnSave and unsavedChanges. The pool sits in a temporary
 * base directory, so a test can also prove nothing was written outside it.
 */
#include "flows/shell/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/shell/quick_switch.h"
#include "support/bracket_builders.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::teams;

namespace fs = std::filesystem;
using test::FakePrompter;
using test::FakeWindows;
using test::readBytes;
using test::TempDir;
using test::TestContext;
using test::writeBytes;

// Lists the names of the directory's direct entries, not recursively, so a test can compare a
// whole listing and catch any extra file.
std::set<std::string> filesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A pool "Office" under a base directory, with its initial bracket (64 teams), a full
// results bracket and one player, Ann.
class CommandsTest : public ::testing::Test {
protected:
    // Three bracket files make up the pool. The base path ends in a slash, and random is fixed so
    // any default player name is predictable.
    void SetUp() override {
        fs::create_directory(pool);
        writeBytes(file("initial.bkt"), bracketFileBytes(initialTeams));
        writeBytes(file("results.bkt"), bracketFileBytes(teams("Res ")));
        writeBytes(file("Ann.bkt"), bracketFileBytes(teams("Ann ")));
        t.state.basePath = base.path() + "/";
        t.state.curPath = pool;
        t.state.fileListPath = pool;
        t.state.seasonLabel = "Office";
        t.ctx.random = [] { return 0.42175; };
    }
    [[nodiscard]] std::string file(const std::string& name) const { return pool + "/" + name; }

    TempDir base;
    // Members are initialised in declaration order, so base already exists when pool takes its
    // path from it.
    std::string pool = base.file("Office");
    BracketSlots initialTeams = teams("Init ", 64);
    TestContext t;
};

// The default answer is "NewPlayer " followed by the fraction times 10000, cut to a whole number.
// For example, 0.42175 gives 4217.5, shown as 4217, and 0.99999 gives 9999.
TEST_F(CommandsTest, NewBracketAsksForANameWithARandomDefault) {
    const struct {
        double fraction;
        const char* defaultAnswer;
    } cases[] = {{0.0, "NewPlayer 0"}, {0.42175, "NewPlayer 4217"}, {0.99999, "NewPlayer 9999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defaultAnswer);
        // A fresh context for each case, so the prompter's record holds only this prompt.
        TestContext u;
        u.state.curPath = pool;
        u.ctx.random = [&] { return c.fraction; };
        // An empty answer cancels, so only the prompt itself is checked.
        u.prompter.inputs = {""};
        newBracket(u.ctx);
        ASSERT_EQ(u.prompter.shown.size(), 1u);
        EXPECT_EQ(u.prompter.shown[0].kind, "input");
        EXPECT_EQ(u.prompter.shown[0].text, "Enter a Player Name for the new Bracket:");
        EXPECT_EQ(u.prompter.shown[0].title, "Player name");
        EXPECT_EQ(u.prompter.shown[0].defaultAnswer, c.defaultAnswer);
    }
}

// Cancelling and the two reserved names end alike. There is no message, the initial bracket is
// reloaded as "initial" with advance off and checkOnSave on, and no file is written.
TEST_F(CommandsTest, NewBracketEndsOnCancelAndOnTheReservedNames) {
    for (const std::string answer : {"", "results", "initial"}) {
        SCOPED_TRACE("answer: " + answer);
        const std::string resultsBefore = readBytes(file("results.bkt"));
        // Other slots and another name are set each time, so the reload is visible.
        t.state.slots = teams("Shown ");
        t.state.setBracketName("Ann");
        t.prompter.inputs = {answer};
        newBracket(t.ctx);
        EXPECT_TRUE(t.prompter.messages().empty());
        EXPECT_EQ(t.state.slots, initialTeams);
        EXPECT_EQ(t.state.bracketName, "initial");
        EXPECT_FALSE(t.state.options.advance);
        EXPECT_TRUE(t.state.checkOnSave);
        EXPECT_EQ(filesIn(pool), (std::set<std::string>{"Ann.bkt", "initial.bkt", "results.bkt"}));
        EXPECT_EQ(readBytes(file("results.bkt")), resultsBefore);
    }
}

// Yes copies the initial bracket into Ann.bkt and opens it as Ann with advance on. No keeps
// Ann.bkt and leaves "initial" open. Either way checkOnSave ends on and nothing is unsaved.
TEST_F(CommandsTest, NewBracketOverAnExistingPlayerAsksBeforeReplacingTheFile) {
    const std::string annBefore = readBytes(file("Ann.bkt"));
    const struct {
        Answer answer;
        bool replaced;
    } cases[] = {{Answer::No, false}, {Answer::Yes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replaced ? "Yes" : "No");
        // Restored for each case, so the No case starts from Ann's own file.
        writeBytes(file("Ann.bkt"), annBefore);
        t.prompter.shown.clear();
        t.prompter.inputs = {"Ann"};
        t.prompter.answers = {c.answer};
        newBracketButton(t.ctx);
        // One question, with No the default; the initial bracket has 63 empty slots, yet
        // the completeness question is not asked.
        ASSERT_EQ(t.prompter.messages(),
                  std::vector<std::string>{"Ann.bkt already exists. Do you want to replace it?"});
        EXPECT_EQ(t.prompter.shown.back().buttons, Buttons::YesNoDefaultNo);
        EXPECT_EQ(t.prompter.shown.back().title, "Pelmora");
        if (c.replaced) {
            EXPECT_EQ(readBytes(file("Ann.bkt")), readBytes(file("initial.bkt")));
            EXPECT_EQ(t.state.bracketName, "Ann");
            EXPECT_TRUE(t.state.options.advance);
        } else {
            EXPECT_EQ(readBytes(file("Ann.bkt")), annBefore);
            EXPECT_EQ(t.state.bracketName, "initial");
            EXPECT_FALSE(t.state.options.advance);
        }
        EXPECT_TRUE(t.state.checkOnSave);
        EXPECT_FALSE(t.state.unsavedChanges);
    }
}

// Only the lower-case "initial" is reserved.
TEST_F(CommandsTest, NewBracketTakesInitialWithACapitalAsAPlayer) {
    const std::string initialBefore = readBytes(file("initial.bkt"));
    t.prompter.inputs = {"Initial"};
    newBracket(t.ctx);
    EXPECT_TRUE(t.prompter.messages().empty());
    EXPECT_EQ(t.state.bracketName, "Initial");
    EXPECT_TRUE(t.state.options.advance);
    // Names are case-sensitive here: the player's file is a file of its own and the
    // pool's initial bracket keeps its content.
    EXPECT_EQ(readBytes(file("Initial.bkt")), initialBefore);
    EXPECT_EQ(readBytes(file("initial.bkt")), initialBefore);
    // The three pool files plus Initial.bkt.
    EXPECT_EQ(filesIn(pool).size(), 4u);
}

// Without initial.bkt, the load error naming its path is shown first. The name prompt still
// follows, and the new file holds the slots as they were.
TEST_F(CommandsTest, NewBracketWithoutAnInitialBracketSavesWhatTheSlotsHeld) {
    fs::remove(file("initial.bkt"));
    const BracketSlots shown = teams("Shown ");
    t.state.slots = shown;
    t.prompter.inputs = {"Cy"};
    newBracket(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{"Error from Sub loadBkt(filename) No such file or "
                                       "directory     " +
                                       file("initial.bkt")});
    ASSERT_EQ(t.prompter.shown.size(), 2u);
    EXPECT_EQ(t.prompter.shown[1].kind, "input");
    EXPECT_EQ(readBytes(file("Cy.bkt")), bracketFileBytes(shown));
    EXPECT_EQ(t.state.bracketName, "Cy");
    EXPECT_TRUE(t.state.checkOnSave);
}

TEST_F(CommandsTest, NewBracketSetsCheckOnSaveAgainWhenTheSaveFails) {
    // A directory in the way of the player's file makes the save fail.
    fs::create_directory(file("Dee.bkt"));
    t.prompter.inputs = {"Dee"};
    newBracket(t.ctx);
    // Something named like the player's file is there: asked first, and answered Yes.
    ASSERT_EQ(t.prompter.messages().size(), 2u);
    EXPECT_EQ(t.prompter.messages()[0], replaceBracketText("Dee"));
    // rfind from position 0 matches only at the start, so only the message's prefix is checked.
    EXPECT_EQ(t.prompter.messages()[1].rfind("An error occured in Sub saveBkt(filename). ", 0), 0u);
    // checkOnSave is on again after the failed save.
    EXPECT_TRUE(t.state.checkOnSave);
}

TEST_F(CommandsTest, NamesThatWouldLeaveThePoolDirectoryAreRefused) {
    EXPECT_EQ(refusedNameText("player", ".."),
              "\"..\" cannot be used as a player name: a name may not be \".\" or \"..\", nor "
              "contain \"/\", a double quote or a control character.");
    // Each name is refused by New Bracket with the same text, and nothing else happens.
    for (const std::string name :
         {"..", ".", "a/b", "../Escape", "tab\there", "\"x,y", "\"Hoosiers\"", "a,\"b"}) {
        SCOPED_TRACE(name);
        FakePrompter& p = t.prompter;
        p.shown.clear();
        p.inputs = {name};
        newBracket(t.ctx);
        EXPECT_EQ(p.messages(), std::vector<std::string>{refusedNameText("player", name)});

        // The same name chosen in the save dialog (a separator there ends the directory).
        if (name.find('/') == std::string::npos) {
            p.shown.clear();
            // The chosen path lies in another directory; the name judged is the file name without
            // ".bkt".
            p.saves = {"/elsewhere/" + name + ".bkt"};
            saveBracketAs(t.ctx);
            EXPECT_EQ(p.messages(), std::vector<std::string>{refusedNameText("player", name)});
        }

        // After every refusal the open name and the pool are unchanged, and the base holds only
        // the pool, so no file was written outside it.
        EXPECT_EQ(t.state.bracketName, "initial");
        EXPECT_EQ(filesIn(pool), (std::set<std::string>{"Ann.bkt", "initial.bkt", "results.bkt"}));
        EXPECT_EQ(filesIn(base.path()), std::set<std::string>{"Office"});
    }

    // A bracket opened from outside the pool is named by its relative path; saving it
    // under that name is refused as well.
    t.prompter.shown.clear();
    // Sets the name directly, as a bracket opened from outside the pool would carry it.
    t.state.setBracketName("../Escape");
    saveBracket(t.ctx);
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{refusedNameText("player", "../Escape")});
    EXPECT_EQ(filesIn(base.path()), std::set<std::string>{"Office"});
}

// Each save writes only 10 teams, an incomplete bracket that a player's save would ask about, yet
// these four handlers show nothing. The advance flag follows the saved name: off for initial, on
// for results.
TEST_F(CommandsTest, SavesOfTheInitialAndResultsBracketsNeverAsk) {
    const struct {
        void (*handler)(Context&);
        const char* openName;
        const char* savedName;
        bool advance;
    } cases[] = {
        {saveBracket, "initial", "initial", false},
        {saveBracketButton, "results", "results", true},
        {saveAsInitialBracket, "Ann", "initial", false},
        {saveAsResultsBracket, "initial", "results", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savedName);
        const BracketSlots shown = teams("Few ", 10);
        t.state.slots = shown;
        t.state.setBracketName(c.openName);
        t.state.checkOnSave = true;
        t.state.unsavedChanges = true;
        c.handler(t.ctx);
        EXPECT_TRUE(t.prompter.shown.empty());
        EXPECT_EQ(readBytes(file(std::string(c.savedName) + ".bkt")), bracketFileBytes(shown));
        EXPECT_EQ(t.state.bracketName, c.savedName);
        EXPECT_EQ(t.state.options.advance, c.advance);
        EXPECT_FALSE(t.state.unsavedChanges);
    }
}

// The dialog starts in the pool with the open name. The file chosen elsewhere is written into the
// pool under its stem, and that name is shown as the one message.
TEST_F(CommandsTest, SaveBracketAsWritesIntoThePoolUnderTheChosenName) {
    TempDir elsewhere;
    t.state.slots = teams("Full ");
    t.state.setBracketName("Ann");
    t.prompter.saves = {elsewhere.file("Zoë.bkt")};
    saveBracketAs(t.ctx);

    ASSERT_FALSE(t.prompter.shown.empty());
    const SaveDialogRequest& request = t.prompter.shown[0].save;
    EXPECT_EQ(request.title, "Save As...");
    EXPECT_EQ(request.filter, "Bracket Files|*.bkt");
    EXPECT_EQ(request.defaultExtension, ".bkt");
    EXPECT_EQ(request.initialDirectory, pool);
    EXPECT_EQ(request.fileName, "Ann");

    EXPECT_EQ(t.prompter.messages(), std::vector<std::string>{"Zoë"});
    EXPECT_EQ(readBytes(file("Zoë.bkt")), bracketFileBytes(t.state.slots));
    EXPECT_TRUE(filesIn(elsewhere.path()).empty());
    EXPECT_EQ(t.state.bracketName, "Zoë");
}

// Cancelling with nullopt does nothing, and a short name with no ".bkt" ending gives the write
// error. Either way no file is added and the bracket name stays at the state's starting value.
TEST_F(CommandsTest, SaveBracketAsCancelledOrGivenAShortName) {
    const struct {
        std::optional<std::string> chosen;
        std::vector<std::string> messages;
    } cases[] = {
        {std::nullopt, {}},
        {"/x/ab", {"Error Writing file.  Invalid argument Error in saveAs  22"}},
        // Three characters, though four bytes.
        {"/x/Zoë", {"Error Writing file.  Invalid argument Error in saveAs  22"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.value_or("cancel"));
        t.prompter.shown.clear();
        t.prompter.saves = {c.chosen};
        saveBracketAs(t.ctx);
        EXPECT_EQ(t.prompter.messages(), c.messages);
        EXPECT_EQ(filesIn(pool), (std::set<std::string>{"Ann.bkt", "initial.bkt", "results.bkt"}));
        EXPECT_EQ(t.state.bracketName, "Initial");
    }
}

TEST_F(CommandsTest, SaveBracketAsAsksAboutAnIncompleteBracket) {
    // 64 teams fill only part of the slots, so the bracket counts as not filled out.
    t.state.slots = teams("Few ", 64);
    t.prompter.saves = {"/x/Eve.bkt"};
    // Ok dismisses the name message and No answers the not-filled-out question, so nothing is
    // written and the name stays.
    t.prompter.answers = {Answer::Ok, Answer::No};
    saveBracketAs(t.ctx);
    EXPECT_EQ(t.prompter.messages(), (std::vector<std::string>{"Eve", kNotFilledOut}));
    EXPECT_FALSE(fs::exists(file("Eve.bkt")));
    EXPECT_EQ(t.state.bracketName, "Initial");
}

TEST_F(CommandsTest, ClearBracketEmptiesTheSlotsAndNothingElse) {
    // Loads Ann and then sets a colour and a score text, so the checks show that clearing touches
    // only the slots and the unsaved flag.
    loadBktpath(t.ctx, file("Ann.bkt"));
    t.state.slotColours[70] = kCorrectGreen;
    t.state.scoreText = "Score:  42";
    const AppState before = t.state;
    clearBracket(t.ctx);
    EXPECT_EQ(t.state.slots, BracketSlots{});
    EXPECT_EQ(t.state.bracketName, before.bracketName);
    EXPECT_EQ(t.state.options.advance, before.options.advance);
    EXPECT_EQ(t.state.slotColours, before.slotColours);
    EXPECT_EQ(t.state.scoreText, before.scoreText);
    EXPECT_FALSE(t.state.unsavedChanges);

    // Saving the cleared player's bracket asks; No writes nothing.
    t.prompter.answers = {Answer::No};
    // A cleared player's bracket is incomplete, so saving asks with Yes and No; No leaves Ann.bkt
    // as it was.
    saveBracket(t.ctx);
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string>{kNotFilledOut});
    EXPECT_EQ(t.prompter.shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(readBytes(file("Ann.bkt")), bracketFileBytes(teams("Ann ")));

    // Nothing counts as unsaved: opening another player asks no question.
    t.prompter.shown.clear();
    t.state.quickPool.text = "Office";
    t.state.quickPlayer.text = "results";
    // Since clearing left nothing unsaved, choosing results through the quick pickers opens it
    // straight away.
    onPlayerChosen(t.ctx);
    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_EQ(t.state.bracketName, "results");
}

// Each command shows exactly its own window and leaves the main window open. Exit closes only the
// main window, logging nothing and asking nothing.
TEST_F(CommandsTest, WindowCommandsShowTheirWindowsAndExitClosesTheMainWindow) {
    const struct {
        void (*handler)(Context&);
        WindowId window;
    } cases[] = {
        {startNewPool, WindowId::Wizard1},
        {openPrintDialog, WindowId::Print},
        {openSeasonReport, WindowId::ScoreAll},
        {openOptions, WindowId::Options},
    };
    for (const auto& c : cases) {
        // A fresh context for each case, so the visible set holds a single window.
        TestContext u;
        c.handler(u.ctx);
        EXPECT_EQ(u.windows.visible, std::set<WindowId>{c.window});
        EXPECT_FALSE(u.windows.mainClosed);
    }

    TestContext u;
    exitProgram(u.ctx);
    EXPECT_TRUE(u.windows.mainClosed);
    EXPECT_TRUE(u.windows.log.empty());
    EXPECT_TRUE(u.prompter.shown.empty());
}

// A prompter whose first message box fails, and windows that cannot be shown: errors
// that no called operation reports, so they reach the command's own report.
class FailingPrompter : public FakePrompter {
public:
    // The first message throws an I/O error before anything is recorded; later ones go to
    // FakePrompter, so the command's own report is the one message recorded.
    Answer message(const std::string& text, Buttons buttons, const std::string& title) override {
        if (!m_failed) {
            m_failed = true;
            throw std::system_error(std::make_error_code(std::errc::io_error));
        }
        return FakePrompter::message(text, buttons, title);
    }

private:
    // Flips after the first throw, so only one message ever fails.
    bool m_failed = false;
};

// show always throws, so a command that opens a window fails at once.
class FailingWindows : public FakeWindows {
public:
    void show(WindowId) override {
        throw std::system_error(std::make_error_code(std::errc::io_error));
    }
};

// Each handler catches its fault and shows its own prefix followed by the error text, one message
// in all, and no exception escapes. For prompter faults, the first message box the handler reaches
// throws, and that error surfaces in the command's report.
TEST_F(CommandsTest, ErrorsReachingACommandShowItsPrefix) {
    enum class Fault { Prompter, Windows, Random };
    const struct {
        void (*handler)(Context&);
        Fault fault;
        const char* currentPool;  // a missing pool makes the loads and saves report
        const char* prefix;
    } cases[] = {
        {startNewPool, Fault::Windows, "Office", "An error occured in Sub newPool_Click(). "},
        {newBracket, Fault::Random, "Office", "An error occured in Sub newBracket_Click(). "},
        // The button runs New Bracket, whose own report catches the error.
        {newBracketButton, Fault::Random, "Office", "An error occured in Sub newBracket_Click(). "},
        {saveBracket, Fault::Prompter, "Office", "An error occured in Sub save_Click(). "},
        {saveBracketButton, Fault::Prompter, "Office", "An error occured in Sub cmdSave_Click(). "},
        {saveAsInitialBracket, Fault::Prompter, "Missing",
         "An error occured in Sub initial_Click(). "},
        {loadInitialBracket, Fault::Prompter, "Missing",
         "An error occured in Sub loadInitial_Click(). "},
        {loadResultsBracket, Fault::Prompter, "Missing",
         "An error occured in Sub loadResults_Click(). "},
        {saveAsResultsBracket, Fault::Prompter, "Missing",
         "An error occured in Sub results_Click() . "},
        {openSeasonReport, Fault::Windows, "Office", "An error occured in Sub scoreAll_Click(). "},
        {openOptions, Fault::Windows, "Office", "An error occured in Sub options_Click(). "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        AppState state;
        FakePrompter plainPrompter;
        FailingPrompter failingPrompter;
        FakeWindows plainWindows;
        FailingWindows failingWindows;
        // Both prompters and both window sets exist for every case; the references pick the
        // failing one only for the chosen fault.
        FakePrompter& prompter = c.fault == Fault::Prompter ? failingPrompter : plainPrompter;
        FakeWindows& windows = c.fault == Fault::Windows ? failingWindows : plainWindows;
        Context ctx(state, prompter, windows);
        // Throws only for the Random fault and gives 0.5 otherwise.
        ctx.random = [&]() -> double {
            if (c.fault == Fault::Random) {
                throw std::system_error(std::make_error_code(std::errc::io_error));
            }
            return 0.5;
        };
        // "Missing" has no directory under base, so the loads and saves of those cases fail.
        state.curPath = base.file(c.currentPool);
        state.slots = teams("Few ", 10);
        state.setBracketName("Ann");
        EXPECT_NO_THROW(c.handler(ctx));
        EXPECT_EQ(prompter.messages(),
                  std::vector<std::string>{std::string(c.prefix) + "Input/output error"});
    }
}

// Each change of the bracket name sets the advance flag: off for exactly "initial".
TEST_F(CommandsTest, EveryLoadAndSaveSetsTheAdvanceFlagByTheBracketName) {
    // A separate capitalised Initial file, so opening "Initial" can be told apart from the
    // reserved "initial".
    writeBytes(file("Initial.bkt"), bracketFileBytes(teams("Cap ")));
    t.state.quickPool.text = "Office";
    const struct {
        const char* step;
        std::function<void()> run;
        const char* name;
        bool advance;
    } steps[] = {
        {"load results", [&] { loadResultsBracket(t.ctx); }, "results", true},
        {"load initial", [&] { loadInitialBracket(t.ctx); }, "initial", false},
        {"open Ann",
         [&] {
             t.state.quickPlayer.text = "Ann";
             onPlayerChosen(t.ctx);
         },
         "Ann", true},
        {"save as initial", [&] { saveAsInitialBracket(t.ctx); }, "initial", false},
        {"save as results", [&] { saveAsResultsBracket(t.ctx); }, "results", true},
        {"open initial",
         [&] {
             t.state.quickPlayer.text = "initial";
             onPlayerChosen(t.ctx);
         },
         "initial", false},
        {"open Initial",
         [&] {
             t.state.quickPlayer.text = "Initial";
             onPlayerChosen(t.ctx);
         },
         "Initial", true},
        {"save as Dee",
         [&] {
             t.prompter.saves = {"/x/Dee.bkt"};
             saveBracketAs(t.ctx);
         },
         "Dee", true},
        {"new bracket Fay",
         [&] {
             t.prompter.inputs = {"Fay"};
             newBracket(t.ctx);
         },
         "Fay", true},
    };
    // The steps run in order on one state, each starting from where the last left it.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Set to the opposite first, so each step must set the flag itself rather than keep it.
        t.state.options.advance = !s.advance;
        s.run();
        EXPECT_EQ(t.state.bracketName, s.name);
        EXPECT_EQ(t.state.options.advance, s.advance);
    }
}

}  // namespace
}  // namespace pelmora
