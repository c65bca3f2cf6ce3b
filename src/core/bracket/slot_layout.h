#pragma once

#include <array>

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

// A step with an arrow key from one slot field to the next on the chart as it is drawn.
enum class SlotStep { Up, Down, Left, Right };

// The slot field one `step` away from `slot`: up and down within its column (its round,
// on its side of the chart), left and right to the nearest field of the next column that
// way. `slot` itself at the edge of the chart.
[[nodiscard]] int neighbourSlot(int slot, SlotStep step);

}  // namespace pelmora
