#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The files a pool folder holds besides its players' brackets, each named exactly so
// (letter case counts). The season file of the base folder is a "settings.bkt" too.
inline constexpr char kSettingsFile[] = "settings.bkt";
inline constexpr char kInitialFile[] = "initial.bkt";
inline constexpr char kResultsFile[] = "results.bkt";
// The brackets of the first run and of the results, by their names.
inline constexpr char kInitialBracket[] = "initial";
inline constexpr char kResultsBracket[] = "results";
// The season report.
inline constexpr char kSeasonReportPage[] = "Score.htm";
// The page of the standings, written beside the season report for organisers who
// publish it.
inline constexpr char kStandingsPage[] = "Standings.htm";

// What every bracket file's name ends in, letter case included.
inline constexpr std::string_view kBracketExtension = ".bkt";
// What the name of a file of picks kept for recovery ends in.
inline constexpr std::string_view kRecoveryExtension = ".recovery";
// What the temporaries of the file writer hold in their names: "." + target +
// kTempMarker + the writer's process id + "-" + six random characters.
inline constexpr std::string_view kTempMarker = ".pelmora-tmp-";

// True for a file of a pool folder that holds a player's bracket: its name ends in
// ".bkt" and is none of "settings.bkt", "initial.bkt" and "results.bkt" (all exact,
// case-sensitive). A temporary of the file writer and a recovery file never count,
// whatever the rest of their names.
[[nodiscard]] bool isPlayerBracketFile(std::string_view name);

// True for a file that holds a bracket a user opens or prints by its name: a player's
// bracket, "initial.bkt" or "results.bkt".
[[nodiscard]] bool isBracketFile(std::string_view name);

// The bracket name of a bracket file: its name without ".bkt".
[[nodiscard]] std::string bracketNameOf(std::string_view fileName);

// The bracket names of the players' files among `files`, in the same order.
[[nodiscard]] std::vector<std::string> playerBracketNames(const std::vector<std::string>& files);

// The bracket names of the bracket files among `files` (players, "initial" and
// "results"), in the same order.
[[nodiscard]] std::vector<std::string> bracketNames(const std::vector<std::string>& files);

}  // namespace pelmora
