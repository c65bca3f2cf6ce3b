#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pelmora {

// The bracket: 127 team names. Slots 0-63 are the first round, 64-126 the picks,
// 126 the champion.
inline constexpr int kSlotCount = 127;
inline constexpr int kFirstRoundSlots = 64;
inline constexpr int kChampionSlot = 126;

using BracketSlots = std::array<std::string, kSlotCount>;

// A bracket's names as views into text held elsewhere, for reading many brackets
// without copying each name.
using BracketViews = std::array<std::string_view, kSlotCount>;

// The slot into which the winner of `slot` moves. Slots 2k and 2k+1 share parent
// 64 + k; parentSlot(126) is 127, which is no slot.
[[nodiscard]] constexpr int parentSlot(int slot) {
    return kFirstRoundSlots + slot / 2;
}

}  // namespace pelmora
