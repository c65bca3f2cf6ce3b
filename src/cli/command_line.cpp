/*
 * Parses the program's command line and runs the commands that need no window. parseCommandLine
 * registers the program's options, plus the options Qt's application object reads, so that those
 * are accepted. It builds a CommandLine whose action is Help, Version, Mistake or RunCommand. When
 * no command is named, the action is left at CommandLine's default, which means the windows.
 * runCommandLine dispatches on that action. One table of commands drives validation, dispatch and
 * helpText. argumentText and argumentBytes convert between raw bytes and QString. They keep
 * non-UTF-8 bytes as lone surrogates, so paths such bytes survive the round trip.
 */
#include "cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <ostream>
#include <string_view>

#include "cli/console_prompter.h"
#include "core/bracket/cp1252.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/picks_transfer.h"
#include "flows/program/app_state.h"
#include "flows/program/context.h"
#include "flows/shell/no_windows.h"
#include "flows/shell/pool_place.h"
#include "flows/shell/score_command.h"
#include "flows/shell/standings_command.h"

#ifndef PELMORA_VERSION
#error "PELMORA_VERSION must name the program's version"
#endif

namespace pelmora {

namespace {

// Used in the usage lines, the version text and the prefix of every error message.
constexpr const char* kProgramName = "pelmora";

// The exit status of a command line that could not be understood.
constexpr int kExitMistake = 2;

// The program's own options.
constexpr const char* kHelp = "help";
// Each long name here must equal the last name of its Option entry. The parser is queried by that
// name, and a command's options list is matched against it.
constexpr const char* kVersion = "version";
constexpr const char* kKeepDisplay = "keep-display";
constexpr const char* kSeason = "season";
constexpr const char* kJson = "json";
constexpr const char* kAssume = "assume";
constexpr const char* kReplace = "replace";
constexpr const char* kSkipExisting = "skip-existing";
constexpr const char* kDryRun = "dry-run";
constexpr const char* kSheet = "sheet";
constexpr const char* kPicks = "picks";
constexpr const char* kStandings = "standings";
constexpr const char* kOutput = "output";

// A command run without any window: its name, the names of its arguments as the help
// shows them, the options it takes besides --help and --version, what it does, and the
// routine that runs it.
struct LineCommand {
    std::string_view name;
    std::vector<std::string_view> arguments;
    std::vector<std::string_view> options;
    std::string_view help;
    // Called with the parsed line, standard output and standard error; it returns the process exit
    // status.
    int (*run)(const CommandLine& line, std::ostream& out, std::ostream& err);
};

// `pelmora score POOLDIR [--season NAME]`: the season report of one pool.
int runScore(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // The parser has already checked the argument count, so arguments.front() exists.
    AppState state;
    ConsolePrompter prompter(err);
    NoWindows windows;
    // No settings store, no display, no network and no printer: a command touches none.
    Context ctx(state, prompter, windows);
    const bool written = runScoreCommand(ctx, line.arguments.front(), line.season);
    if (!written) {
        return 1;
    }
    // Printed only once the report was written. The status is still 1 if the prompter counted
    // anything told.
    for (const std::string& entry : state.scoreAll.list) {
        out << entry << '\n';
    }
    out.flush();
    return prompter.told() == 0 ? 0 : 1;
}

// `pelmora standings POOLDIR [--json] [--assume TEAM]...`: who can still win the pool, and how
// likely.
int runStandings(const CommandLine& line, std::ostream& out, std::ostream& err) {
    ConsolePrompter prompter(err);
    // No settings store, no display: the pool's own files alone.
    if (const auto run = runStandingsCommand(prompter, line.arguments.front(), line.json,
                                             line.assumedWinners, out);
        !run) {
        prompter.report(run.error());
        return 1;
    }
    return prompter.told() == 0 ? 0 : 1;
}

// `pelmora import POOLDIR FILE.csv [--replace|--skip-existing] [--dry-run]`: one bracket
// per row of a table of picks.
int runImport(const CommandLine& line, std::ostream& out, std::ostream& err) {
    ConsolePrompter prompter(err);
    // The first argument is the pool folder as placeOf resolves it; the second is the CSV path,
    // used as given.
    const std::string pool = placeOf(line.arguments[0]).pool;
    const std::string& csvPath = line.arguments[1];
    const auto table = readPicksFile(pool, csvPath);
    if (!table) {
        prompter.report(table.error());
        return 1;
    }
    // Each row's problems are reported before the import begins, at the gravity the row report
    // carries.
    for (const RowReport& report : rowReports(csvPath, *table)) {
        prompter.report(report.error, report.gravity);
    }
    // The parser refuses --replace together with --skip-existing, so at most one of them is set.
    const ExistingPlayer existing = line.replace        ? ExistingPlayer::Replace
                                    : line.skipExisting ? ExistingPlayer::Skip
                                                        : ExistingPlayer::Keep;
    const ImportSummary summary = importPicks(pool, csvPath, *table, existing, line.dryRun);
    for (const ShownError& failure : summary.failures) {
        prompter.report(failure);
    }
    out << importSummaryText(summary, line.dryRun) << '\n' << std::flush;
    return prompter.told() == 0 ? 0 : 1;
}

// `pelmora export POOLDIR [--sheet|--picks|--standings] [-o FILE]`: a table of the pool.
int runExport(const CommandLine& line, std::ostream& out, std::ostream& err) {
    ConsolePrompter prompter(err);
    const std::string pool = placeOf(line.arguments[0]).pool;
    // --sheet or --standings selects its table; anything else, including --picks or no option at
    // all, gives the picks.
    const auto table = line.sheet       ? exportPickSheet(pool)
                       : line.standings ? exportStandings(prompter, pool)
                                        : exportPicks(prompter, pool);
    if (!table) {
        prompter.report(table.error());
        return 1;
    }
    if (line.output) {
        if (const auto error = writeFileAtomic(*line.output, *table)) {
            prompter.report(
                systemFailure(*line.output + ": " + describe(error), *line.output, error));
            return 1;
        }
    } else {
        out << *table << std::flush;
    }
    return prompter.told() == 0 ? 0 : 1;
}

// Built once, on first use. The order of entries is the order of the usage lines and of the
// Commands section. Each options list holds the long names that parseCommandLine allows with that
// command.
const std::vector<LineCommand>& commands() {
    static const std::vector<LineCommand> table{
        {"score",
         {"POOLDIR"},
         {kSeason},
         "Scores every player's bracket of the pool in POOLDIR against the pool's results "
         "bracket, writes the season report Score.htm into POOLDIR, as the Score Season "
         "window does, and prints the list of totals and names, lowest first. The season "
         "name comes from the season file of the folder above POOLDIR unless --season "
         "gives it; the points are those of the pool's settings file, or the defaults.",
         runScore},
        {"standings",
         {"POOLDIR"},
         {kJson, kAssume},
         "Prints the standings of the pool in POOLDIR: for every player the score, the "
         "highest score still possible and the chance to win over every way the open games "
         "can still end (exact up to 2^24 ways, else a fixed draw of 1,000,000 of them), "
         "the results the player needs, the most important game, and how many players pick "
         "each team as champion and in the Final Four. The brackets, results and points are "
         "read as the season report reads them; nothing is written. Each --assume TEAM "
         "first lets TEAM win its next open game.",
         runStandings},
        {"import",
         {"POOLDIR", "FILE.csv"},
         {kReplace, kSkipExisting, kDryRun},
         "Reads a table of picks (CSV: a \"Player\" column, then one column per game headed by "
         "its label or slot number, 64 to 126) and writes one bracket per row into the pool in "
         "POOLDIR, each team as the pool's initial bracket spells it. Every row is checked "
         "first, and each error is told as FILE:ROW; a row with errors writes nothing, the "
         "others are written. A player who has a bracket in the pool keeps it and the row is "
         "told, unless --replace replaces it or --skip-existing skips it quietly; --dry-run "
         "checks and writes nothing. The status is 1 when any row failed.",
         runImport},
        {"export",
         {"POOLDIR"},
         {kSheet, kPicks, kStandings, kOutput},
         "Writes a table of the pool in POOLDIR as CSV (UTF-8), to standard output or to the "
         "file -o names: every player's picks (--picks, the default), which import reads "
         "back as the same brackets; a pick sheet, the header and one example row "
         "(--sheet); or the standings, score, max possible, chance and eliminated "
         "(--standings; the scores alone where no standings can be worked out).",
         runExport},
    };
    return table;
}

// A linear search by exact name; null for an unknown command.
const LineCommand* findCommand(std::string_view name) {
    const auto& table = commands();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [name](const LineCommand& c) { return c.name == name; });
    return it == table.end() ? nullptr : &*it;
}

// The options of the program, of its windows and of its commands, as the help shows them.
struct Option {
    // The last name is the long one, used for lookups. In the help, a name of one letter gets one
    // dash and any other name gets two. A non-empty valueName means the option takes a value.
    QStringList names;
    QString valueName;
    std::string_view help;
};

const std::vector<Option>& programOptions() {
    static const std::vector<Option> table{
        {{"h", kHelp}, {}, "Shows this help and ends."},
        {{"v", kVersion}, {}, "Shows the program's version and ends."},
        {{kKeepDisplay},
         {},
         "Keeps the screen as it is: no switch to 1024 x 768 while the windows are open."},
        {{kSeason}, "NAME", "With a command: NAME is the season's name in the report."},
        {{kJson}, {}, "With standings: prints one JSON object instead of a table."},
        {{kAssume},
         "TEAM",
         "With standings: TEAM wins its next open game, as the pool's first round spells "
         "it (letter case and blanks around it do not count); given again, the game after "
         "that. Several are taken in order; results.bkt is not changed."},
        {{kReplace}, {}, "With import: a row replaces its player's bracket in the pool."},
        {{kSkipExisting},
         {},
         "With import: a row whose player has a bracket in the pool is skipped."},
        {{kDryRun}, {}, "With import: checks every row and writes nothing."},
        {{kSheet}, {}, "With export: a pick sheet, the header and one example row."},
        {{kPicks}, {}, "With export: every player's picks (the default)."},
        {{kStandings}, {}, "With export: the standings."},
        {{"o", kOutput}, "FILE", "With export: writes to FILE instead of standard output."},
    };
    return table;
}

// The options that Qt's application object reads for the windows, with a value and
// without one.
QStringList qtValueOptions() {
    // Registered only so the parser accepts them. Of these, only "platform" and "display" are read
    // into the CommandLine.
    return {"platform",        "platformpluginpath",
            "platformtheme",   "plugin",
            "qwindowgeometry", "qwindowicon",
            "qwindowtitle",    "display",
            "geometry",        "style",
            "stylesheet",      "session"};
}
QStringList qtFlagOptions() {
    return {"reverse", "widgetcount", "nograb", "dograb", "sync"};
}

// What each exit status means, as the help tells it.
const std::vector<std::pair<int, std::string_view>>& exitStatuses() {
    static const std::vector<std::pair<int, std::string_view>> table{
        {0,
         "All went well. A warning may have been written, such as a player bracket left out "
         "of the scores for ending early."},
        {1,
         "Something went wrong, or no window could be opened (no display). score writes "
         "Score.htm whole or not at all; standings prints nothing; import writes the rows "
         "without errors (nothing with --dry-run) and gives 1 when any row failed."},
        {kExitMistake, "The command line was wrong: an unknown command or option."},
    };
    return table;
}

// A CommandLine holding only the message; runCommandLine prints it and exits with kExitMistake.
CommandLine mistake(std::string text) {
    CommandLine line;
    line.action = CommandLine::Action::Mistake;
    line.mistake = std::move(text);
    return line;
}

std::string dashed(std::string_view option) {
    return "--" + std::string(option);
}

// `text` broken into lines of at most `width` characters, each after `indent` blanks.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    std::string out;
    std::string line;
    auto flush = [&] {
        out += std::string(indent, ' ') + line + '\n';
        line.clear();
    };
    std::size_t at = 0;
    while (at < text.size()) {
        // find returns npos when no blank is left, and min turns that into the text's end; at then
        // passes the end and the loop stops.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            flush();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        at = end + 1;
    }
    if (!line.empty()) {
        flush();
    }
    return out;
}

}  // namespace

