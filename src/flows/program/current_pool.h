#pragma once

#include <string>

#include "flows/program/app_state.h"
#include "flows/program/prompter.h"

namespace pelmora {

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

}  // namespace pelmora
