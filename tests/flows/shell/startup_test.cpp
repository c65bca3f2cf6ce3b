/*
 * Runs whole program starts and shutdowns against fakes. loadMainWindow reads the settings store;
 * on a first run it asks for a base directory and makes a season. It then fills AppState and shows
 * windows, and unloadMainWindow stores where the user was. Each ProgramRun has its own scripted
 * prompter, window log and display, sharing only the store file and data directories with other
 * runs. Tests chain runs to check what one start leaves for the next, and HOME points at a
 * temporary directory so the offered default directory lands there.
 */
#include "flows/shell/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "core/bracket/text.h"
#include "flows/pool/wizard_flow.h"
#include "flows/shell/settings_store.h"
#include "support/display_fake.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
using Texts = std::vector<std::string>;

// Window ids as numbers, in the form the fake window log records them.
const std::string kBracket = std::to_string(static_cast<int>(WindowId::Bracket));
const std::string kWelcome = std::to_string(static_cast<int>(WindowId::Welcome));

std::string repeated(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += line;
    }
    return out;
}

// 64 lines, Team 0 to Team 63, each ended by CR LF.
std::string firstRoundBytes() {
    std::string out;
    for (int slot = 0; slot < 64; ++slot) {
        out += "Team " + std::to_string(slot) + "\r\n";
    }
    return out;
}

// 64 team lines plus 67 blank lines give 131 lines. The initial and results files differ only in
// the blanks: four spaces against one.
const std::string kInitialBytes = firstRoundBytes() + repeated("    \r\n", 67);
const std::string kResultsBytes = firstRoundBytes() + repeated(" \r\n", 67);

// A bracket file whose slot s holds `prefix` followed by s.
std::string bracketBytes(const std::string& prefix) {
    // 127 lines, for slots 0 to 126.
    std::string out;
    for (int slot = 0; slot < 127; ++slot) {
        out += prefix + std::to_string(slot) + "\r\n";
    }
    return out;
}

// One run of the program: its state, scripted user, display and the settings store.
struct ProgramRun {
    // The store is built on the prompter inside t. This works because t is declared before store
    // and so is constructed first.
    explicit ProgramRun(const std::string& storePath) : store(storePath, t.prompter) {
        t.ctx.store = &store;
        t.ctx.display = &display;
    }
    test::TestContext t;
    test::FakeDisplay display;
    SettingsStore store;
};

class WorkingDirectory {
public:
    // Changes the process working directory for the object's lifetime and changes it back on
    // destruction. Copying is deleted so the restore happens exactly once.
    explicit WorkingDirectory(const std::string& path) : m_saved(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(m_saved); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path m_saved;
};

class StartupTest : public ::testing::Test {
protected:
    // HOME is saved and replaced by the temporary home for each test, so the first-run default
    // becomes that home's BracketData directory.
    void SetUp() override {
        if (const char* home = std::getenv("HOME")) {
            m_savedHome = home;
        }
        ::setenv("HOME", home.path().c_str(), 1);
    }
    void TearDown() override {
        // HOME is unset again when it was unset before the test.
        m_savedHome ? ::setenv("HOME", m_savedHome->c_str(), 1) : ::unsetenv("HOME");
    }

    // A text setting as start-up reads it.
    std::string setting(const std::string& name) const {
        // Uses a fresh store and a prompter whose messages are discarded, so reading a setting
        // never adds to a run's messages.
        test::FakePrompter quiet;
        SettingsStore s(storePath, quiet);
        return stripNul(regValueText(s.readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name)));
    }

    // The settings of a run that ended with Jim's bracket of the pool Office under `base`.
    void storeLastRunInOffice(const std::string& base) const {
        // FirstRun is no, so a start with these settings skips set-up and reopens the bracket
        // named in LastBracket from LastPath.
        storeSettings({{"FirstRun", "no"},
                       {"installDirectory", base},
                       {"LastPath", base + "Office"},
                       {"LastBracket", "Jim"},
                       {"LastPool", "Office"}});
    }

