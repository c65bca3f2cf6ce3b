/*
 * Holds the arithmetic for rescaling the main window's controls. formResize turns a new client
 * size into percentages against ScaleMemory and updates that memory. resizeControls applies the
 * percentages through scaled, which rounds halves to the even neighbour in integer arithmetic.
 */
#include "flows/shell/resize_controls.h"

#include <cmath>

namespace pelmora {

namespace {

// value x percent / 100, to the nearest whole number, halves to the even neighbour.
int scaled(int value, int percent) {
    // Using a long long keeps value times percent from overflowing int.
    const long long product = static_cast<long long>(value) * percent;
    long long quotient = product / 100;
    long long remainder = product % 100;
    // C++ division truncates toward zero, so a negative product is floored instead: -150 gives
    // quotient -1 and remainder -50, which becomes -2 and 50.
    if (remainder < 0) {
        remainder += 100;
        --quotient;
    }
    // Halves go to the even neighbour: 30 at 105 percent is 3150, giving 31 with remainder 50, and
    // 31 is odd, so the result is 32. In the earlier example -2 is even and stays.
    if (remainder > 50 || (remainder == 50 && quotient % 2 != 0)) {
        ++quotient;
    }
    return static_cast<int>(quotient);
}

int percentOf(int now, float remembered) {
    // now x 100 / remembered keeps an exact half exact.
    return static_cast<int>(std::nearbyint(static_cast<double>(now) * 100.0 / remembered));
}

}  // namespace

std::optional<ScalePercent> formResize(ScaleMemory& memory, int clientWidth, int clientHeight,
                                       bool minimized) {
    if (minimized || memory.lastScaleWidth <= 0 || memory.lastScaleHeight <= 0) {
        return std::nullopt;
    }
    if (clientWidth <= 0 || clientHeight <= 0) {
        return std::nullopt;
    }
    ScalePercent percent{percentOf(clientWidth, memory.lastScaleWidth),
                         percentOf(clientHeight, memory.lastScaleHeight)};
    // The memory is updated only when percentages are returned, so a rejected call keeps the last
    // usable size.
    memory.lastScaleWidth = static_cast<float>(clientWidth);
    memory.lastScaleHeight = static_cast<float>(clientHeight);
    return percent;
}

void resizeControls(std::vector<Rect>& controls, int widthPercent, int heightPercent) {
    if (widthPercent <= 0 || heightPercent <= 0) {
        return;
    }
    for (Rect& r : controls) {
        r.left = scaled(r.left, widthPercent);
        r.top = scaled(r.top, heightPercent);
        // Heights are left unscaled; only left and width follow widthPercent, and top follows
        // heightPercent.
        r.width = scaled(r.width, widthPercent);
    }
}

}  // namespace pelmora