// At each position, lengths 1 to 4 are tried, and the first one that isValidUtf8 accepts is taken.
// When none is accepted, the byte becomes 0xDC00 | byte; for example, a lone 0xE9 becomes U+DCE9.
QString argumentText(std::string_view bytes) {
    QString text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The longest well-formed sequence here, else one byte kept as U+DC80-U+DCFF.
        std::size_t length = 0;
        for (std::size_t n = 1; n <= 4 && i + n <= bytes.size(); ++n) {
            if (isValidUtf8(bytes.substr(i, n))) {
                length = n;
                break;
            }
        }
        if (length == 0) {
            text += QChar(static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(bytes[i])));
            i += 1;
        } else {
            text += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length));
            i += length;
        }
    }
    return text;
}

// The inverse of argumentText. Each unit from U+DC80 to U+DCFF that does not follow a high
// surrogate becomes its low byte again, so U+DCE9 gives 0xE9. The text before it is converted as
// UTF-8. A low surrogate after a high one is half of a real pair and is converted normally.
std::string argumentBytes(const QString& text) {
    std::string bytes;
    qsizetype from = 0;  // the start of the run of text not yet converted
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const bool pairedLow = i > 0 && text[i - 1].isHighSurrogate();
        if (unit >= 0xDC80 && unit <= 0xDCFF && !pairedLow) {
            bytes += text.mid(from, i - from).toUtf8().toStdString();
            bytes += static_cast<char>(unit & 0xFF);
            from = i + 1;
        }
    }
    bytes += text.mid(from).toUtf8().toStdString();
    return bytes;
}