    void storeSettings(const std::map<std::string, std::string>& values) const {
        test::FakePrompter quiet;
        SettingsStore s(storePath, quiet);
        // The key is created first so the writes find it. Values already stored under other names
        // stay.
        s.createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
        for (const auto& [name, value] : values) {
            s.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name, REG_SZ, value);
        }
    }

    // A base directory with its season file and pool Office holding Jim's bracket.
    std::string makeBase() const {
        // The base path ends in a separator, as stored base directories do.
        const std::string base = data.path() + "/Pools/";
        std::filesystem::create_directories(base + "Office");
        writeBytes(base + "settings.bkt", "Office\r\n");
        writeBytes(base + "Office/Jim.bkt", bracketBytes("Jim "));
        writeBytes(base + "Office/results.bkt", bracketBytes("Team "));
        return base;
    }

    TempDir home;
    TempDir config;
    TempDir data;
    std::string storePath = config.path() + "/Corvane/bktdat.conf";

private:
    std::optional<std::string> m_savedHome;
};

TEST_F(StartupTest, FirstStartWithTheOfferedDirectory) {
    // No answer is scripted, and the files below land in the offered directory.
    ProgramRun run(storePath);
    loadMainWindow(run.t.ctx);

    const std::string base = home.path() + "/BracketData/";
    const auto& shown = run.t.prompter.shown;
    // One input prompt and two messages.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, "input");
    EXPECT_EQ(shown[0].text,
              "Please enter the directory for Pelmora to use to store data about your pool.  It "
              "is highly recommended that the following directory is used.  To create this "
              "directory click OK.");
    EXPECT_EQ(shown[0].title, "Pelmora Setup");
    EXPECT_EQ(shown[0].defaultAnswer, base);
    EXPECT_EQ(shown[0].placement, InputPlacement::TopLeftAtScreenCentre);
    EXPECT_EQ(run.t.prompter.messages(),
              (Texts{"Created Directory: " + base, "Created Default Season: Season1"}));

    EXPECT_EQ(readBytes(base + "settings.bkt"), "season1\r\n");
    EXPECT_EQ(readBytes(base + "season1/initial.bkt"), kInitialBytes);
    EXPECT_EQ(readBytes(base + "season1/results.bkt"), kResultsBytes);

    EXPECT_EQ(setting("FirstRun"), "no");
    EXPECT_EQ(setting("installDirectory"), base);
    EXPECT_EQ(setting("LastPath"), base + "season1/");
    EXPECT_EQ(setting("LastBracket"), "initial");

    const AppState& s = run.t.state;
    EXPECT_EQ(s.basePath, base);
    EXPECT_EQ(s.curPath, base + "season1/");
    EXPECT_EQ(s.poolListPath, base);
    EXPECT_EQ(s.fileListPath, base + "season1/");
    EXPECT_EQ(s.options.seasonDir, "season1");
    EXPECT_EQ(s.seasonLabel, "season1:");
    EXPECT_EQ(s.bracketName, "Initial");
    EXPECT_EQ(s.slots[0], "team  0");
    EXPECT_EQ(s.slots[63], "team  63");
    EXPECT_EQ(s.slots[64], "");
    EXPECT_FALSE(s.firstRoundEditable);
    EXPECT_FALSE(s.unsavedChanges);
    EXPECT_TRUE(s.checkOnSave);
    // The bracket window is hidden, shown again, then the welcome window is shown.
    EXPECT_EQ(run.t.windows.log,
              (Texts{"hide " + kBracket, "show " + kBracket, "show " + kWelcome}));
}

