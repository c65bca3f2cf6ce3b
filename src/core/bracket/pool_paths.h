#pragma once

#include <string>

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

// True when `name` can name a pool or a player: not "." or "..", no separator, no
// double quote (a field of the program's files cannot hold one) and no control
// character. An empty name is left to the callers.
[[nodiscard]] bool isSafeName(const std::string& name);

// True when a team name typed by the user reads back from a bracket file as itself: no
// double quote and no control character.
[[nodiscard]] bool isStorableTeamName(const std::string& name);

}  // namespace pelmora
