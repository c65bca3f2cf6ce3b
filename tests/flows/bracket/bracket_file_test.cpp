/*
 * Tests how bracket files are saved and loaded. saveBkt writes the state's 127 slots as CR LF
 * lines into the pool directory named by curPath. loadBkt reads a bracket back by name, and
 * loadBktpath loads one by full path and works out its name. Each test gets a fresh temporary pool
 * whose results bracket has only empty lines. The tests check the bytes on disk, the slots and
 * flags in the state, and every message the fake prompter recorded. They pin the error texts, the
 * completeness question, unsaved-changes handling, slot colours and a randomised round trip of
 * accepted names.
 */
#include "flows/bracket/bracket_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "core/bracket/pool_paths.h"

#include "support/bracket_builders.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::numberedLines;

using test::readBytes;
using test::TempDir;
using test::TestContext;
using test::writeBytes;

// A results bracket of a tournament not yet started: loading a player's bracket scores it
// quietly, with no slot coloured.
std::string notStartedResults() {
    // One empty CR LF line for each of the 127 slots, so no result is filled in.
    std::string bytes;
    for (int i = 0; i < 127; ++i) {
        bytes += "\r\n";
    }
    return bytes;
}

class BracketFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Bracket names resolve inside curPath, so it must name the pool before any save or load.
        // The results file is written first because loading a bracket also scores it against the
        // results.
        t.state.curPath = pool.path();
        writeBytes(pool.file("results.bkt"), notStartedResults());
    }
    TempDir pool;
    // Holds the state, the fake prompter and the windows, bundled as t.ctx for the flows under
    // test.
    TestContext t;
};

// Slot 10 holds a comma and slot 11 a leading blank. The check below shows the writer puts quotes
// around both of them, between the unquoted T9 and T12.
TEST_F(BracketFileTest, SaveWritesExactly127CrLfLinesAndRoundTrips) {
    for (int i = 0; i < 127; ++i) {
        t.state.slots[i] = "T" + std::to_string(i);
    }
    t.state.slots[10] = "Miami, Ohio";
    t.state.slots[11] = " Leading";
    t.state.unsavedChanges = true;
    saveBkt(t.ctx, "Ann");
    // All 127 slots are filled, so no completeness question is asked.
    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_EQ(t.state.bracketName, "Ann");
    EXPECT_FALSE(t.state.unsavedChanges);
    std::string bytes = readBytes(pool.file("Ann.bkt"));
    // 127 newline bytes means one CR LF line per slot and no extra line at the end.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 127);
    EXPECT_NE(bytes.find("T9\r\n\"Miami, Ohio\"\r\n\" Leading\"\r\nT12\r\n"), std::string::npos);

    auto saved = t.state.slots;
    // The slots are cleared before loading, so the equality proves each value came back from the
    // file.
    t.state.slots = {};
    loadBkt(t.ctx, "Ann");
    EXPECT_EQ(t.state.slots, saved);
    EXPECT_TRUE(t.prompter.shown.empty());
}

TEST_F(BracketFileTest, CompletenessQuestionIsAskedOnceForPlayersOnly) {
    // Only slots 0 to 63 get a team, which leaves the bracket incomplete.
    for (int i = 0; i < 64; ++i) {
        t.state.slots[i] = "T" + std::to_string(i);
    }
    // A No answer stops the save: no file appears and the bracket name keeps its starting value.
    t.prompter.answers = {Answer::No};
    saveBkt(t.ctx, "Ann");
    ASSERT_EQ(t.prompter.messages(), std::vector<std::string>{kNotFilledOut});
    EXPECT_EQ(t.prompter.shown[0].buttons, Buttons::YesNo);
    EXPECT_FALSE(std::filesystem::exists(pool.file("Ann.bkt")));
    EXPECT_EQ(t.state.bracketName, "Initial");

    // A Yes answer saves anyway. The question is asked again, so two messages are recorded in all.
    t.prompter.answers = {Answer::Yes};
    saveBkt(t.ctx, "Ann");
    EXPECT_EQ(t.prompter.messages().size(), 2u);
    std::string bytes = readBytes(pool.file("Ann.bkt"));
    // Slots 64 to 126 are empty, so the file ends with 63 bare CR LF lines right after T63.
    std::string emptyLines;
    for (int i = 0; i < 63; ++i) {
        emptyLines += "\r\n";
    }
    EXPECT_EQ(bytes.substr(bytes.size() - emptyLines.size()), emptyLines);
    EXPECT_EQ(bytes.substr(bytes.size() - emptyLines.size() - 5, 5), "T63\r\n");
}