TEST_F(StartupTest, FirstStartWithAnotherDirectory) {
    const std::string root = data.path();
    struct Case {
        std::string answer;
        std::string seasonFile;
        std::string poolPath;
    };
    // Each answer gets its own fresh settings store, so both runs are first runs.
    const Case cases[] = {
        // Directories that do not exist yet are made.
        {root + "/a/b/Pools/", root + "/a/b/Pools/settings.bkt", root + "/a/b/Pools/season1/"},
        // Without a final separator, one is added before anything is made or stored.
        {root + "/Pools", root + "/Pools/settings.bkt", root + "/Pools/season1/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TempDir freshConfig;
        ProgramRun run(freshConfig.path() + "/bktdat.conf");
        run.t.prompter.inputs = {c.answer};
        loadMainWindow(run.t.ctx);
        // Strips the 12 characters of "settings.bkt", leaving the base directory with its final
        // separator.
        const std::string base = c.seasonFile.substr(0, c.seasonFile.size() - 12);
        EXPECT_EQ(run.t.prompter.messages(),
                  (Texts{"Created Directory: " + base, "Created Default Season: Season1"}));
        EXPECT_EQ(run.t.state.basePath, base);
        EXPECT_EQ(readBytes(c.seasonFile), "season1\r\n");
        EXPECT_EQ(readBytes(c.poolPath + "initial.bkt"), kInitialBytes);
        EXPECT_EQ(readBytes(c.poolPath + "results.bkt"), kResultsBytes);
        EXPECT_EQ(run.t.state.curPath, c.poolPath);
        EXPECT_EQ(run.t.state.seasonLabel, "season1:");
        // The offered default was not used, so nothing was made under HOME.
        EXPECT_FALSE(std::filesystem::exists(home.path() + "/BracketData"));
        SettingsStore stored(freshConfig.path() + "/bktdat.conf", run.t.prompter);
        EXPECT_EQ(stripNul(regValueText(
                      stored.readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "installDirectory"))),
                  base);
        EXPECT_EQ(stripNul(regValueText(
                      stored.readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "LastPath"))),
                  c.poolPath);
    }
}

// A base directory used before (a reinstall, or a set-up run again): its files stay.
TEST_F(StartupTest, FirstRunKeepsTheFilesOfABaseDirectoryUsedBefore) {
    // Files already sit in the offered directory; the first run reports creating them but writes
    // over none.
    const std::string base = home.path() + "/BracketData/";
    std::filesystem::create_directories(base + "season1");
    writeBytes(base + "settings.bkt", "Office\r\n");
    writeBytes(base + "season1/initial.bkt", bracketBytes("Seed "));
    writeBytes(base + "season1/results.bkt", bracketBytes("Won "));
    ProgramRun run(storePath);
    loadMainWindow(run.t.ctx);
    EXPECT_EQ(run.t.prompter.messages(),
              (Texts{"Created Directory: " + base, "Created Default Season: Season1"}));
    EXPECT_EQ(readBytes(base + "settings.bkt"), "Office\r\n");
    EXPECT_EQ(readBytes(base + "season1/initial.bkt"), bracketBytes("Seed "));
    EXPECT_EQ(readBytes(base + "season1/results.bkt"), bracketBytes("Won "));
    // The label comes from the season file already there, not from the default season.
    EXPECT_EQ(run.t.state.seasonLabel, "Office:");
    EXPECT_EQ(setting("FirstRun"), "no");
}

