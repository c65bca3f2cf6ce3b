/*
 * Importing players' brackets from a CSV table and exporting the pool's picks, standings and a
 * blank pick sheet. An import reads and checks the table, shows every row with its status, and
 * asks whether existing brackets are replaced or kept before writing. It then relists the players
 * and reloads the bracket on show if its file was rewritten. Exports ask for a file name, build
 * the table, and write it through writeFileAtomic. The pick sheet also writes a PDF beside the
 * CSV, drawn to a temporary file and copied into place.
 */
#include "flows/bracket/picks_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "flows/bracket/picks_transfer.h"
#include "flows/print/draw_bracket.h"
#include "flows/print/printer_port.h"
#include "flows/program/current_pool.h"

namespace pelmora {

namespace {

constexpr const char* kExportPicksTitle = "Export Picks";
constexpr const char* kExportStandingsTitle = "Export Standings";
constexpr const char* kExportPickSheetTitle = "Export Pick Sheet";
constexpr const char* kPickSheetName = "Pick Sheet";
constexpr const char* kPickSheetNameLine = "Name: ______________________";
// What a pick slot of the printed pick sheet holds: blanks as wide as a long team name, so
// that its box leaves room to write the pick in.
constexpr std::size_t kWriteInBlanks = 34;
// The printed page's settings with a lighter grey behind the names, light enough to write
// a pick on.
constexpr BracketDrawSettings kPickSheetSettings{kPageSettings.namePoints,
                                                 {236, 236, 236},
                                                 kPageSettings.bracketNamePoints,
                                                 kPageSettings.scorePoints};

// How many names of existing players the question names before "and N more".
constexpr std::size_t kNamesShown = 5;

// At most five names, then the rest counted: seven names give "a, b, c, d, e and 2 more".
std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        text += (i == 0 ? "" : ", ") + names[i];
    }
    if (names.size() > kNamesShown) {
        text += " and " + std::to_string(names.size() - kNamesShown) + " more";
    }
    return text;
}

RowPreview previewOf(const PicksTable& table, const std::string& csvPath,
                     const std::vector<std::string>& existing) {
    RowPreview preview;
    preview.title = kImportBracketsTitle;
    preview.accept = "Import";
    std::size_t okRows = 0;
    for (const PicksRow& row : table.rows) {
        // Errors follow each other on their own lines; a row with errors has no OK.
        std::string status = row.ok() ? "OK" : "";
        for (const std::string& error : row.errors) {
            status += (status.empty() ? "" : "\n") + error;
        }
        // One line each: what the row is told goes under its OK.
        if (row.ok()) {
            // Only rows that can be imported note a bracket of the same name already in the pool,
            // and their warnings.
            if (std::find(existing.begin(), existing.end(), row.player) != existing.end()) {
                status += "\na bracket of this name is in the pool already";
            }
            for (const std::string& warning : row.warnings) {
                status += "\n" + warning;
            }
            ++okRows;
        }
        preview.rows.push_back({"Line " + std::to_string(row.line) + ": " +
                                    (row.player.empty() ? std::string("(no name)") : row.player),
                                status, row.ok()});
    }
    // For example, three rows of which two are fine give "2 of 3 rows can be imported; the 1 row
    // with errors will not be."
    const std::size_t errorRows = table.rows.size() - okRows;
    preview.text =
        csvPath + "\n" + std::to_string(okRows) + " of " + std::to_string(table.rows.size()) +
        (table.rows.size() == 1 ? " row" : " rows") + " can be imported" +
        (errorRows == 0 ? std::string(".")
                        : "; the " + std::to_string(errorRows) +
                              (errorRows == 1 ? " row" : " rows") + " with errors will not be.");
    // The preview can only be accepted when at least one row would be written.
    preview.canAccept = okRows > 0;
    return preview;
}

// The player box lists the pool as it now is.
void relistPlayers(Context& ctx) {
    AppState& state = ctx.state;
    // With no pool in the quick pool box there is no player list to refresh; a failed listing
    // leaves the list as it was.
    if (state.quickPool.text.empty()) {
        return;
    }
    if (auto files = listFiles(state.fileListPath)) {
        state.quickPlayer.items = bracketNames(*files);
    }
}

