// The program itself, started as a user starts it from a terminal that has no display.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/command_line.h"
#include "support/run_program.h"
#include "support/season_pool_fixture.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::ProgramResult;
using test::TempDir;

// A missing path gives false too, so this also proves the folder still exists.
bool isEmptyDirectory(const std::string& path) {
    return std::filesystem::is_directory(path) && std::filesystem::is_empty(path);
}

// A home and a configuration folder that start empty.
class HeadlessRun : public ::testing::Test {
protected:
    // Both folders exist before each run, so an empty folder afterwards shows the program wrote
    // nothing into it.
    void SetUp() override {
        std::filesystem::create_directories(home());
        std::filesystem::create_directories(config());
    }
    [[nodiscard]] std::string home() const { return dir.file("home"); }
    [[nodiscard]] std::string config() const { return dir.file("config"); }

    ProgramResult run(const std::vector<std::string>& args) {
        // Starts the built program as a separate process, with an environment built from the
        // fixture's home and configuration folders.
        return test::runProgram(PELMORA_EXE, args, test::headlessEnvironment(home(), config()));
    }

    // The home and configuration folders are subfolders of this temporary folder.
    TempDir dir;
};

TEST_F(HeadlessRun, VersionAndHelpNeedNoDisplay) {
    const ProgramResult version = run({"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("pelmora ") + PELMORA_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    const ProgramResult help = run({"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out, helpText());
    EXPECT_EQ(help.err, "");

    // Neither --version nor --help may create files in either folder.
    EXPECT_TRUE(isEmptyDirectory(home()));
    EXPECT_TRUE(isEmptyDirectory(config()));
}

TEST_F(HeadlessRun, ScoreWritesThePageWithoutTouchingTheSettings) {
    test::SeasonPool season;
    const ProgramResult result = run({"score", season.pool()});
    EXPECT_EQ(result.status, 0) << result.err;
    // The list is printed lowest score first: 5, 30, then 32.
    EXPECT_EQ(result.out, "   5  Zoë <Co>\n  30  bob\n  32  Ann\n");
    EXPECT_EQ(result.err, "");
    EXPECT_NE(season.page().find("<title>Scores for Spring &amp; Fall</title>"), std::string::npos);
    // Neither the settings store nor anything else was made.
    EXPECT_TRUE(isEmptyDirectory(config()));
    EXPECT_TRUE(isEmptyDirectory(home()));
}

TEST_F(HeadlessRun, StandingsNeedNoDisplayAndWriteNothing) {
    test::SeasonPool season;
    // The first round played, 31 games open: beyond 2^24 outcomes, so they are drawn.
    const ProgramResult result = run({"standings", season.pool(), "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // A position of 0 means the JSON begins with this text; 2147483648 is 2^31, one outcome for
    // each way the 31 open games can end. The rest of the output is not checked.
    EXPECT_EQ(result.out.find("{\"outcomes\": 2147483648, \"exact\": false, \"samples\": "
                              "1000000, \"players\": [{\"name\": \"Ann\", \"score\": 32, "),
              0u)
        << result.out;
    // Unlike score, standings leaves no Score.htm in the pool.
    EXPECT_FALSE(std::filesystem::exists(season.pool() + "/Score.htm"));
    EXPECT_TRUE(isEmptyDirectory(config()));
    EXPECT_TRUE(isEmptyDirectory(home()));
}

TEST_F(HeadlessRun, ErrorsGoToStandardErrorWithTheirStatus) {
    const std::string missing = dir.file("no pool");
    // Each case gives the arguments, the expected exit status and the exact text on standard
    // error; standard output must stay empty in every case. Command-line mistakes give 2, while a
    // missing pool or a display that cannot be opened gives 1.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"score", missing}, 1, "pelmora: " + missing + ": No such file or directory\n"},
        {{"standings", missing}, 1, "pelmora: " + missing + ": No such file or directory\n"},
        {{"score"},
         2,
         "pelmora: The command score takes POOLDIR.\nTry 'pelmora --help' for more.\n"},
        {{"--frob"}, 2, "pelmora: Unknown option 'frob'.\nTry 'pelmora --help' for more.\n"},
        // The windows without a display: one line, not Qt's abort.
        {{},
         1,
         "pelmora: no display to open the windows on: DISPLAY is not set (the commands need "
         "none: see pelmora --help)\n"},
        {{"-display", ":97"},
         1,
         "pelmora: cannot open the display \":97\" (the commands need none: see pelmora "
         "--help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const ProgramResult result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
    // Even the failed runs leave the settings folder empty.
    EXPECT_TRUE(isEmptyDirectory(config()));
}

}  // namespace
}  // namespace pelmora
