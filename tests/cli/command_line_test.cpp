/*
 * Tests the command line inside this process. parseCommandLine turns arguments into a CommandLine
 * holding an action, a command, its arguments, a season, a keep-display flag, or a mistake text.
 * runCommandLine then runs that line against the given output and error streams and returns the
 * exit status. Each test parses first and then runs with string streams, so the text and the
 * status can be compared exactly. The tests also cover the ConsolePrompter that answers prompts on
 * standard error, and the score command on a SeasonPool fixture, checking both the printed list
 * and the written Score.htm page.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

#include "cli/console_prompter.h"
#include "core/bracket/text_file.h"
#include "flows/scoring/score_all.h"
#include "support/season_pool_fixture.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using Action = CommandLine::Action;
using test::placed;
using test::readBytes;
using test::SeasonPool;
using test::SpoiltPool;
using test::spoiltPools;
using test::writeBytes;

// parseCommandLine expects the whole argument list with the program name first, so it is added
// here.
CommandLine parse(const QStringList& args) {
    return parseCommandLine(QStringList{"pelmora"} + args);
}

TEST(CommandLineParse, ReadsEveryForm) {
    struct Case {
        QStringList args;
        Action action;
        std::string command;
        std::vector<std::string> arguments;
        std::optional<std::string> season;
        bool keepDisplay;
    };
    // Help wins even after a command, leaving the command empty. --season may come before the
    // command or use the = form. An empty season is kept as "" and stays distinct from no season.
    // After --, a word that starts with dashes is an argument.
    const Case cases[] = {
        {{}, Action::StartWindows, "", {}, std::nullopt, false},
        {{"--keep-display"}, Action::StartWindows, "", {}, std::nullopt, true},
        // Qt's own options are left to the application object of a run with windows.
        {{"-platform", "xcb", "-style=fusion", "-reverse"},
         Action::StartWindows,
         "",
         {},
         std::nullopt,
         false},
        {{"--help"}, Action::Help, "", {}, std::nullopt, false},
        {{"-h"}, Action::Help, "", {}, std::nullopt, false},
        {{"score", "pool", "--help"}, Action::Help, "", {}, std::nullopt, false},
        {{"--version"}, Action::Version, "", {}, std::nullopt, false},
        {{"-v"}, Action::Version, "", {}, std::nullopt, false},
        {{"score", "/data/Office"},
         Action::RunCommand,
         "score",
         {"/data/Office"},
         std::nullopt,
         false},
        {{"score", "Office", "--season", "Spring & Fall"},
         Action::RunCommand,
         "score",
         {"Office"},
         "Spring & Fall",
         false},
        {{"--season=2026", "score", "Office"},
         Action::RunCommand,
         "score",
         {"Office"},
         "2026",
         false},
        {{"score", "--season", "", "Office"}, Action::RunCommand, "score", {"Office"}, "", false},
        {{"score", "--", "--odd name"},
         Action::RunCommand,
         "score",
         {"--odd name"},
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine line = parse(c.args);
        // On a wrong action the mistake text is shown, to say why.
        EXPECT_EQ(line.action, c.action) << line.mistake;
        EXPECT_EQ(line.command, c.command);
        EXPECT_EQ(line.arguments, c.arguments);
        EXPECT_EQ(line.season, c.season);
        EXPECT_EQ(line.keepDisplay, c.keepDisplay);
    }
}

TEST(CommandLineParse, MistakesSayWhatIsWrong) {
    const std::pair<QStringList, std::string> cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"frob"}, "Unknown command: frob"},
        {{"score"}, "The command score takes POOLDIR."},
        {{"score", "a", "b"}, "The command score takes POOLDIR."},
        {{"score", ""}, "POOLDIR is empty."},
        {{"score", "a", "--season"}, "Missing value after '--season'."},
        {{"--season", "X"}, "The option --season goes with a command."},
        {{"score", "a", "--keep-display"},
         "The option --keep-display does not go with the command score."},
    };
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CommandLine line = parse(args);
        EXPECT_EQ(line.action, Action::Mistake);
        EXPECT_EQ(line.mistake, text);

        std::ostringstream out;
        std::ostringstream err;
        // Every mistake runs to status 2 with nothing on standard output. The text gets the
        // "pelmora: " prefix and the hint to try --help.
        EXPECT_EQ(runCommandLine(line, out, err), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "pelmora: " + text + "\nTry 'pelmora --help' for more.\n");
    }
}

TEST(CommandLineRun, HelpAndVersion) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runCommandLine(parse({"--version"}), out, err), 0);
    EXPECT_EQ(out.str(), std::string("pelmora ") + PELMORA_VERSION + "\n");

    // Only the output stream is cleared between the two runs, so the error check at the end covers
    // both runs.
    out.str("");
    EXPECT_EQ(runCommandLine(parse({"--help"}), out, err), 0);
    const std::string help = out.str();
    EXPECT_EQ(help, helpText());
    // Each fragment must appear somewhere in the help; together they cover usage, options and the
    // exit statuses.
    for (const char* part :
         {"Usage: pelmora [--keep-display]\n", "\n       pelmora score POOLDIR [--season NAME]\n",
          "\n  score POOLDIR ", "\n  -h, --help ", "\n  -v, --version ", "\n  --keep-display ",
          "\n  --season NAME ", "\nExit status:\n  0 ", "\n  1 ", "\n  2 ",
          "\n  pelmora: PATH: problem\n"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
    }
    // Walks the help one line at a time: end is the next newline after at, and the next line
    // starts just after it. Each line may be at most 80 characters.
    for (std::size_t at = 0, end = 0; at < help.size(); at = end + 1) {
        end = help.find('\n', at);
        EXPECT_LE(end - at, 80u) << help.substr(at, end - at);
    }
    EXPECT_EQ(err.str(), "");
}

TEST(ConsolePrompter, TellsOnStandardErrorAndNeverAgrees) {
    std::ostringstream err;
    ConsolePrompter prompter(err);
    // For each kind of button, the prompter picks the answer that does not agree: Ok when Ok is
    // the only choice, Cancel, and No.
    EXPECT_EQ(prompter.message("Saved.", Buttons::Ok, "T"), Answer::Ok);
    EXPECT_EQ(prompter.message("Go on?", Buttons::OkCancel, "T"), Answer::Cancel);
    EXPECT_EQ(prompter.message("You've to reboot", Buttons::YesNo, "Info"), Answer::No);
    // Input returns an empty text, not the offered default "Ann", and saving a file returns no
    // path.
    EXPECT_EQ(prompter.input("Name?", "T", "Ann", InputPlacement::Default), "");
    EXPECT_EQ(prompter.saveFile({"Save Bracket", "", "", "", "x"}), std::nullopt);
    Prompter& any = prompter;
    // A report with a path prints "path: detail", and a warning adds "warning: " after the prefix.
    any.report(ShownError("Box text", "/p/a.bkt", "ends early"));
    any.report(ShownError("Box text", "/p/b.bkt", "ends early; left out"), Gravity::Warning);
    any.report(ShownError("Only a text"));
    EXPECT_EQ(err.str(),
              "pelmora: Saved.\npelmora: Go on?\npelmora: You've to reboot\npelmora: Name?\n"
              "pelmora: Save Bracket\npelmora: /p/a.bkt: ends early\n"
              "pelmora: warning: /p/b.bkt: ends early; left out\npelmora: Only a text\n");
    // Eight lines were printed, and they are counted apart: seven in told and the one warning in
    // warned.
    EXPECT_EQ(prompter.told(), 7);
    EXPECT_EQ(prompter.warned(), 1);
}

// `pelmora score` run in this process: exit status, standard output and standard error.
struct ScoreRun {
    int status;
    std::string out;
    std::string err;
};

// Puts "score" before the given arguments, then parses and runs them like a typed command.
ScoreRun score(const QStringList& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(parse(QStringList{"score"} + args), out, err);
    return {status, out.str(), err.str()};
}

TEST(ScoreCommand, WritesThePageAndPrintsTheListTopToBottom) {
    SeasonPool season;
    const ScoreRun run = score({QString::fromStdString(season.pool())});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The same lowest-first order as the page summary reversed: the summary lists 32, 30, then 5.
    EXPECT_EQ(run.out, "   5  Zoë <Co>\n  30  bob\n  32  Ann\n");
    const std::string page = season.page();
    // The season file's name, the pool's points (32 + 48 + 40 + 28 + 22 + 13) and the
    // escaped, Windows-1252 names.
    EXPECT_EQ(page.substr(0, page.find("<b>Ann")),
              "<html><head><title>Scores for Spring &amp; Fall</title></head><body>\r\n"
              "<br>Points Available:  183<br>\r\n"
              "<br><b><u>Detail for each Bracket in Spring &amp; Fall</b></u><p>\r\n");
    EXPECT_NE(page.find("Picked <i>Caf\xE9 A&amp;M</i> to win.<p>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<b>Zo\xEB &lt;Co&gt;:</b><br>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<p><p> <h><b><u>Summary of results</b></u><p>\r\n"
                        "  32  Ann<br>\r\n  30  bob<br>\r\n   5  Zo\xEB &lt;Co&gt;<br>\r\n"
                        "</body></html>\r\n"),
              std::string::npos);
}

// The first run with the plain path gives the page that every other spelling of the path must
// reproduce.
TEST(ScoreCommand, ThePoolMayBeNamedAnyWay) {
    SeasonPool season;
    ASSERT_EQ(score({QString::fromStdString(season.pool())}).status, 0);
    const std::string expected = season.page();
    // With a final separator, through "..", and relative to the working directory.
    const std::string cwd = std::filesystem::current_path().string();
    // Changes the working directory so that the relative forms resolve; the loop uses only EXPECT,
    // so the restore below is always reached.
    std::filesystem::current_path(season.base());
    const QString forms[] = {QString::fromStdString(season.pool() + "/"),
                             QString::fromStdString(season.base() + "Office/../Office"), "Office",
                             "./Office/"};
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        // The old page is removed first, so each form must write the page anew.
        std::filesystem::remove(season.pool() + "/Score.htm");
        const ScoreRun run = score({form});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(season.page(), expected);
    }
    std::filesystem::current_path(cwd);
}

TEST(ScoreCommand, TheSeasonOptionAndDefaultPoints) {
    SeasonPool season;
    // With the season file removed both above the pool and in it, the default points apply and the
    // name comes from --season.
    std::filesystem::remove(season.base() + "settings.bkt");
    std::filesystem::remove(season.pool() + "/settings.bkt");
    const ScoreRun run = score({QString::fromStdString(season.pool()), "--season", "Fall <B>"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The defaults: 2 per first-round pick, 354 available.
    EXPECT_EQ(run.out, "  10  Zoë <Co>\n  60  bob\n  64  Ann\n");
    const std::string page = season.page();
    // The season name is escaped in the title just like player names.
    EXPECT_EQ(page.find("<html><head><title>Scores for Fall &lt;B&gt;</title>"), 0u);
    EXPECT_NE(page.find("<br>Points Available:  354<br>\r\n"), std::string::npos);
}

TEST(ScoreCommand, ErrorsNameTheFileAndGiveStatusOne) {
    // Each way names the file and what is wrong with it; a short player bracket is left
    // out with a warning and the others are scored. The command also reads the season
    // file above the pool.
    std::vector<SpoiltPool> cases = spoiltPools();
    // The expected text uses a {base} placeholder that placed() fills in with this case's folder;
    // goesOn is false, so nothing is scored.
    cases.push_back(
        {"no season file",
         [](const SeasonPool& s) { std::filesystem::remove(s.base() + "settings.bkt"); }, "",
         "pelmora: {base}settings.bkt: No such file or directory (the season file names the "
         "season; --season NAME gives it instead)",
         false});
    for (const SpoiltPool& c : cases) {
        SCOPED_TRACE(c.what);
        SeasonPool season;
        c.spoil(season);
        const ScoreRun run = score({QString::fromStdString(season.pool())});
        EXPECT_EQ(run.err, placed(c.line, season) + "\n");
        // Every case that goes on expects bob's line to be gone from the list, while the other two
        // players are still scored.
        if (c.goesOn) {
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out, "   5  Zoë <Co>\n  32  Ann\n");
            EXPECT_NE(season.page().find("<b>Ann:</b>"), std::string::npos);
        } else {
            // A failure prints nothing, writes no page and gives status 1.
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(std::filesystem::exists(season.pool() + "/Score.htm"));
        }
    }
}

}  // namespace
}  // namespace pelmora