// A save dialog for a table of the current pool; nothing when cancelled.
std::optional<std::string> chooseCsv(Context& ctx, const char* title, const std::string& name) {
    // The dialog opens in the current pool with `name`.csv offered.
    return ctx.prompter.saveFile({title, kCsvFilter, ".csv", getcurPath(ctx.state), name + ".csv"});
}

bool writeTable(Context& ctx, const std::string& path, const Outcome<std::string>& table) {
    // A table that could not be built and a file that could not be written are both reported, and
    // both give false.
    if (!table) {
        ctx.prompter.report(table.error());
        return false;
    }
    if (const auto error = writeFileAtomic(path, *table)) {
        ctx.prompter.report(systemFailure(path + ": " + describe(error), path, error));
        return false;
    }
    return true;
}

// Draws the pick sheet onto a PDF at a temporary beside `path`, then puts it in place
// whole. Gives what went wrong, or nothing.
std::string writePickSheetPdf(Context& ctx, const BracketSlots& initial, const std::string& path) {
    if (ctx.printer == nullptr) {
        return "no PDF can be made here";
    }
    // The temporary is a hidden name beside the target, carrying the process id, so that
    // concurrent runs do not share one.
    const std::size_t slash = path.rfind(kSep);
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string temporary =
        dir + "." + base + std::string(kTempMarker) + std::to_string(::getpid()) + "-pdf";
    AppState sheet;
    // The sheet holds the initial bracket's first-round teams and blanks in every later slot.
    std::copy_n(initial.begin(), kFirstRoundSlots, sheet.slots.begin());
    std::fill(sheet.slots.begin() + kFirstRoundSlots, sheet.slots.end(),
              std::string(kWriteInBlanks, ' '));
    sheet.setBracketName(kPickSheetName);
    // Where the score of a bracket stands, the player writes the name.
    sheet.scoreText = kPickSheetNameLine;
    {
        // The surface lives only in this block and is released before the temporary is read back.
        std::unique_ptr<PrintSurface> page =
            ctx.printer->beginPdfFile(Orientation::Landscape, kPickSheetName, temporary);
        if (!page) {
            // When no PDF could be begun, what the printer says of its destination is given as the
            // problem.
            return ctx.printer->lastDestination();
        }
        page->setFontName("Arial");
        page->setFontSize(kPickSheetSettings.namePoints);
        page->setBold(true);
        drawBracket(*page, kPickSheetSettings, sheet);
        page->endDoc();
    }
    std::string bytes;
    std::error_code error = readFileBytes(temporary, bytes);
    if (!error) {
        error = writeFileAtomic(path, bytes);
    }
    // The temporary is removed whether or not the copy worked.
    std::remove(temporary.c_str());
    return error ? describe(error) : std::string();
}

}  // namespace

std::string pickSheetPdfPath(const std::string& csvPath) {
    constexpr std::string_view kCsv = ".csv";
    // The ending is compared without regard to case: "Sheet.CSV" gives "Sheet.pdf" and "Sheet"
    // gives "Sheet.pdf"; a path that is only ".csv" is not longer than the ending and gives
    // ".csv.pdf".
    std::string ending =
        csvPath.size() > kCsv.size() ? csvPath.substr(csvPath.size() - kCsv.size()) : "";
    for (char& c : ending) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (ending == kCsv) {
        return csvPath.substr(0, csvPath.size() - kCsv.size()) + ".pdf";
    }
    return csvPath + ".pdf";
}

