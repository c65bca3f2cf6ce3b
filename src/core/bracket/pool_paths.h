#pragma once

#include <string>

#include "core/bracket/app_state.h"
#include "core/bracket/prompter.h"

namespace pelmora {

// The user's home directory.
[[nodiscard]] std::string homeDirectory();

// `basePath` before anything is read: home followed by "/bracketdata/".
[[nodiscard]] std::string initialBasePath();

// The base directory offered at the first run: home followed by "/BracketData/".
[[nodiscard]] std::string offeredBasePath();

// A base directory as it is stored: followed by the separator when it does not end in
// one already. An empty text (no directory: the working directory) stays empty.
[[nodiscard]] std::string withFinalSeparator(const std::string& directory);

// The current pool path: set as given, nothing checked, created or normalised.
void setCurPath(AppState& state, const std::string& currentPath);
[[nodiscard]] std::string getcurPath(const AppState& state);

// The same with their error traps: an error shows "An error occured in Sub
// setCurPath(currentPath). " or "An error occured in Function getcurPath. " followed by
// its description, and getcurPath then gives an empty text.
void setCurPath(AppState& state, const std::string& currentPath, Prompter& prompter);
[[nodiscard]] std::string getcurPath(const AppState& state, Prompter& prompter);

// A file of the current pool directory: the current pool path, the separator and `file`.
[[nodiscard]] std::string poolFile(const AppState& state, const std::string& file);

// True when `name` can name a pool or a player: not "." or "..", no separator, no
// double quote (a field of the program's files cannot hold one) and no control
// character. An empty name is left to the callers.
[[nodiscard]] bool isSafeName(const std::string& name);

// True when a team name typed by the user reads back from a bracket file as itself: no
// double quote and no control character.
[[nodiscard]] bool isStorableTeamName(const std::string& name);

}  // namespace pelmora
