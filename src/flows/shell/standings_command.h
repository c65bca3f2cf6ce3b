#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/scoring/standings.h"
#include "flows/program/prompter.h"
#include "flows/program/shown_error.h"

namespace pelmora {

// The standings as a plain table: the outcome count and whether exact or simulated, the
// most important game, one line per player from the first place down (rank, score, max
// possible, chance to win in percent, its standard error when simulated, "eliminated",
// name) and, when exact, under each player not eliminated what the player needs, then the
// champion and Final Four picks per team.
[[nodiscard]] std::string standingsTable(const Standings& standings);

// The standings as one JSON object: {"outcomes": N, "exact": true|false, "players": [{"name":
// ..., "score": ..., "maxPossible": ..., "winShare": ..., "chance": ..., "eliminated": ...,
// "winningOutcomes": N, "needs": [{"game": SLOT, "team": NAME}, ...], "rooting": [{"game":
// SLOT, "teams": [A, B], "chanceIf": [pA, pB]}, ...]}, ...], "champions": {team: count,
// ...}, "finalFour": {team: count, ...}, "mostImportantGame": {"game": SLOT, "teams": [A,
// B], "swing": X} or null}, the players from the first place down. When simulated,
// "samples" and each player's "standardError" are added; with up to kScenarioLimit
// outcomes (exact), "scenarios": [{"winners": {"SLOT": TEAM, ...}, "first": [NAME, ...]},
// ...].
[[nodiscard]] std::string standingsJson(const Standings& standings);

// `text` as a JSON string, quotes included.
[[nodiscard]] std::string jsonString(const std::string& text);

// `pelmora standings POOLDIR [--json] [--assume TEAM]...`: loads the pool as the season
// report reads it, lets each of `assumedWinners` in turn win its next open game (nothing
// is written), computes the standings and writes them to `out`, as a table or as JSON. A
// player file left out is told through `prompter`; what stops the command is given back,
// also a team that has no open game to win ("TEAM: problem").
Outcome<void> runStandingsCommand(Prompter& prompter, const std::string& poolDir, bool json,
                                  const std::vector<std::string>& assumedWinners,
                                  std::ostream& out);

// Lets each of `teams` in turn win its next open game in `results`; the first that has
// none stops it, as the error to show.
Outcome<std::vector<GameResult>> assumeWinners(BracketSlots& results,
                                               const std::vector<std::string>& teams);

}  // namespace pelmora
