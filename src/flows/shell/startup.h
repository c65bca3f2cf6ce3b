#pragma once

#include <string>
#include <vector>

#include "core/bracket/picks_recovery.h"
#include "flows/program/context.h"

namespace pelmora {

inline constexpr const char* kSetupTitle = "Pelmora Setup";
inline constexpr const char* kSetupPrompt =
    "Please enter the directory for Pelmora to use to store data about your pool.  It is highly "
    "recommended that the following directory is used.  To create this directory click OK.";
inline constexpr const char* kCreatedDirectory = "Created Directory: ";
inline constexpr const char* kCreatedDefaultSeason = "Created Default Season: Season1";
inline constexpr const char* kSeasonFileError = "Could not open the season file ";
inline constexpr const char* kLastPoolError = "Could not open the last pool directory ";

// The lines of the files the first run writes.
[[nodiscard]] std::vector<std::string> firstRunSeasonLines();
[[nodiscard]] std::vector<std::string> firstRunInitialLines();
[[nodiscard]] std::vector<std::string> firstRunResultsLines();

// The start of the program, before the main window shows: records the screen's size and
// switches the display to 1024 by 768.
void enterProgram(Context& ctx);

// Loading the main window: reads the settings (setting up the data directory on the very
// first run), shows the window, then opens the welcome window after the first run or
// reopens the last pool and bracket. When the program is asked to end at the first
// run's prompt, the set-up stops there and leaves the store to ask again at the next
// start; when it is asked to end during the set-up, the load stops after it.
void loadMainWindow(Context& ctx);

// Once the main window is up: offers the picks that an earlier run left unsaved when it
// was killed or lost power (its recovery files), one question each. Restore opens that
// pool and bracket and puts the picks back, unsaved; Discard drops them. A file whose
// pool or bracket is gone, or that is damaged, is reported once and set aside.
void offerRecoveredPicks(Context& ctx);

// The question that offers left-over picks, and the report of a file set aside.
[[nodiscard]] std::string recoveredPicksText(const UnsavedPicks& picks);
[[nodiscard]] std::string setAsideText(const std::string& path, const std::string& problem,
                                       const std::string& newPath);

// Closing the main window: ends a New Pool Wizard run left in step 2 or 3 as its Cancel
// would, stores the pool path, the bracket name and the pool name for the next start,
// and switches the display back. Picks still unsaved (the program was
// asked to end by a signal) stay in the recovery file; otherwise it goes.
void unloadMainWindow(Context& ctx);

}  // namespace pelmora
