#pragma once

#include <cstdint>

namespace pelmora {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// Background of a slot field before any bracket is loaded (the desktop's
// active-border grey).
inline constexpr Rgb kActiveBorder{180, 180, 180};
inline constexpr Rgb kLightGrey{192, 192, 192};
inline constexpr Rgb kCorrectGreen{0, 192, 0};
inline constexpr Rgb kWrongRed{250, 73, 69};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kLinePen{49, 79, 128};
inline constexpr Rgb kOrange{255, 128, 0};

}  // namespace pelmora