void importBrackets(Context& ctx) {
    const std::string pool = getcurPath(ctx.state);
    const auto chosen = ctx.prompter.openFile({kImportBracketsTitle, kCsvFilter, pool});
    if (!chosen) {
        return;
    }
    const auto table = readPicksFile(pool, *chosen);
    if (!table) {
        ctx.prompter.report(table.error());
        return;
    }
    const std::vector<std::string> there = existingPlayers(pool, *table);
    // Declining the preview ends the import before anything is written.
    if (!ctx.prompter.previewRows(previewOf(*table, *chosen, there))) {
        return;
    }
    // With no existing players nothing is asked, and Replace stands; closing the question or
    // choosing Cancel ends the import.
    ExistingPlayer existing = ExistingPlayer::Replace;
    if (!there.empty()) {
        const std::string question =
            std::to_string(there.size()) + (there.size() == 1 ? " player has" : " players have") +
            " a bracket in the pool already: " + joinedNames(there) +
            ".\nReplace All puts the imported brackets in their place; Skip Existing keeps the "
            "brackets of the pool.";
        switch (ctx.prompter.message(question, Buttons::ReplaceSkipCancel, kImportBracketsTitle)) {
            case Answer::Replace:
                break;
            case Answer::Skip:
                existing = ExistingPlayer::Skip;
                break;
            default:
                return;
        }
    }
    const ImportSummary summary = importPicks(pool, *chosen, *table, existing, false);
    // The player list is refreshed before the summary is shown, so new players appear at once.
    relistPlayers(ctx);
    std::string text = importSummaryText(summary, false);
    if (!summary.written.empty()) {
        text += "\nWritten: " + joinedNames(summary.written) + ".";
    }
    if (!summary.skipped.empty()) {
        text += "\nSkipped: " + joinedNames(summary.skipped) + ".";
    }
    for (const ShownError& failure : summary.failures) {
        text += "\n" + failure.text;
    }
    // The bracket on show, when the import wrote its file: shown afresh, or, with unsaved
    // picks, kept on show as they are.
    AppState& state = ctx.state;
    // The bracket on show counts only when it belongs to the imported pool, is not reserved, and
    // its name is among those written.
    const bool showsWritten = state.bracketPoolPath == pool && !isReservedName(state.bracketName) &&
                              std::find(summary.written.begin(), summary.written.end(),
                                        state.bracketName) != summary.written.end();
    // Unsaved picks are left on show and not overwritten by the imported file; saved ones are
    // reloaded from it.
    if (showsWritten && state.unsavedChanges) {
        text += "\nThe picks on show of " + state.bracketName +
                " are not saved: they stay on show, and Save Bkt would put them in the place "
                "of the imported bracket.";
    } else if (showsWritten) {
        loadBkt(ctx, state.bracketName);
    }
    ctx.prompter.message(text, Buttons::Ok, kImportBracketsTitle);
}

void exportPicksFile(Context& ctx) {
    const std::string pool = getcurPath(ctx.state);
    if (const auto path = chooseCsv(ctx, kExportPicksTitle, "picks")) {
        (void)writeTable(ctx, *path, exportPicks(ctx.prompter, pool));
    }
}

void exportStandingsFile(Context& ctx) {
    const std::string pool = getcurPath(ctx.state);
    if (const auto path = chooseCsv(ctx, kExportStandingsTitle, "standings")) {
        (void)writeTable(ctx, *path, exportStandings(ctx.prompter, pool));
    }
}

void exportPickSheetFiles(Context& ctx) {
    const std::string pool = getcurPath(ctx.state);
    const auto path = chooseCsv(ctx, kExportPickSheetTitle, "pick sheet");
    if (!path) {
        return;
    }
    const auto initial = readInitialBracket(pool);
    if (!initial) {
        ctx.prompter.report(initial.error());
        return;
    }
    // The CSV is written first; without it no PDF is tried.
    if (!writeTable(ctx, *path, pickSheetCsv(*initial))) {
        return;
    }
    const std::string pdf = pickSheetPdfPath(*path);
    // A failed PDF is reported on its own, and the CSV already written stays in place.
    if (const std::string problem = writePickSheetPdf(ctx, *initial, pdf); !problem.empty()) {
        ctx.prompter.report({"The pick sheet was saved as " + *path + ", but its PDF " + pdf +
                                 " could not be made: " + problem,
                             pdf, problem});
        return;
    }
    ctx.prompter.message("The pick sheet was saved as " + *path + " and " + pdf + ".", Buttons::Ok,
                         kExportPickSheetTitle);
}

}  // namespace pelmora
