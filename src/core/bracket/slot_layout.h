#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/bracket/bracket_slots.h"

namespace pelmora {

// A rectangle in pixels (or in twips where a name says so).
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr int kTwipsPerPixel = 15;

// The designed place and size of every slot field on the main window, in twips.
[[nodiscard]] Rect designedSlotTwips(int slot);

// The same in pixels (twips / 15, rounded to the nearest).
[[nodiscard]] Rect designedSlotPixels(int slot);

// The round a slot's team has reached, as a reader of the chart names it: "Round of 64"
// for the first round's teams (0-63), "Round of 32" for the winners of its games (64-95),
// then "Round of 16", "Quarterfinals", "Semifinals", "Final" and "Champion" (126).
[[nodiscard]] std::string_view roundNameOfSlot(int slot);

// What a screen reader says of a slot field: its round, its place and its team, "Round of
// 32, slot 70: Northfield State", or "empty" for no team.
[[nodiscard]] std::string spokenSlotName(int slot, std::string_view team);

// A step with an arrow key from one slot field to the next on the chart as it is drawn.
enum class SlotStep { Up, Down, Left, Right };

// The slot field one `step` away from `slot`: up and down within its column (its round,
// on its side of the chart), left and right to the nearest field of the next column that
// way. `slot` itself at the edge of the chart.
[[nodiscard]] int neighbourSlot(int slot, SlotStep step);

}  // namespace pelmora
