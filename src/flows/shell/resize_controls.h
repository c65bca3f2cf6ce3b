#pragma once

#include <optional>
#include <vector>

#include "core/bracket/slot_layout.h"

namespace pelmora {

// The main window's client size at its last rescale (`lastScaleWidth`,
// `lastScaleHeight`), in pixels.
struct ScaleMemory {
    float lastScaleWidth = 0;
    float lastScaleHeight = 0;
};

// How much the client area changed since the last rescale, in whole percent.
struct ScalePercent {
    int width = 100;
    int height = 100;
    friend constexpr bool operator==(const ScalePercent&, const ScalePercent&) = default;
};

// `rescaleControls`'s arithmetic for a client area now `clientWidth` x `clientHeight`.
// Gives the percentages to apply to the controls (new size / remembered size x 100,
// rounded to the nearest whole number, halves to the even neighbour) and remembers
// the new size. Gives nothing, and remembers nothing, when the window is minimized,
// when the remembered size is not positive, or when the client area is 0 wide or
// high: the last non-zero size is kept, so the layout follows the window again when
// it grows back.
[[nodiscard]] std::optional<ScalePercent> formResize(ScaleMemory& memory, int clientWidth,
                                                     int clientHeight, bool minimized);

// `resizeControls`: moves and stretches every control by the percentages: left and
// width by `widthPercent`, top by `heightPercent`; heights stay. Each result is rounded
// to the nearest pixel, halves to the even neighbour. A percentage of 0 or less leaves
// every control alone.
void resizeControls(std::vector<Rect>& controls, int widthPercent, int heightPercent);

}  // namespace pelmora
