#pragma once

#include <string>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/scoring/standings.h"
#include "flows/program/context.h"

namespace pelmora {

// "What if": winners the user fixes for games not played yet, so that the standings show
// that world. Nothing of it is written to the pool's results.

// One open game as the What if panel lists it: its label, the teams that can still win it
// in the world of the winners fixed for the games before it, and the winner fixed for it
// (empty while open).
struct WhatIfGame {
    int slot = 0;
    std::string label;
    std::vector<std::string> teams;
    std::string chosen;
};

// The games open in `results`, in slot order, with the winners of `whatIf` (by slot).
[[nodiscard]] std::vector<WhatIfGame> whatIfGames(const BracketSlots& results,
                                                  const std::vector<GameResult>& whatIf);

// `results` with the winners of `whatIf` set, each where it stands: where its team has won
// the game before, as the results have it or as fixed (others are left out).
[[nodiscard]] BracketSlots withWhatIf(BracketSlots results, const std::vector<GameResult>& whatIf);

// `whatIf` with `team` fixed as the winner of open game `slot` of `results`, and of each
// open game on its way there; an empty team opens the game again. Winners whose team has
// no longer won the game before are dropped (opening a game opens those its winner was
// fixed to win after it). By slot.
[[nodiscard]] std::vector<GameResult> fixWinner(const BracketSlots& results,
                                                std::vector<GameResult> whatIf, int slot,
                                                const std::string& team);

// What the window tells of one player (`standings.rows[index]`): the winning outcomes,
// what the player needs, and the team to root for in each game with two known teams, with
// the chances either way. One line each.
[[nodiscard]] std::string playerScenarioText(const Standings& standings, std::size_t index);

// The games with two known teams from the most important down, with their swing, and with
// few outcomes each outcome and who finishes first in it. One line each.
[[nodiscard]] std::string gamesText(const Standings& standings);

namespace standings {

// The What if panel's choice: `team` wins open game `slot` (empty: the game is open
// again). The standings are computed again for that world.
void chooseWinner(Context& ctx, int slot, const std::string& team);

// "Reset": no winner fixed any more; the standings are computed again.
void resetWhatIf(Context& ctx);

}  // namespace standings

}  // namespace pelmora
