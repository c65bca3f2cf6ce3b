#pragma once

#include <vector>

#include "core/bracket/bracket_slots.h"

namespace pelmora {

// The click rule on a bracket: when slot `s` is filled, its team moves into the parent
// slot, and a team it displaces there is replaced by it in every later slot the
// displaced team had reached. Gives false (and changes nothing) when slot `s` is empty.
// Slot 126 has no parent: a click on it changes no name but still counts as filled.
bool advanceTeam(BracketSlots& slots, int s);

// The slots a press on `from` followed by a move onto `to` clicks, in order; empty
// when `to` is not one of the six slots above `from` on its path.
[[nodiscard]] std::vector<int> dragClicks(int from, int to);

}  // namespace pelmora