// Includes argv[0], since QCommandLineParser treats the first entry as the program name.
QStringList argumentList(int argc, char* argv[]) {
    QStringList list;
    for (int i = 0; i < argc; ++i) {
        list << argumentText(argv[i]);
    }
    return list;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-platform" is one option, as Qt reads it, not eight letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Option& option : programOptions()) {
        // An option with a valueName takes a value; the others are flags.
        parser.addOption(QCommandLineOption(option.names, {}, option.valueName));
    }
    for (const QString& name : qtValueOptions()) {
        parser.addOption(QCommandLineOption(name, {}, "value"));
    }
    for (const QString& name : qtFlagOptions()) {
        parser.addOption(QCommandLineOption(name));
    }
    // Fails on an unknown option or a missing value, and the parser's message becomes the mistake.
    if (!parser.parse(arguments)) {
        return mistake(parser.errorText().toStdString());
    }

    CommandLine line;
    // --help, then --version, win before any check of options or commands, so "pelmora bogus
    // --help" still shows the help.
    if (parser.isSet(kHelp)) {
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (parser.isSet(kVersion)) {
        line.action = CommandLine::Action::Version;
        return line;
    }
    if (parser.isSet(kSeason)) {
        line.season = argumentBytes(parser.value(kSeason));
    }
    line.keepDisplay = parser.isSet(kKeepDisplay);
    // These two are converted with toStdString, not argumentBytes.
    line.platform = parser.value("platform").toStdString();
    line.display = parser.value("display").toStdString();
    line.json = parser.isSet(kJson);
    for (const QString& team : parser.values(kAssume)) {
        line.assumedWinners.push_back(argumentBytes(team));
    }
    line.replace = parser.isSet(kReplace);
    line.skipExisting = parser.isSet(kSkipExisting);
    line.dryRun = parser.isSet(kDryRun);
    line.sheet = parser.isSet(kSheet);
    line.standings = parser.isSet(kStandings);
    if (parser.isSet(kOutput)) {
        line.output = argumentBytes(parser.value(kOutput));
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        // Without a command, only --keep-display and Qt's own options may stand; every option that
        // belongs to a command is a mistake.
        if (line.season) {
            return mistake("The option --season goes with a command.");
        }
        for (const char* option : {kJson, kAssume, kReplace, kSkipExisting, kDryRun, kSheet, kPicks,
                                   kStandings, kOutput}) {
            if (parser.isSet(option)) {
                return mistake("The option " + dashed(option) + " goes with a command.");
            }
        }
        return line;  // the windows
    }

    const std::string name = positional.front().toStdString();
    const LineCommand* command = findCommand(name);
    if (command == nullptr) {
        return mistake("Unknown command: " + name);
    }
    // The count must match exactly: import needs two arguments after its name, score, standings
    // and export one.
    if (static_cast<std::size_t>(positional.size() - 1) != command->arguments.size()) {
        std::string wanted;
        for (std::string_view argument : command->arguments) {
            wanted += " " + std::string(argument);
        }
        return mistake("The command " + name + " takes" + (wanted.empty() ? " nothing" : wanted) +
                       ".");
    }
    // An option the command does not list is refused. No command lists --keep-display, so it too
    // is refused with a command; Qt's options are not in programOptions and pass.
    for (const Option& option : programOptions()) {
        const QString& longName = option.names.back();
        const std::string optionName = longName.toStdString();
        const bool taken = std::find(command->options.begin(), command->options.end(),
                                     optionName) != command->options.end();
        if (parser.isSet(longName) && !taken && longName != kHelp && longName != kVersion) {
            return mistake("The option " + dashed(optionName) + " does not go with the command " +
                           name + ".");
        }
    }

    if (line.replace && line.skipExisting) {
        return mistake("The options --replace and --skip-existing do not go together.");
    }
    // --picks has no field of its own, but is counted here so that it cannot be combined with the
    // other two.
    if (int(line.sheet) + int(line.standings) + int(parser.isSet(kPicks)) > 1) {
        return mistake("Only one of --sheet, --picks and --standings goes with export.");
    }
    if (line.output && line.output->empty()) {
        return mistake("FILE is empty.");
    }

    line.action = CommandLine::Action::RunCommand;
    line.command = name;
    for (qsizetype i = 1; i < positional.size(); ++i) {
        // An empty argument is named by its help name; for example, an empty first argument gives
        // "POOLDIR is empty."
        if (positional[i].isEmpty()) {
            return mistake(std::string(command->arguments[i - 1]) + " is empty.");
        }
        line.arguments.push_back(argumentBytes(positional[i]));
    }
    return line;
}

