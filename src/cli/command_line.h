#pragma once

#include <QStringList>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// What the program's arguments ask for.
struct CommandLine {
    enum class Action {
        StartWindows,  // no command: the program with its windows
        Help,          // --help
        Version,       // --version
        RunCommand,    // a command such as "score", run without any window
        Mistake,       // arguments that cannot be run
    };
    Action action = Action::StartWindows;
    std::string command;                      // the command's name
    std::vector<std::string> arguments;       // the command's own arguments
    std::optional<std::string> season;        // --season NAME
    bool keepDisplay = false;                 // --keep-display
    bool json = false;                        // --json
    std::vector<std::string> assumedWinners;  // --assume TEAM, in order
    bool replace = false;                     // --replace
    bool skipExisting = false;                // --skip-existing
    bool dryRun = false;                      // --dry-run
    bool sheet = false;                       // --sheet
    bool standings = false;                   // --standings (--picks is the default)
    std::optional<std::string> output;        // -o FILE
    std::string mistake;                      // what is wrong with the arguments
    std::string platform;                     // -platform NAME, for the windows
    std::string display;                      // -display NAME, for the windows
};

// The program's arguments as texts, its own name first. An argument's bytes are kept
// whole: a byte that is not part of UTF-8 (a Windows-1252 folder name, say) becomes the
// character U+DC80-U+DCFF, which argumentBytes turns back into that byte.
[[nodiscard]] QStringList argumentList(int argc, char* argv[]);
[[nodiscard]] QString argumentText(std::string_view bytes);
[[nodiscard]] std::string argumentBytes(const QString& text);

// Reads the program's arguments (its own name first). The options that Qt reads for the
// windows (-platform, -style, -display...) are let through for a run with windows.
[[nodiscard]] CommandLine parseCommandLine(const QStringList& arguments);

// Carries out every action but StartWindows: the help, the version, a command, or the
// report of a mistake. Writes what it has to say to `out`, what went wrong to `err`, and
// gives the exit status: 0 for success (warnings included), 1 for anything that went
// wrong, 2 for a command line that could not be understood.
[[nodiscard]] int runCommandLine(const CommandLine& line, std::ostream& out, std::ostream& err);

// The text of --help and of --version.
[[nodiscard]] std::string helpText();
[[nodiscard]] std::string versionText();

}  // namespace pelmora