// A settings file damaged as editors and crashes leave it: the next start is a normal
// one, and the pool's files and the other settings stay.
TEST_F(StartupTest, ADamagedSettingsFileNeverRerunsTheFirstRun) {
    const std::string base = makeBase();
    storeLastRunInOffice(base);
    // The stored settings of a normal run; each ending below is appended to them.
    const std::string stored = readBytes(storePath);
    // The no-line-end case comes first because a damaged copy, once made, stays for the rest of
    // the loop, and that first case checks that none exists.
    const std::string endings[] = {
        "probeSite=1:http://127.0.0.1:9",                  // no line end
        "garbage line\nprobeSite=1:http://127.0.0.1:9\n",  // a line that cannot be read
    };
    for (const std::string& ending : endings) {
        SCOPED_TRACE(ending);
        writeBytes(storePath, stored + ending);
        ProgramRun run(storePath);
        loadMainWindow(run.t.ctx);
        for (const auto& shown : run.t.prompter.shown) {
            // Neither ending brings back the set-up prompt.
            EXPECT_NE(shown.kind, "input");
        }
        EXPECT_EQ(readBytes(base + "settings.bkt"), "Office\r\n");
        EXPECT_EQ(readBytes(base + "Office/results.bkt"), bracketBytes("Team "));
        EXPECT_EQ(run.t.state.bracketName, "Jim");
        EXPECT_EQ(run.t.state.slots[64], "Jim 64");
        EXPECT_EQ(run.t.state.seasonLabel, "Office");
        EXPECT_FALSE(run.t.windows.isVisible(WindowId::Welcome));
        EXPECT_EQ(setting("probeSite"), "http://127.0.0.1:9");
        EXPECT_EQ(setting("LastPath"), base + "Office");
        const bool damaged = ending.find("garbage") != std::string::npos;
        // Only the garbage line counts as damage, giving one message and a damaged copy.
        EXPECT_EQ(run.t.prompter.messages().size(), damaged ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(storePath + ".damaged"), damaged);
    }
}

TEST_F(StartupTest, CancelAtTheSetUpPromptWorksInTheWorkingDirectory) {
    // An empty answer at set-up gives an empty base path, so the files are made relative to the
    // working directory, here the data directory.
    WorkingDirectory cwd(data.path());
    ProgramRun run(storePath);
    run.t.prompter.inputs = {""};
    loadMainWindow(run.t.ctx);
    EXPECT_EQ(run.t.prompter.messages(),
              (Texts{"Created Directory: ", "Created Default Season: Season1"}));
    EXPECT_EQ(readBytes(data.file("settings.bkt")), "season1\r\n");
    EXPECT_EQ(readBytes(data.file("season1/initial.bkt")), kInitialBytes);
    // The empty base is stored as it is, and the stored pool path is relative.
    EXPECT_EQ(setting("installDirectory"), "");
    EXPECT_EQ(setting("LastPath"), "season1/");
    EXPECT_EQ(setting("FirstRun"), "no");
    EXPECT_EQ(run.t.state.seasonLabel, "season1:");
    EXPECT_TRUE(run.t.windows.isVisible(WindowId::Welcome));
}

// A user whose program is asked to end (a signal) while the set-up prompt is open: the
// prompt is dismissed as Cancel.
class EndedAtThePrompt : public test::FakePrompter {
public:
    // Keeps the run's state so that answering the prompt can request the end.
    explicit EndedAtThePrompt(AppState& state) : m_state(state) {}
    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultAnswer, InputPlacement placement) override {
        // Records the prompt as the plain fake does, then flags the end request and answers empty,
        // as Cancel does.
        FakePrompter::input(prompt, title, defaultAnswer, placement);
        m_state.endRequested = true;
        return {};
    }

private:
    AppState& m_state;
};

TEST_F(StartupTest, EndAtTheSetUpPromptSetsUpNothingAndTheNextStartAsksAgain) {
    WorkingDirectory cwd(data.path());
    {
        AppState state;
        EndedAtThePrompt prompter(state);
        test::FakeWindows windows;
        test::FakeDisplay display;
        Context ctx(state, prompter, windows);
        SettingsStore store(storePath, prompter);
        ctx.store = &store;
        ctx.display = &display;
        loadMainWindow(ctx);
        // The prompt is shown once and no message follows it.
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].title, "Pelmora Setup");
        EXPECT_FALSE(windows.isVisible(WindowId::Welcome));
        unloadMainWindow(ctx);
    }
    // Ending at the prompt makes neither a season file nor a season directory in the working
    // directory.
    EXPECT_FALSE(std::filesystem::exists(data.file("settings.bkt")));
    EXPECT_FALSE(std::filesystem::exists(data.file("season1")));
    test::FakePrompter quiet;
    const SettingsStore stored(storePath, quiet);
    for (const char* name : {"FirstRun", "installDirectory"}) {
        SCOPED_TRACE(name);
        // FirstRun stays missing, so the next start is a first run again.
        EXPECT_EQ(stored.readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name),
                  RegValue(kValueMissing));
    }

    // A normal second run now prompts for set-up and completes it.
    ProgramRun next(storePath);
    loadMainWindow(next.t.ctx);
    ASSERT_FALSE(next.t.prompter.shown.empty());
    EXPECT_EQ(next.t.prompter.shown[0].title, "Pelmora Setup");
    EXPECT_EQ(setting("FirstRun"), "no");
    EXPECT_TRUE(next.t.windows.isVisible(WindowId::Welcome));
}

