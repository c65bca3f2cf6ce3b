#pragma once

#include <cstddef>
#include <string>

#include "flows/program/context.h"

namespace pelmora {

inline constexpr const char* kPoolExists =
    "  The pool you are attempting to create already exists.  Please choose another name for "
    "your pool.";
inline constexpr const char* kFillInInitial =
    "You have chosen to fill in the Initial 64 teams.  Please fill in the first 64 teams on the "
    "blank bracket and press 'Save as Initial Bracket' when finished.";
inline constexpr const char* kPoolReady =
    "Congratulations!  Your pool is ready.  Just select a player from the drop down menu on the "
    "bottom of the screen and start filling in thier picks.";
inline constexpr const char* kFillOutAll64 =
    "You must fill out all 64 teams before you can save the initial bracket!";
inline constexpr const char* kSavedAsInitial =
    "This file has been saved as your 'initial' bracket and as your 'results' bracket.  As the "
    "tounament progresses, you can make changes to the 'results' bracket in this pool to reflect "
    "the outcome of the games in the tournament.  The 'results' bracket is the bracket that this "
    "program will use to score all of the other brackets in this pool.";

// Cancel's message when it keeps the pool folder of its run: a bracket was saved into it.
[[nodiscard]] std::string poolKeptText(const std::string& directory);

// The message shown when a team typed into the first round cannot be stored.
[[nodiscard]] std::string refusedTeamText(const std::string& name);

// The longest pool name step 1 accepts, in characters.
inline constexpr std::size_t kMaxPoolNameLength = 253;

// The new pool's directory: basePath followed directly by step 1's pool name.
[[nodiscard]] std::string newPoolDirectory(const AppState& state);

// The season file: basePath followed by "settings.bkt".
[[nodiscard]] std::string seasonFilePath(const AppState& state);

// Step 1: creates the pool's directory with its settings file and moves on to step 2.
void wizardNameStepNext(Context& ctx);
// Step 1: point field `index` (in the order of PointTexts) lost the input focus.
void onWizardPointFieldLeft(Context& ctx, int index);
// Step 1: empties the pool name and ends the run.
void wizardNameStepCancel(Context& ctx);

// Step 2: downloads the initial and results brackets, or, when the teams are to be
// typed in by hand, writes the season file and brackets of "Team 0" to "Team 63"; then
// moves on to step 3.
void wizardSourceStepNext(Context& ctx);
// Step 2: removes the new pool and puts back what the wizard changed.
void wizardSourceStepCancel(Context& ctx);

// Step 3, once per program run: points its file list at the current pool directory.
void onWizardPlayersStepShown(Context& ctx);
// Step 3: "Add Player --->" creates the player's bracket file.
void addWizardPlayer(Context& ctx);
// Step 3: finishes the download path, or hands over to step 4 on the hand-typed path.
void wizardPlayersStepNext(Context& ctx);
// Step 3: removes the new pool and puts back what the wizard changed.
void wizardPlayersStepCancel(Context& ctx);

// The program ends while a run is in step 2 or 3: the run ends as Cancel there would,
// removing the pool it made (unless a bracket was saved into it) and putting back the current pool
// and the season file, so that no pool is left without its brackets and the next start reopens the
// pool the bracket on show belongs to.
void abandonWizardRun(Context& ctx);

// Step 4, once per program run: turns the advance flag off.
void onWizardInitialStepShown(Context& ctx);
// Step 4: saves the typed teams as the initial and results brackets and copies the
// initial bracket to every player.
void saveWizardInitialBracket(Context& ctx);

// Deletes every file of `directory` and then the directory itself. A failure skips the
// rest and shows the system's description with basePath and the new pool's name.
void deletePoolDir(Context& ctx, const std::string& directory);

}  // namespace pelmora