TEST_F(BracketFileTest, ReservedNamesSaveWithoutTheQuestionButInitialWithCapitalAsks) {
    // The reserved names initial and results are saved with no question, even with the fixture's
    // unfilled slots. The name Initial with a capital is asked about, so the match is
    // case-sensitive.
    saveBkt(t.ctx, "initial");
    saveBkt(t.ctx, "results");
    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_TRUE(std::filesystem::exists(pool.file("initial.bkt")));
    EXPECT_TRUE(std::filesystem::exists(pool.file("results.bkt")));
    t.prompter.answers = {Answer::No};
    saveBkt(t.ctx, "Initial");
    EXPECT_EQ(t.prompter.messages(), std::vector<std::string>{kNotFilledOut});
}

TEST_F(BracketFileTest, FailedSaveReportsAndKeepsTheFlags) {
    // curPath names a directory that does not exist, so the write fails and the message carries
    // the system's error text.
    t.state.curPath = pool.file("missing");
    t.state.unsavedChanges = true;
    t.state.checkOnSave = false;
    saveBkt(t.ctx, "Ann");
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{
                  "An error occured in Sub saveBkt(filename). No such file or directory"});
    // The bracket name has already changed to Ann, while unsavedChanges and checkOnSave keep the
    // values set above.
    EXPECT_EQ(t.state.bracketName, "Ann");
    EXPECT_TRUE(t.state.unsavedChanges);
    EXPECT_FALSE(t.state.checkOnSave);
}

TEST_F(BracketFileTest, LoadTable131And64LinesAndFieldsAfterThe127th) {
    // A 131-line file loads with no message, and its first 127 lines fill the slots.
    writeBytes(pool.file("long.bkt"), numberedLines(131, "Team "));
    loadBkt(t.ctx, "long");
    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_EQ(t.state.slots[126], "Team 126");

    // Every slot is set to "old" so that slots the short file leaves untouched can be seen.
    t.state.slots.fill("old");
    writeBytes(pool.file("short.bkt"), numberedLines(64, "Team "));
    loadBkt(t.ctx, "short");
    // A 64-line file is reported invalid, yet its lines are still copied into slots 0 to 63 and
    // the later slots keep their old values.
    EXPECT_EQ(t.prompter.messages(),
              std::vector<std::string>{pool.file("short.bkt") + kInvalidBracketFile});
    EXPECT_EQ(t.state.slots[63], "Team 63");
    EXPECT_EQ(t.state.slots[64], "old");
    EXPECT_EQ(t.state.slots[126], "old");
}

TEST_F(BracketFileTest, LoadGreysPickFieldsAndSetsTheAdvanceFlag) {
    writeBytes(pool.file("initial.bkt"), numberedLines(127, "Team "));
    writeBytes(pool.file("Initial.bkt"), numberedLines(127, "Team "));
    writeBytes(pool.file("Ann.bkt"), numberedLines(127, "Team "));
    // Slot 100 starts green and ends light grey, while slot 10 keeps its green. Loading repaints
    // some slots and leaves others as they were.
    t.state.slotColours[100] = kCorrectGreen;
    t.state.slotColours[10] = kCorrectGreen;
    const std::pair<const char*, bool> cases[] = {
        {"initial", false}, {"Ann", true}, {"Initial", false}};
    // The advance flag ends true only for the player's bracket; both spellings of initial clear
    // it.
    for (auto [name, advance] : cases) {
        loadBkt(t.ctx, name);
        EXPECT_EQ(t.state.bracketName, name);
        EXPECT_EQ(t.state.options.advance, advance) << name;
    }
    EXPECT_EQ(t.state.slotColours[100], kLightGrey);
    EXPECT_EQ(t.state.slotColours[60], kLightGrey);
    EXPECT_EQ(t.state.slotColours[10], kCorrectGreen);
}

TEST_F(BracketFileTest, LoadOfAMissingFileOrADirectoryReportsWithThePath) {
    loadBkt(t.ctx, "nobody");
    std::filesystem::create_directory(pool.file("dir.bkt"));
    loadBkt(t.ctx, "dir");
    // Both failures give the system error and then the full path after five blanks. A failed load
    // still takes the name that was asked for.
    EXPECT_EQ(t.prompter.messages(),
              (std::vector<std::string>{
                  "Error from Sub loadBkt(filename) No such file or directory     " +
                      pool.file("nobody.bkt"),
                  "Error from Sub loadBkt(filename) Is a directory     " + pool.file("dir.bkt")}));
    EXPECT_EQ(t.state.bracketName, "dir");
}

