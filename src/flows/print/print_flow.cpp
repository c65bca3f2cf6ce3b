/*
 * Runs the print dialog. Activation lists the current pool's bracket files and draws a preview.
 * The bracket on show, or a batch of selected brackets, is printed on the page, and a score
 * summary of every player's file against the results bracket can be printed too. ctx.state.print
 * carries the file list, the names shown, the selection flags and the status between these calls.
 * With no printer, nothing is printed. After each document that is begun, outputNote takes the
 * printer's last destination.
 */
#include "flows/print/print_flow.h"

#include <memory>
#include <optional>
#include <system_error>

#include "core/bracket/bracket_reader.h"
#include "core/bracket/directory_listing.h"
#include "core/bracket/pool_files.h"
#include "core/bracket/pool_paths.h"
#include "core/bracket/text.h"
#include "core/bracket/text_file.h"
#include "core/scoring/score_rule.h"
#include "flows/bracket/bracket_file.h"
#include "flows/print/draw_bracket.h"
#include "flows/print/printer_port.h"
#include "flows/program/current_pool.h"
#include "flows/program/file_input_error.h"
#include "flows/shell/commands.h"

namespace pelmora {

namespace {

constexpr const char* kSummaryError = "An error occured in Sub Score_Click(), module ScoreAll. ";
constexpr const char* kNoChampion = "Did not pick a team to win.";
constexpr const char* kAsterisks = "******************************";

// The repaint lets the batch loop's status show while it runs.
void setStatus(Context& ctx, const std::string& text) {
    ctx.state.print.status = text;
    ctx.windows.repaint(WindowId::Print);
}

void reportSummaryError(Context& ctx, const std::error_code& error, const std::string& path) {
    ctx.prompter.message(kSummaryError + describe(error) + "  " + path);
}

}  // namespace

void onPrintDialogActivated(Context& ctx, PrintSurface& preview) {
    PrintState& print = ctx.state.print;
    print.status.clear();

    // When the listing fails, the files of the previous activation stay, and the list is rebuilt
    // from them.
    if (auto files = listFiles(getcurPath(ctx.state))) {
        print.files = std::move(*files);
    }

    print.list = bracketNames(print.files);
    // selected runs parallel to list, all unticked. currentEntry -1 means no entry of this
    // activation has been printed yet.
    print.selected.assign(print.list.size(), false);
    print.currentEntry = -1;

    // drawBracket needs the team-name font to be set on the surface first.
    preview.setFontName("Arial");
    preview.setFontSize(kPreviewSettings.namePoints);
    preview.setBold(true);
    drawBracket(preview, kPreviewSettings, ctx.state);
}

void printBracketOnShow(Context& ctx) {
    if (ctx.printer == nullptr) {
        return;
    }
    std::unique_ptr<PrintSurface> page =
        ctx.printer->beginDocument(Orientation::Landscape, ctx.state.bracketName);
    // When no page could be begun, nothing is drawn, but outputNote is still updated.
    if (page) {
        page->setFontName("Arial");
        page->setFontSize(kPageSettings.namePoints);
        page->setBold(true);
        drawBracket(*page, kPageSettings, ctx.state);
        page->endDoc();
    }
    ctx.state.print.outputNote = ctx.printer->lastDestination();
}

void printSelectedBrackets(Context& ctx) {
    PrintState& print = ctx.state.print;
    std::vector<int> positions;
    // Both sizes bound the loop, so a selection longer or shorter than the list never indexes past
    // either.
    for (std::size_t i = 0; i < print.list.size() && i < print.selected.size(); ++i) {
        if (print.selected[i]) {
            positions.push_back(static_cast<int>(i));
        }
    }
    // The batch loads each bracket into the main window: once, before it starts.
    if (!positions.empty() && !settleUnsavedPicks(ctx)) {
        return;
    }

    // The summary comes before the brackets, uses every player file of the last activation rather
    // than the selection, and is printed even when nothing is ticked.
    if (print.includeScore) {
        printSummary(ctx);
    }

    // Each entry replaces the main window's bracket. After the loop, the last printed bracket
    // stays on show.
    for (const int position : positions) {
        const std::string name = print.list[position];
        print.currentEntry = position;
        loadBkt(ctx, name);
        setStatus(ctx, "Loading " + name);
        printBracketOnShow(ctx);
        setStatus(ctx, "Printing " + name);
    }
    setStatus(ctx, "Done.");
}

void printAllBrackets(Context& ctx) {
    PrintState& print = ctx.state.print;
    // Ticks every entry and overwrites any earlier selection.
    print.selected.assign(print.list.size(), true);
    printSelectedBrackets(ctx);
}

namespace {

// What the summary scores with: the points, the most a bracket can score with them and
// the results bracket. Reports what is wrong and gives nothing then; a results file that
// ends early is reported and what it holds is used.
struct SummaryInputs {
    PointValues points{};
    // The most points a bracket can score with these values; the heading prints it.
    int available = 0;
    BracketSlots results;
};

std::optional<SummaryInputs> readSummaryInputs(Context& ctx) {
    AppState& state = ctx.state;
    SummaryInputs in;
    // A failure is reported with the current pool path, not the points' source.
    const auto points = scoringPoints(state.options.points);
    if (!points) {
        reportSummaryError(ctx, points.error(), getcurPath(state));
        return std::nullopt;
    }
    in.points = points->values;
    in.available = points->available;
    const auto read = readFields(poolFile(state, kResultsFile), in.results);
    if (!read) {
        reportSummaryError(ctx, read.error(), getcurPath(state));
        return std::nullopt;
    }
    if (*read < kSlotCount) {
        fileInputError(ctx.prompter, "ReadResults" + signedForm(*read));
    }
    return in;
}

void printSummaryHeading(PrintSurface& doc, const std::string& season, int available) {
    doc.setFontSize(12);
    doc.setFontName("Arial");
    doc.printLine("Scores for " + season);
    doc.printLine("Points Available: " + signedForm(available));
    doc.printLine("");
    doc.printLine("Detail for each Bracket in " + season);
    doc.printLine("");
    doc.printLine("");
}

// One player's lines of the summary. False when the player's file could not be read or
// scored: that is reported and the summary ends there.
bool printPlayerSummary(Context& ctx, PrintSurface& doc, const SummaryInputs& in,
                        const std::string& file) {
    doc.setBold(true);
    doc.setUnderline(true);
    doc.printLine(bracketNameOf(file) + ": ");
    doc.setBold(false);
    doc.setUnderline(false);

    const std::string path = poolFile(ctx.state, file);
    BracketSlots picks;
    const auto read = readFields(path, picks);
    if (!read) {
        reportSummaryError(ctx, read.error(), path);
        return false;
    }
    if (*read < kSlotCount) {
        fileInputError(ctx.prompter, "PrintReadCurrent" + signedForm(*read));
    }
    // A scoring error is reported with the player's path and ends the summary, as an unreadable
    // file does.
    const ScoreResult score = scoreBracket(picks, in.results, in.points);
    if (score.error) {
        reportSummaryError(ctx, score.error, path);
        return false;
    }
    doc.printLine("Number correct:" + signedForm(score.correct));
    doc.printLine("Total Points:" + signedForm(score.total));
    // A player with no champion gets the note, a row of asterisks and a blank line instead of the
    // winner line.
    if (!picks[kChampionSlot].empty()) {
        doc.printLine("Picked " + picks[kChampionSlot] + " to win.");
    } else {
        doc.printLine(kNoChampion);
        doc.printLine(kAsterisks);
        doc.printLine("");
    }
    return true;
}

}  // namespace

void printSummary(Context& ctx) {
    AppState& state = ctx.state;
    const std::optional<SummaryInputs> in = readSummaryInputs(ctx);
    // The inputs are read before the printer is checked, so their errors are reported even when
    // there is no printer.
    if (!in || ctx.printer == nullptr) {
        return;
    }
    std::unique_ptr<PrintSurface> doc =
        ctx.printer->beginDocument(Orientation::Portrait, "Score Summary");
    if (!doc) {
        state.print.outputNote = ctx.printer->lastDestination();
        return;
    }
    printSummaryHeading(*doc, state.seasonLabel, in->available);
    // The list of the last activation: the file names may change while it is walked.
    const std::vector<std::string> files = state.print.files;
    // Only a summary that covers every player gets the two closing blank lines. A failure stops
    // the walk, but the document is still ended and sent.
    bool whole = true;
    for (const auto& file : files) {
        if (isPlayerBracketFile(file) && !printPlayerSummary(ctx, *doc, *in, file)) {
            whole = false;
            break;
        }
    }
    if (whole) {
        doc->printLine("");
        doc->printLine("");
    }
    doc->endDoc();
    state.print.outputNote = ctx.printer->lastDestination();
}

void closePrintDialog(Context& ctx) {
    ctx.windows.hide(WindowId::Print);
}

}  // namespace pelmora
