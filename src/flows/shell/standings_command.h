#pragma once

#include <iosfwd>
#include <string>

#include "core/scoring/standings.h"
#include "flows/program/prompter.h"
#include "flows/program/shown_error.h"

namespace pelmora {

// The standings as a plain table: the outcome count and whether exact or simulated, one
// line per player from the first place down (rank, score, max possible, chance to win in
// percent, its standard error when simulated, "eliminated", name), then the champion and
// Final Four picks per team.
[[nodiscard]] std::string standingsTable(const Standings& standings);

// The standings as one JSON object: {"outcomes": N, "exact": true|false, "players": [{"name":
// ..., "score": ..., "maxPossible": ..., "winShare": ..., "chance": ..., "eliminated": ...},
// ...], "champions": {team: count, ...}, "finalFour": {team: count, ...}}, the players from
// the first place down. When simulated, "samples" and each player's "standardError" are
// added.
[[nodiscard]] std::string standingsJson(const Standings& standings);

// `text` as a JSON string, quotes included.
[[nodiscard]] std::string jsonString(const std::string& text);

// `pelmora standings POOLDIR [--json]`: loads the pool as the season report reads it,
// computes its standings and writes them to `out`, as a table or as JSON. A player file
// left out is told through `prompter`; what stops the command is given back.
Outcome<void> runStandingsCommand(Prompter& prompter, const std::string& poolDir, bool json,
                                  std::ostream& out);

}  // namespace pelmora
