/*
 * Moves picks between a pool directory and CSV tables. readPicksFile parses a table against the
 * pool's initial bracket. rowReports and existingPlayers turn the parsed rows into messages and a
 * list of clashing players, and importPicks writes one bracket file per error-free row. The
 * exports go the other way, building CSV text from the player files, the initial bracket or the
 * computed standings. An import needs the PicksTable from readPicksFile before any of the other
 * import calls, and readPicksFile, exportPicks and exportPickSheet pass a failed read of the
 * initial bracket straight back as their error.
 */
#include "flows/bracket/picks_transfer.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/cp1252.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "core/scoring/standings.h"
#include "flows/bracket/bracket_file.h"
#include "flows/program/file_input_error.h"
#include "flows/scoring/standings_flow.h"
#include "flows/scoring/standings_page.h"

namespace pelmora {

namespace {

// Joins with kSepStr and adds nothing else, so a poolDir that already ends in a separator yields a
// doubled one.
std::string poolPath(const std::string& poolDir, const std::string& name) {
    return poolDir + kSepStr + name;
}

// The same name plus kBracketExtension is what importPicks writes, so existence checks and writes
// refer to the same file.
std::string playerPath(const std::string& poolDir, const std::string& player) {
    return poolPath(poolDir, player + std::string(kBracketExtension));
}

// lstat is used, so any directory entry, even a dangling symbolic link, counts as present; any
// lstat failure, including a permission error, reads as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string lineText(int line) {
    return "Line " + std::to_string(line) + ": ";
}

// The singular is used only for exactly one: counted(1, "row", "rows") is "1 row", counted(0, ...)
// is "0 rows".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The season report's list as CSV, "Player,Score", from the highest score down and by
// name; or the failure of a score.
Outcome<std::string> seasonListCsv(const StandingsPool& pool) {
    // Points at the name inside `pool` instead of holding its own, so entries stay valid only
    // while `pool` does, which covers this function.
    struct Scored {
        const std::string* name;
        int score;
    };
    std::vector<Scored> scored;
    // Reused for every player; each pass overwrites the slots from kFirstRoundSlots to kSlotCount
    // with that player's picks, so no later-slot pick carries over from the previous player.
    BracketSlots picks;
    for (const PlayerPicks& player : pool.picks.players) {
        for (int slot = kFirstRoundSlots; slot < kSlotCount; ++slot) {
            picks[slot] = pool.picks.pick(player, slot);
        }
        const ScoreResult result = scoreBracket(picks, pool.results, pool.points);
        // One player's scoring failure ends the whole list; no partial CSV is returned.
        if (result.error) {
            return ShownError{standingsErrorMessage(result.error)};
        }
        scored.push_back({&player.name, result.total});
    }
    // Highest score first, ties by name in byte order: Ann 40, Bob 52, Al 40 gives Bob, Al, Ann.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score > b.score : *a.name < *b.name;
    });
    std::string out = "\xEF\xBB\xBF" + csvLine({kPlayerColumn, "Score"});
    for (const Scored& row : scored) {
        out += csvLine({*row.name, std::to_string(row.score)});
    }
    return out;
}

}  // namespace

Outcome<BracketSlots> readInitialBracket(const std::string& poolDir) {
    const std::string path = poolPath(poolDir, kInitialFile);
    BracketSlots initial{};
    // The count returned is compared with kFirstRoundSlots, so a file holding the first-round
    // teams is accepted even if its later slots are missing, and a shorter one is refused as a
    // short file.
    const auto read = readFields(path, initial);
    if (!read) {
        return systemFailure(
            "The pool's initial bracket cannot be read: " + path + ": " + describe(read.error()),
            path, read.error());
    }
    if (*read < kFirstRoundSlots) {
        return shortBracketFile("PicksInitialEOF", path, *read);
    }
    return initial;
}

Outcome<PicksTable> readPicksFile(const std::string& poolDir, const std::string& csvPath) {
    // The initial bracket comes first because the table is checked against it; its failure is
    // returned unchanged.
    auto initial = readInitialBracket(poolDir);
    if (!initial) {
        return initial.error();
    }
    std::string bytes;
    if (const auto error = readFileBytes(csvPath, bytes)) {
        return systemFailure(csvPath + ": " + describe(error), csvPath, error);
    }
    PicksTable table = readPicksTable(bytes, *initial);
    // A problem here stops the whole table and carries FILE:LINE as its path, unlike per-row
    // errors, which stay in table.rows for rowReports.
    if (table.problem) {
        const std::string where = csvPath + ":" + std::to_string(table.problem->line);
        return ShownError{where + ": " + table.problem->problem, where, table.problem->problem};
    }
    return table;
}

