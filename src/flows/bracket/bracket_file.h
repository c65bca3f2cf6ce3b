#pragma once

#include <string>

#include "flows/program/context.h"

namespace pelmora {

inline constexpr const char* kInvalidBracketFile =
    "  is an invalid bracket file or is corrupt.  Please choose another file.";
inline constexpr const char* kContinueLoadingTitle = "Continue Loading?";
inline constexpr const char* kContinueLoadingText =
    "The changes you have made to the current bracket have not been saved.  Would you like to "
    "contine loading loading the bracket anyway?";
inline constexpr const char* kNotFilledOut =
    "The bracket is not filled out completely.  Save it anyway?";

// True for the reserved bracket names "initial" and "results" (exact, case-sensitive).
[[nodiscard]] bool isReservedName(const std::string& name);

// The path of bracket `name` in the current pool directory.
[[nodiscard]] std::string bracketPath(const AppState& state, const std::string& name);

// The 127 slots as the bracket file holds them: one line each, CR LF, Windows-1252.
[[nodiscard]] std::string bracketFileBytes(const BracketSlots& slots);

// One line of a bracket file, holding `name`, with its line end: bracketFileBytes is the
// lines of the slots one after the other.
[[nodiscard]] std::string bracketFileLine(const std::string& name);

// Saves the bracket on show as `name` in the current pool directory.
void saveBkt(Context& ctx, const std::string& name);

// Loads bracket `name` of the current pool directory into the slots.
void loadBkt(Context& ctx, const std::string& name);

// Loads the bracket file at `path`, asking first when the bracket on show has unsaved
// changes.
void loadBktpath(Context& ctx, const std::string& path);

// Brings the recovery file of this run up to date with the bracket on show: its picks
// while they are unsaved, no file once they are saved or dropped. Rewrites the file only
// when what it would hold has changed.
void keepPicksForRecovery(Context& ctx);

}  // namespace pelmora
