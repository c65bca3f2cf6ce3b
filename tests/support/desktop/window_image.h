#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelmora::desktop {

// What a window shows on the screen, as a user sees it: its pixels, row by row.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB

    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The content of `window` (an X11 window id) on the X server `displayName`, without the
// window manager's frame; nothing when it cannot be read.
[[nodiscard]] std::optional<WindowImage> captureWindow(const std::string& displayName,
                                                       unsigned long window);

// The bands of rows within x, y, width x height that hold dark pixels (text), counted from
// the top: each run of such rows counts once.
[[nodiscard]] int darkBands(const WindowImage& image, int x, int y, int width, int height);

}  // namespace pelmora::desktop