// A FIFO where a bracket or the results belong: loading and scoring report it at once
// instead of waiting for a writer.
TEST_F(BracketFileTest, AFifoIsReportedLikeABadFileWithoutWaiting) {
    // Named pipes stand at Ann.bkt and at results.bkt. Opening either one for reading would block
    // until some writer appeared.
    ASSERT_EQ(::mkfifo(pool.file("Ann.bkt").c_str(), 0600), 0);
    writeBytes(pool.file("Bob.bkt"), numberedLines(127, "Team "));
    std::filesystem::remove(pool.file("results.bkt"));
    ASSERT_EQ(::mkfifo(pool.file("results.bkt").c_str(), 0600), 0);
    ::alarm(10);  // a read that waits ends the test here
    loadBkt(t.ctx, "Ann");
    // loadBktpath reports the same pipe in its own wording, with three blanks before the path.
    loadBktpath(t.ctx, pool.file("Ann.bkt"));
    // Bob is a regular file and loads, but scoring then meets the pipe at results.bkt and reports
    // it with the pool path.
    loadBkt(t.ctx, "Bob");
    ::alarm(0);
    EXPECT_EQ(t.prompter.messages(),
              (std::vector<std::string>{
                  "Error from Sub loadBkt(filename) Not a regular file     " + pool.file("Ann.bkt"),
                  "An error occured in Sub loadBktpath(path). Not a regular file   " +
                      pool.file("Ann.bkt"),
                  "An error occured in Sub Score_Click(), Module Bracket. Not a regular file " +
                      pool.path()}));
    // Bob's slots stay loaded even though scoring failed.
    EXPECT_EQ(t.state.slots[0], "Team 0");
}

TEST_F(BracketFileTest, LoadBktNeverAsksNorChangesUnsavedChanges) {
    writeBytes(pool.file("Ann.bkt"), numberedLines(127, "Team "));
    // Unlike loadBktpath, loadBkt neither asks about unsaved changes nor clears the flag.
    t.state.unsavedChanges = true;
    loadBkt(t.ctx, "Ann");
    EXPECT_TRUE(t.prompter.shown.empty());
    EXPECT_TRUE(t.state.unsavedChanges);
}

TEST_F(BracketFileTest, LoadByPathDerivesTheName) {
    std::filesystem::create_directory(pool.file("old"));
    writeBytes(pool.file("Jim.bkt"), numberedLines(127, "Team "));
    // The uppercase ending stays in the derived name, as checked further on, so only a lowercase
    // .bkt is stripped.
    writeBytes(pool.file("Jim.BKT"), numberedLines(127, "Team "));
    writeBytes(pool.file("old/Jim.bkt"), numberedLines(127, "Team "));
    // curPath moves to the Office subdirectory, which gets its own results file because each load
    // scores against the current pool's results.
    t.state.curPath = pool.file("Office");
    std::filesystem::create_directory(t.state.curPath);
    writeBytes(pool.file("Office/Jim.bkt"), numberedLines(127, "Team "));
    writeBytes(pool.file("Office/results.bkt"), notStartedResults());
    const std::pair<std::string, std::string> cases[] = {
        {pool.file("Office/Jim.bkt"), "Jim"},
        // A file outside the pool: only the part up to the first separator goes.
        {pool.file("old/Jim.bkt"), pool.path().substr(1) + "/old/Jim"},
    };
    for (const auto& [path, name] : cases) {
        loadBktpath(t.ctx, path);
        EXPECT_EQ(t.state.bracketName, name) << path;
    }
    // The first-run pool path ends in a separator, so its files carry a doubled one.
    t.state.curPath = pool.path() + "/";
    // The path has two slashes after the pool, and the derived name is still Jim.
    loadBktpath(t.ctx, t.state.curPath + "/Jim.bkt");
    EXPECT_EQ(t.state.bracketName, "Jim");
    t.state.curPath = pool.path();
    // Back on the plain pool path, loading Jim.BKT gives the name Jim.BKT.
    loadBktpath(t.ctx, pool.file("Jim.BKT"));
    EXPECT_EQ(t.state.bracketName, "Jim.BKT");
    EXPECT_TRUE(t.prompter.shown.empty());
}