std::vector<RowReport> rowReports(const std::string& csvPath, const PicksTable& table) {
    std::vector<RowReport> reports;
    for (const PicksRow& row : table.rows) {
        const std::string where = csvPath + ":" + std::to_string(row.line);
        for (const std::string& error : row.errors) {
            reports.push_back({{lineText(row.line) + error, where, error}, Gravity::Failure});
        }
        for (const std::string& warning : row.warnings) {
            reports.push_back({{lineText(row.line) + warning, where, warning}, Gravity::Warning});
        }
    }
    return reports;
}

std::vector<std::string> existingPlayers(const std::string& poolDir, const PicksTable& table) {
    std::vector<std::string> names;
    for (const PicksRow& row : table.rows) {
        // Only ok() rows are looked at, because rows with errors are never written and so cannot
        // clash with a bracket already in the pool.
        if (row.ok() && exists(playerPath(poolDir, row.player))) {
            names.push_back(row.player);
        }
    }
    return names;
}

ImportSummary importPicks(const std::string& poolDir, const std::string& csvPath,
                          const PicksTable& table, ExistingPlayer existing, bool dryRun) {
    ImportSummary summary;
    std::vector<const PicksRow*> toWrite;
    for (const PicksRow& row : table.rows) {
        // Rows with errors are only counted and get no entry in failures; rowReports tells their
        // problems.
        if (!row.ok()) {
            ++summary.refusedRows;
            continue;
        }
        // With Replace, neither branch below is taken and the row falls through to toWrite, so its
        // file is overwritten.
        if (exists(playerPath(poolDir, row.player))) {
            if (existing == ExistingPlayer::Skip) {
                summary.skipped.push_back(row.player);
                continue;
            }
            if (existing == ExistingPlayer::Keep) {
                const std::string where = csvPath + ":" + std::to_string(row.line);
                const std::string problem =
                    row.player + std::string(kBracketExtension) +
                    " is in the pool already and is kept (--replace replaces it, "
                    "--skip-existing skips it)";
                summary.failures.push_back({lineText(row.line) + problem, where, problem});
                continue;
            }
        }
        toWrite.push_back(&row);
    }
    // A dry run lists every row that passed the checks above as written, without touching the
    // disk, so write failures cannot show up here.
    if (dryRun) {
        for (const PicksRow* row : toWrite) {
            summary.written.push_back(row->player);
        }
        return summary;
    }
    // Each bracket's bytes are put together from the lines of the initial bracket's
    // teams, made once. The files are flushed to the disk together, once, rather than one
    // by one.
    std::string firstRound;
    // teamLine is indexed by the pick's team number, so every pick must lie in 0 to
    // kFirstRoundSlots - 1 or be kNoTeam.
    std::array<std::string, kFirstRoundSlots> teamLine;
    for (int team = 0; team < kFirstRoundSlots; ++team) {
        teamLine[team] = bracketFileLine(table.initial[team]);
        firstRound += teamLine[team];
    }
    const std::string noPickLine = bracketFileLine({});
    std::vector<std::string> contents;
    contents.reserve(toWrite.size());
    std::vector<FileToWrite> files;
    files.reserve(toWrite.size());
    for (const PicksRow* row : toWrite) {
        // Each file is the first-round lines followed by one line per pick, kNoTeam giving the
        // line of an empty entry.
        std::string& bytes = contents.emplace_back(firstRound);
        for (const std::int8_t team : row->picks) {
            bytes += team == kNoTeam ? noPickLine : teamLine[team];
        }
        files.push_back({row->player + std::string(kBracketExtension), bytes});
    }
    // errors is read by index in step with toWrite, so each failure is told against that row's
    // player path, and every other row counts as written.
    const std::vector<std::error_code> errors = writeFolderFilesAtomic(poolDir, files);
    for (std::size_t i = 0; i < toWrite.size(); ++i) {
        if (errors[i]) {
            const std::string path = playerPath(poolDir, toWrite[i]->player);
            summary.failures.push_back(
                systemFailure(path + ": " + describe(errors[i]), path, errors[i]));
        } else {
            summary.written.push_back(toWrite[i]->player);
        }
    }
    return summary;
}

