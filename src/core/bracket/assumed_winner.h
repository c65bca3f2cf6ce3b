#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/bracket/bracket_slots.h"
#include "core/result.h"

namespace pelmora {

// Why a team cannot be assumed to win.
enum class AssumeRefusal {
    UnknownTeam,  // no first-round team of the results has that name
    NoOpenGame,   // the team is out, or has won every game there is
};

// The open game `team` plays next in `results`: the lowest open pick slot (empty) whose
// feeder slot on the team's way up holds the team as decided. The team is matched as the
// pool's initial bracket spells it (teamMatchKey: blanks around it and letter case do not
// count) against the first-round slots.
[[nodiscard]] Result<int, AssumeRefusal> nextOpenGame(const BracketSlots& results,
                                                      std::string_view team);

// Sets `team` as the winner of its next open game (nextOpenGame), spelled as the results'
// first round spells it, and gives that slot; changes nothing when refused.
Result<int, AssumeRefusal> assumeWinner(BracketSlots& results, std::string_view team);

// The teams that can still stand in pick slot `slot` of `results`: its team when decided,
// else those that can still reach it from its feeder slots, in slot order of their first
// round, each once; none for a slot that is no pick slot. A first-round slot left empty
// gives no team.
[[nodiscard]] std::vector<std::string> teamsThatCanReach(const BracketSlots& results, int slot);

}  // namespace pelmora