TEST_F(BracketFileTest, LoadByPathAsksAboutUnsavedChanges) {
    writeBytes(pool.file("Ann.bkt"), numberedLines(127, "A"));
    t.state.slots[0] = "mine";
    t.state.unsavedChanges = true;
    // With unsaved changes, loadBktpath first asks whether to continue, with OK and Cancel
    // buttons.
    t.prompter.answers = {Answer::Cancel};
    loadBktpath(t.ctx, pool.file("Ann.bkt"));
    ASSERT_EQ(t.prompter.shown.size(), 1u);
    EXPECT_EQ(t.prompter.shown[0].text, kContinueLoadingText);
    EXPECT_EQ(t.prompter.shown[0].title, kContinueLoadingTitle);
    EXPECT_EQ(t.prompter.shown[0].buttons, Buttons::OkCancel);
    // Cancel leaves the slot and the flag untouched.
    EXPECT_EQ(t.state.slots[0], "mine");
    EXPECT_TRUE(t.state.unsavedChanges);

    t.prompter.answers = {Answer::Ok};
    // OK loads the file and clears unsavedChanges.
    loadBktpath(t.ctx, pool.file("Ann.bkt"));
    EXPECT_EQ(t.state.slots[0], "A0");
    EXPECT_FALSE(t.state.unsavedChanges);
}

TEST_F(BracketFileTest, LoadByPathErrorKeepsUnsavedChanges) {
    t.state.unsavedChanges = true;
    // The user agrees to drop the changes, but the open fails, so unsavedChanges stays set. The
    // message has three blanks before the path, where loadBkt uses five.
    t.prompter.answers = {Answer::Ok};
    loadBktpath(t.ctx, pool.file("none.bkt"));
    EXPECT_EQ(t.prompter.messages().back(),
              "An error occured in Sub loadBktpath(path). No such file or directory   " +
                  pool.file("none.bkt"));
    EXPECT_TRUE(t.state.unsavedChanges);
}

TEST_F(BracketFileTest, BadInputNeverCrashesNorDamagesTheFile) {
    // The cases are an empty file, a run of mixed binary bytes with quotes and commas, and a quote
    // that never closes. Each one must give the invalid-file message and leave the file's bytes as
    // they were.
    const std::string cases[] = {
        "",
        std::string("\0\x01\xff\xfe\"\r\r\n,,,\"", 12),
        "\"never closes\r\nand more\r\n",
    };
    for (const auto& bytes : cases) {
        writeBytes(pool.file("bad.bkt"), bytes);
        // Cleared on each pass so that the message list holds only this load's report.
        t.prompter.shown.clear();
        loadBkt(t.ctx, "bad");
        EXPECT_EQ(t.prompter.messages(),
                  std::vector<std::string>{pool.file("bad.bkt") + kInvalidBracketFile});
        EXPECT_EQ(readBytes(pool.file("bad.bkt")), bytes);
    }
}

// For any name the program accepts from the user, saving then loading gives back the same
// 127 slots: names made of letters, blanks, commas, quotes, separators and characters of
// Windows-1252 outside ASCII, in every position.
TEST_F(BracketFileTest, EveryAcceptedNameReadsBackAsItself) {
    // A name joins 0 to 6 random pieces. The pieces include separators, quotes, CR, LF, a tab and
    // multi-byte sequences.
    const std::vector<std::string> pieces = {
        "a",        "Z",  " ",  ",",        "\"",       "\t",
        ".",        "/",  "'",  "\xC3\xA9", "\xC5\xA0", "\xE2\x82\xAC",
        "\xC3\xBF", "\r", "\n", "%",        "?",        "0",
    };
    // A fixed seed makes every run draw the same names.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::size_t> length(0, 6);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    // Counts the draws that isStorableTeamName refused, before they are drawn again.
    int refused = 0;
    for (int bracket = 0; bracket < 60; ++bracket) {
        BracketSlots slots;
        for (auto& slot : slots) {
            do {
                slot.clear();
                for (std::size_t n = length(random); n > 0; --n) {
                    slot += pieces[piece(random)];
                }
                // A player or pool name is accepted with isSafeName, a typed team name
                // with isStorableTeamName; the first is the stricter.
                refused += isStorableTeamName(slot) ? 0 : 1;
            } while (!isStorableTeamName(slot) || (bracket % 2 == 0 && !isSafeName(slot)));
        }
        t.state.slots = slots;
        // Length-0 draws leave slots empty, so checkOnSave is turned off to keep the completeness
        // question from coming up.
        t.state.checkOnSave = false;
        saveBkt(t.ctx, "Ann");
        t.state.slots = {};
        loadBkt(t.ctx, "Ann");
        ASSERT_EQ(t.state.slots, slots) << "bracket " << bracket;
    }
    EXPECT_GT(refused, 100);  // the generator does reach the names that are refused
    // Over all 60 rounds no message appeared, so every save and load went through without a
    // report.
    EXPECT_TRUE(t.prompter.messages().empty());
}

}  // namespace
}  // namespace pelmora