std::string importSummaryText(const ImportSummary& summary, bool dryRun) {
    // For 3 written, 1 skipped and 1 failure this gives "3 brackets written, 1 skipped (already in
    // the pool), 1 row not written."; the skipped count is a bare number with no noun.
    std::string text = counted(summary.written.size(), "bracket", "brackets") +
                       (dryRun ? " would be written" : " written");
    if (!summary.skipped.empty()) {
        text += ", " + std::to_string(summary.skipped.size()) + " skipped (already in the pool)";
    }
    if (!summary.failures.empty()) {
        text += ", " + counted(summary.failures.size(), "row", "rows") + " not written";
    }
    if (summary.refusedRows > 0) {
        text += ", " + counted(static_cast<std::size_t>(summary.refusedRows), "row", "rows") +
                " with errors not imported";
    }
    return text + ".";
}

Outcome<std::string> exportPicks(Prompter& prompter, const std::string& poolDir) {
    auto initial = readInitialBracket(poolDir);
    if (!initial) {
        return initial.error();
    }
    auto files = listFiles(poolDir);
    if (!files) {
        return systemFailure(poolDir + ": " + describe(files.error()), poolDir, files.error());
    }
    // Each row goes into the table straight from the bytes read.
    std::string out = picksCsvHeader();
    const OpenFolder folder(poolDir);
    std::string buffer;
    // views and storage are refilled for each player file together with buffer; only the
    // kPickGameCount views after the first-round slots go into the row.
    std::array<std::string_view, kSlotCount> views;
    std::array<std::string, kSlotCount> storage;
    for (const std::string& name : playerBracketNames(*files)) {
        const std::string fileName = name + std::string(kBracketExtension);
        const auto read = readFieldViews(folder, fileName, views, storage, buffer);
        if (!read) {
            const std::string path = playerPath(poolDir, name);
            return systemFailure(path + ": " + describe(read.error()), path, read.error());
        }
        appendPicksRow(out, utf8OrCp1252(name),
                       std::span<const std::string_view, kPickGameCount>(
                           views.data() + kFirstRoundSlots, kPickGameCount));
        // A short file still yields its row, then a warning through prompter; the export goes on
        // with the next player.
        if (*read < kSlotCount) {
            ShownError shown = shortBracketFile("PicksExportEOF", playerPath(poolDir, name), *read);
            shown.problem += "; its missing picks are left empty";
            prompter.report(shown, Gravity::Warning);
        }
    }
    return out;
}

Outcome<std::string> exportPickSheet(const std::string& poolDir) {
    auto initial = readInitialBracket(poolDir);
    if (!initial) {
        return initial.error();
    }
    return pickSheetCsv(*initial);
}

Outcome<std::string> exportStandings(Prompter& prompter, const std::string& poolDir) {
    // Pool-loading failures are passed back unchanged before any standings work.
    const auto pool = loadStandingsPool(prompter, poolDir);
    if (!pool) {
        return pool.error();
    }
    const Standings standings = computeStandings(pool->results, pool->picks, pool->points);
    // Only value_too_large falls back to the score-only list; any other standings error fails the
    // export below.
    if (standings.error == std::errc::value_too_large) {
        // Some outcome would take a total beyond what a score can hold, while the totals
        // as the results stand may all be fine: the season report's list, then.
        prompter.report({"The standings cannot be worked out for this pool: " +
                             standingsErrorMessage(standings.error) +
                             "\nThe table holds the players' scores alone.",
                         poolDir, kStandingsBeyondRange},
                        Gravity::Warning);
        return seasonListCsv(*pool);
    }
    if (standings.error) {
        return ShownError{standingsErrorMessage(standings.error)};
    }
    std::string out =
        "\xEF\xBB\xBF" + csvLine({kPlayerColumn, "Score", "Max possible", "Chance", "Eliminated"});
    // standingsOrder supplies row indices in place order, leaving standings.rows itself unsorted.
    for (const std::size_t i : standingsOrder(standings)) {
        const StandingsRow& row = standings.rows[i];
        // As the table shows it, without the standard error: "< 0.1 %" for a chance too
        // small to show and for one not proven to be none.
        out += csvLine({row.name, std::to_string(row.score), std::to_string(row.maxPossible),
                        chanceText(row, true), row.eliminated ? "yes" : "no"});
    }
    return out;
}

}  // namespace pelmora
