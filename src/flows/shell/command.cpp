/*
 * Maps each main-window Command to the flow that carries it out, and runCommand calls that flow.
 * Menus, the two buttons and the pool and player boxes all reach their handlers through this
 * table.
 */
#include "flows/shell/command.h"

#include "flows/bracket/picks_commands.h"
#include "flows/pool/download_flow.h"
#include "flows/scoring/score_bracket.h"
#include "flows/scoring/standings_report.h"
#include "flows/shell/commands.h"
#include "flows/shell/help.h"
#include "flows/shell/quick_switch.h"

namespace pelmora {

namespace {

using Flow = void (*)(Context&);

// Returns a plain function pointer, since every flow here, standings::open included, has the
// signature void(Context&). With no default case, a Command missing from the switch reaches the
// nullptr below, as a value outside the enum does.
Flow flowOf(Command command) {
    switch (command) {
        case Command::StartNewPool:
            return startNewPool;
        case Command::NewBracket:
            return newBracket;
        case Command::SaveBracket:
            return saveBracket;
        case Command::SaveBracketAs:
            return saveBracketAs;
        case Command::OpenPrintDialog:
            return openPrintDialog;
        case Command::ImportBrackets:
            return importBrackets;
        case Command::ExportPicks:
            return exportPicksFile;
        case Command::ExportStandings:
            return exportStandingsFile;
        case Command::ExportPickSheet:
            return exportPickSheetFiles;
        case Command::SaveAsInitialBracket:
            return saveAsInitialBracket;
        case Command::LoadInitialBracket:
            return loadInitialBracket;
        case Command::LoadResultsBracket:
            return loadResultsBracket;
        case Command::SaveAsResultsBracket:
            return saveAsResultsBracket;
        case Command::Exit:
            return exitProgram;
        case Command::ClearBracket:
            return clearBracket;
        case Command::Undo:
            return undoPick;
        case Command::Redo:
            return redoPick;
        case Command::UpdateResultsBracket:
            return updateResultsBracket;
        case Command::ScoreBracket:
            // Score Bracket runs scoreBracketOnShow, the same scoring Undo and Redo run when the
            // advance option is set.
            return scoreBracketOnShow;
        case Command::OpenSeasonReport:
            return openSeasonReport;
        case Command::OpenOptions:
            return openOptions;
        case Command::OpenStandings:
            // Shows the standings window and asks for a new computation.
            return standings::open;
        case Command::ShowHelp:
            return showHelp;
        case Command::ShowKeyboardShortcuts:
            return showKeyboardShortcuts;
        case Command::ShowAbout:
            return showAbout;
        case Command::SaveBracketButton:
            return saveBracketButton;
        case Command::NewBracketButton:
            return newBracketButton;
        // These six are reports from the two boxes, not menu items; each has its own handler.
        case Command::PoolBoxFocused:
            return onPoolBoxFocused;
        case Command::PoolChosen:
            return onPoolChosen;
        case Command::PoolBoxLeft:
            return onPoolBoxLeft;
        case Command::PlayerBoxFocused:
            return onPlayerBoxFocused;
        case Command::PlayerChosen:
            return onPlayerChosen;
        case Command::PlayerBoxLeft:
            return onPlayerBoxLeft;
    }
    return nullptr;  // not a Command: does nothing
}

}  // namespace

void runCommand(Context& ctx, Command command) {
    // A null flow is skipped, so a value that names no command does nothing and shows no error.
    if (const Flow flow = flowOf(command)) {
        flow(ctx);
    }
}

}  // namespace pelmora