// PELMORA_VERSION is a build-time string; the #error above stops the build without it.
std::string versionText() {
    return std::string(kProgramName) + " " + PELMORA_VERSION + "\n";
}

// A head shorter than kIndent shares a line with the first line of its wrapped body. substr drops
// as many of the indent's blanks as the head is long, so for example the 15-character "  score
// POOLDIR" is followed by 9 blanks and the text starts at column 24. Longer heads stand on their
// own line.
std::string helpText() {
    constexpr std::size_t kIndent = 24;
    constexpr std::size_t kWidth = 56;
    std::string text = "Usage: " + std::string(kProgramName) + " [--keep-display]\n";
    for (const LineCommand& command : commands()) {
        text += "       " + std::string(kProgramName) + " " + std::string(command.name);
        for (std::string_view argument : command.arguments) {
            text += " " + std::string(argument);
        }
        for (std::string_view option : command.options) {
            for (const Option& o : programOptions()) {
                if (o.names.back().toStdString() == option) {
                    text += " [" + dashed(option) +
                            (o.valueName.isEmpty() ? "" : " " + o.valueName.toStdString()) + "]";
                }
            }
        }
        text += "\n";
    }
    text += "       " + std::string(kProgramName) + " --help | --version\n\n";
    // Wrapped to the full 80 columns with no indent.
    text += wrapped(
        "Runs a bracket pool on a 64-team single-elimination tournament. Without a command "
        "it opens its windows; a command runs without any window or display and never "
        "reads or changes the program's stored settings.",
        0, kIndent + kWidth);
    text += "\nCommands:\n";
    for (const LineCommand& command : commands()) {
        std::string head = "  " + std::string(command.name);
        for (std::string_view argument : command.arguments) {
            head += " " + std::string(argument);
        }
        const std::string body = wrapped(command.help, kIndent, kWidth);
        text += head.size() < kIndent ? head + body.substr(head.size()) : head + "\n" + body;
    }
    text += "\nOptions:\n";
    for (const Option& option : programOptions()) {
        std::string head = " ";
        for (const QString& name : option.names) {
            // The first name is preceded by a blank, each later one by ", ". For example, {"h",
            // "help"} gives "  -h, --help".
            head += (head.size() > 1 ? ", " : " ") + std::string(name.size() == 1 ? "-" : "--") +
                    name.toStdString();
        }
        if (!option.valueName.isEmpty()) {
            head += " " + option.valueName.toStdString();
        }
        const std::string body = wrapped(option.help, kIndent, kWidth);
        text += head.size() < kIndent ? head + body.substr(head.size()) : head + "\n" + body;
    }
    text += "\nExit status:\n";
    for (const auto& [status, meaning] : exitStatuses()) {
        const std::string head = "  " + std::to_string(status);
        // Status heads are always shorter than kIndent, so each meaning starts on the same line.
        text += head + wrapped(meaning, kIndent, kWidth).substr(head.size());
    }
    text +=
        "\nProblems are written to standard error, one line each:\n"
        "  pelmora: PATH: problem\n"
        "  pelmora: warning: PATH: problem\n";
    return text;
}

// Returns the exit status: 0 for help and version, kExitMistake for a mistake, and the command's
// own status for a command.
int runCommandLine(const CommandLine& line, std::ostream& out, std::ostream& err) {
    switch (line.action) {
        case CommandLine::Action::Help:
            out << helpText() << std::flush;
            return 0;
        case CommandLine::Action::Version:
            out << versionText() << std::flush;
            return 0;
        case CommandLine::Action::RunCommand:
            // Looked up again by name; the "Unknown command" path is reached only by a CommandLine
            // built elsewhere than parseCommandLine.
            if (const LineCommand* command = findCommand(line.command)) {
                return command->run(line, out, err);
            }
            err << kProgramName << ": Unknown command: " << line.command << '\n' << std::flush;
            return 1;
        case CommandLine::Action::Mistake:
            err << kProgramName << ": " << line.mistake << '\n'
                << "Try '" << kProgramName << " --help' for more.\n"
                << std::flush;
            return kExitMistake;
        // StartWindows falls through to the message below: this function never opens windows.
        case CommandLine::Action::StartWindows:
            break;
    }
    err << kProgramName << ": the windows cannot be opened from here.\n" << std::flush;
    return 1;
}

}  // namespace pelmora
