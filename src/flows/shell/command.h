#pragma once

#include "flows/program/context.h"

namespace pelmora {

// Every command of the main window: its menu items, its two buttons and what its pool
// and player boxes report.
enum class Command {
    // File menu
    StartNewPool,
    NewBracket,
    SaveBracket,
    SaveBracketAs,
    OpenPrintDialog,
    ImportBrackets,
    ExportPicks,
    ExportStandings,
    ExportPickSheet,
    SaveAsInitialBracket,
    LoadInitialBracket,
    LoadResultsBracket,
    SaveAsResultsBracket,
    Exit,
    // Actions menu
    ClearBracket,
    Undo,
    Redo,
    // Scoring menu
    UpdateResultsBracket,
    ScoreBracket,
    OpenSeasonReport,
    OpenOptions,
    OpenStandings,
    // Help menu
    ShowHelp,
    ShowKeyboardShortcuts,
    ShowAbout,
    // The command strip
    SaveBracketButton,
    NewBracketButton,
    PoolBoxFocused,
    PoolChosen,
    PoolBoxLeft,
    PlayerBoxFocused,
    PlayerChosen,
    PlayerBoxLeft,
};

// Does what `command` stands for. The flows report their own errors; the caller brings
// the windows up to date afterwards.
void runCommand(Context& ctx, Command command);

}  // namespace pelmora
