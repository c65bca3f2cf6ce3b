#pragma once

#include <string>
#include <vector>

#include "core/bracket/picks_table.h"
#include "flows/program/prompter.h"
#include "flows/program/shown_error.h"

namespace pelmora {

// Brackets brought into a pool from a table of picks, and the pool's picks written out
// as one.

// What becomes of a row whose player already has a bracket in the pool.
enum class ExistingPlayer {
    Keep,     // the bracket stays and the row is told as a failure
    Replace,  // the row's bracket replaces it
    Skip,     // the bracket stays, and the row is counted as skipped
};

// The table of picks in the file `csvPath`, checked against the initial bracket of the
// pool in `poolDir`. A file that cannot be read, a pool without its initial bracket, and
// a file that is no table of picks are given back as failures; the last names the file
// and its line ("FILE:LINE").
[[nodiscard]] Outcome<PicksTable> readPicksFile(const std::string& poolDir,
                                                const std::string& csvPath);

// Every error and warning of the table's rows, as the command line tells them: the path
// "FILE:LINE", the problem the row's error or warning. The windows' text is "Line N: "
// and the problem.
struct RowReport {
    ShownError error;
    Gravity gravity = Gravity::Failure;
};
[[nodiscard]] std::vector<RowReport> rowReports(const std::string& csvPath,
                                                const PicksTable& table);

// The names of the players of the table's importable rows that have a bracket in the
// pool already.
[[nodiscard]] std::vector<std::string> existingPlayers(const std::string& poolDir,
                                                       const PicksTable& table);

// What an import did, or with `dryRun` would do.
struct ImportSummary {
    std::vector<std::string> written;  // players whose bracket was written
    std::vector<std::string> skipped;  // players whose bracket was there and kept
    std::vector<ShownError> failures;  // rows kept out by an existing bracket, failed writes
    int refusedRows = 0;               // rows with errors, never written
};

// Writes one bracket file per row without errors into the pool, each at once and whole;
// rows with errors write nothing. With `dryRun` nothing is written at all.
[[nodiscard]] ImportSummary importPicks(const std::string& poolDir, const std::string& csvPath,
                                        const PicksTable& table, ExistingPlayer existing,
                                        bool dryRun);

// The summary's words: "3 brackets written, 1 skipped (already in the pool), 2 rows with
// errors not imported." (with a dry run, "would be written").
[[nodiscard]] std::string importSummaryText(const ImportSummary& summary, bool dryRun);

// The table of picks of every player of the pool (picksCsv). A player file that cannot be
// read stops the export; one that ends early is told as a warning through `prompter`, its
// missing picks left empty.
[[nodiscard]] Outcome<std::string> exportPicks(Prompter& prompter, const std::string& poolDir);

// The pick sheet of the pool (pickSheetCsv of its initial bracket).
[[nodiscard]] Outcome<std::string> exportPickSheet(const std::string& poolDir);

// What the command line says when the standings of a pool cannot be worked out and its
// export holds the scores alone.
inline constexpr const char* kStandingsBeyondRange =
    "in some way the open games can end, a score would leave the scores a bracket can have "
    "(-32768 to 32767), so no standings can be worked out; the table holds the scores alone";

// The standings of the pool as CSV: "Player,Score,Max possible,Chance,Eliminated", one row
// per player from the first place down, the chance to win in percent with one decimal.
// Where no standings can be worked out because some outcome would take a score beyond a
// score's range, the season report's list instead, "Player,Score", with a warning.
[[nodiscard]] Outcome<std::string> exportStandings(Prompter& prompter, const std::string& poolDir);

// The initial bracket of the pool in `poolDir`.
[[nodiscard]] Outcome<BracketSlots> readInitialBracket(const std::string& poolDir);

}  // namespace pelmora