TEST_F(StartupTest, ShutDownStoresThreeValuesAndTheNextStartReopensThem) {
    const std::string base = makeBase();
    {
        ProgramRun first(storePath);
        // enterProgram runs before loadMainWindow in this test.
        enterProgram(first.t.ctx);
        loadMainWindow(first.t.ctx);
        // The user switches to pool Office and opens Jim's bracket.
        first.t.state.curPath = base + "Office";
        first.t.state.bracketName = "Jim";
        first.t.state.seasonLabel = "Office";
        // Cleared so that only the display calls made at shutdown are compared.
        first.display.log.clear();
        unloadMainWindow(first.t.ctx);
        EXPECT_EQ(first.display.log, (Texts{"change 1280x1024x32", "change 1280x1024x32 persist",
                                            "broadcast 32 67110144"}));
    }
    // The three values stored at shutdown, matching curPath, bracketName and seasonLabel as set
    // above.
    EXPECT_EQ(setting("LastPath"), base + "Office");
    EXPECT_EQ(setting("LastBracket"), "Jim");
    EXPECT_EQ(setting("LastPool"), "Office");

    // installDirectory still names the first run's directory; point it at the test pools.
    storeSettings({{"installDirectory", base}});
    ProgramRun second(storePath);
    loadMainWindow(second.t.ctx);
    const AppState& s = second.t.state;
    EXPECT_TRUE(second.t.prompter.shown.empty());
    // No welcome window, since FirstRun is no.
    EXPECT_EQ(second.t.windows.log, (Texts{"hide " + kBracket, "show " + kBracket}));
    EXPECT_EQ(s.curPath, base + "Office");
    EXPECT_EQ(s.poolListPath, base + "Office");
    EXPECT_EQ(s.fileListPath, base + "Office");
    EXPECT_EQ(s.options.seasonDir, "Office");
    EXPECT_EQ(s.seasonLabel, "Office");
    EXPECT_EQ(s.bracketName, "Jim");
    EXPECT_EQ(s.slots[0], "Jim 0");
    EXPECT_EQ(s.slots[126], "Jim 126");
    EXPECT_FALSE(s.firstRoundEditable);
    EXPECT_EQ(setting("FirstRun"), "no");
}

// The program ends with the New Pool Wizard part-way: the half-made pool goes as the
// wizard's Cancel would take it, and the next start reopens the bracket on show, in its
// own pool, without a word.
TEST_F(StartupTest, AnEndInTheWizardsSecondOrThirdStepLeavesNoHalfMadePool) {
    const std::string base = makeBase();
    // Each walk starts in step 1 with the pool name already set and goes as far as its label says.
    const struct {
        const char* step;
        std::function<void(Context&)> walk;  // from step 1 with the name given
    } cases[] = {
        {"step 2", [](Context& ctx) { wizardNameStepNext(ctx); }},
        {"step 2, no connection for the download",
         [](Context& ctx) {
             wizardNameStepNext(ctx);
             ctx.state.wizard.downloadChosen = true;
             wizardSourceStepNext(ctx);
         }},
        {"step 3 by hand, a player added",
         [](Context& ctx) {
             wizardNameStepNext(ctx);
             ctx.state.wizard.downloadChosen = false;
             wizardSourceStepNext(ctx);
             onWizardPlayersStepShown(ctx);
             ctx.state.wizard.newPlayer = "Ann";
             addWizardPlayer(ctx);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Restored for each case, since each run's shutdown stores its own values.
        storeLastRunInOffice(base);
        {
            ProgramRun first(storePath);
            loadMainWindow(first.t.ctx);
            ASSERT_EQ(first.t.state.slots[0], "Jim 0");
            first.t.state.wizard.poolName = "New";
            c.walk(first.t.ctx);
            // The walk has made the new pool's directory before the end.
            ASSERT_TRUE(std::filesystem::exists(base + "New"));
            unloadMainWindow(first.t.ctx);
        }
        // Shutdown removed the half-made pool, and the settings still point at the pool that was
        // open before the wizard.
        EXPECT_FALSE(std::filesystem::exists(base + "New"));
        EXPECT_EQ(readBytes(base + "settings.bkt"), "Office\r\n");
        EXPECT_EQ(setting("LastPath"), base + "Office");
        EXPECT_EQ(setting("LastBracket"), "Jim");

        ProgramRun second(storePath);
        loadMainWindow(second.t.ctx);
        // The next start shows nothing and is back in that pool.
        EXPECT_TRUE(second.t.prompter.shown.empty());
        EXPECT_EQ(second.t.state.curPath, base + "Office");
        EXPECT_EQ(second.t.state.slots[126], "Jim 126");
    }
}

// The program ends with the New Pool Wizard in its last step, the teams being typed in:
// the next start opens the new pool's initial bracket, not a bracket of the pool left.
TEST_F(StartupTest, AnEndInTheWizardsLastStepReopensTheNewPoolsInitialBracket) {
    const std::string base = makeBase();
    storeLastRunInOffice(base);
    {
        ProgramRun first(storePath);
        loadMainWindow(first.t.ctx);
        ASSERT_EQ(first.t.state.bracketName, "Jim");
        first.t.state.wizard.poolName = "New";
        wizardNameStepNext(first.t.ctx);
        first.t.state.wizard.downloadChosen = false;
        wizardSourceStepNext(first.t.ctx);
        onWizardPlayersStepShown(first.t.ctx);
        // The players step is passed without adding anyone, which reaches the fourth wizard
        // window.
        wizardPlayersStepNext(first.t.ctx);
        ASSERT_TRUE(first.t.windows.isVisible(WindowId::Wizard4));
        unloadMainWindow(first.t.ctx);
    }
    // Shutting down in this step stores the new pool and its initial bracket.
    EXPECT_EQ(setting("LastPath"), base + "New");
    EXPECT_EQ(setting("LastBracket"), "initial");

    ProgramRun second(storePath);
    loadMainWindow(second.t.ctx);
    EXPECT_TRUE(second.t.prompter.shown.empty());
    EXPECT_EQ(second.t.state.bracketName, "initial");
    EXPECT_EQ(second.t.state.slots[63], "Team 63");
}

TEST_F(StartupTest, OnlyAnExactYesShowsTheWelcomeAgain) {
    const std::string base = makeBase();
    struct Case {
        std::string firstRun;
        bool welcome;
        std::string after;
    };
    // FirstRun is compared exactly: only "yes" shows the welcome and is then stored as "no".
    // "Yes", "no" and "2" are left as they are.
    const Case cases[] = {
        {"yes", true, "no"},  // left from a first start that was interrupted
        {"Yes", false, "Yes"},
        {"no", false, "no"},
        {"2", false, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstRun);
        storeSettings({{"FirstRun", c.firstRun},
                       {"installDirectory", base},
                       {"LastPath", base + "Office"},
                       {"LastBracket", "Jim"},
                       {"LastPool", "Office"}});
        ProgramRun run(storePath);
        loadMainWindow(run.t.ctx);
        EXPECT_TRUE(run.t.prompter.shown.empty());
        EXPECT_EQ(run.t.windows.isVisible(WindowId::Welcome), c.welcome);
        // With the welcome shown, the Initial bracket is open and the label carries a colon.
        EXPECT_EQ(run.t.state.bracketName, c.welcome ? "Initial" : "Jim");
        EXPECT_EQ(run.t.state.seasonLabel, c.welcome ? "Office:" : "Office");
        EXPECT_EQ(setting("FirstRun"), c.after);
    }
}

TEST_F(StartupTest, MissingSeasonFileOrPoolDirectoryIsReportedAndStartUpGoesOn) {
    const std::string base = makeBase();
    struct Case {
        const char* what;
        std::string installDirectory;
        std::string lastPath;
        Texts messages;
        std::string bracketName;
    };
    // A missing pool directory is reported with the system's error text, and start-up falls back
    // to the Initial bracket. A base path whose season file is missing is also reported, yet the
    // stored bracket still opens. In both cases the label stays Office and the bracket window is
    // shown.
    const Case cases[] = {
        {"pool directory deleted",
         base,
         base + "Gone",
         {"Could not open the last pool directory " + base + "Gone: No such file or directory"},
         "Initial"},
        {"season file missing",
         base + "Office/",
         base + "Office",
         {"Could not open the season file " + base +
          "Office/settings.bkt: No such file or directory"},
         "Jim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeSettings({{"FirstRun", "no"},
                       {"installDirectory", c.installDirectory},
                       {"LastPath", c.lastPath},
                       {"LastBracket", "Jim"},
                       {"LastPool", "Office"}});
        ProgramRun run(storePath);
        loadMainWindow(run.t.ctx);
        EXPECT_EQ(run.t.prompter.messages(), c.messages);
        EXPECT_EQ(run.t.state.seasonLabel, "Office");
        EXPECT_EQ(run.t.state.bracketName, c.bracketName);
        EXPECT_TRUE(run.t.windows.isVisible(WindowId::Bracket));
        EXPECT_FALSE(run.t.state.firstRoundEditable);
    }
}

// A store that cannot be read: one message, no set-up, the settings a first run with the
// offered directory makes, and nothing written over the store, even at shut-down.
TEST_F(StartupTest, AnUnreadableSettingsStoreRunsOnWithDefaults) {
    const std::string base = home.path() + "/BracketData/";
    // The offered directory is prepared as an earlier first run would leave it.
    std::filesystem::create_directories(base + "season1");
    writeBytes(base + "settings.bkt", "season1\r\n");
    writeBytes(base + "season1/initial.bkt", kInitialBytes);
    std::filesystem::create_directories(storePath);  // a directory where the file should be
    ProgramRun run(storePath);
    loadMainWindow(run.t.ctx);
    EXPECT_EQ(run.t.prompter.messages(),
              Texts{"The settings file " + storePath +
                    " cannot be read: Is a directory. Pelmora goes on with its default settings "
                    "and leaves that file as it is."});
    const AppState& s = run.t.state;
    // The defaults match a first run with the offered directory, but without the prompt or the
    // welcome.
    EXPECT_EQ(s.basePath, base);
    EXPECT_EQ(s.curPath, base + "season1");
    EXPECT_EQ(s.seasonLabel, "season1:");
    EXPECT_EQ(s.bracketName, "initial");
    EXPECT_EQ(s.slots[0], "Team 0");
    EXPECT_TRUE(run.t.windows.isVisible(WindowId::Bracket));
    EXPECT_FALSE(run.t.windows.isVisible(WindowId::Welcome));
    // Shutdown adds no message and writes nothing into the directory at the store path.
    unloadMainWindow(run.t.ctx);
    EXPECT_EQ(run.t.prompter.messages().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(storePath));
    EXPECT_TRUE(std::filesystem::is_empty(storePath));
}

}  // namespace
}  // namespace pelmora
