#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace pelmora::desktop {

// A screen size in pixels.
using ScreenSize = std::pair<int, int>;

// Where a top-level window stands, in pixels of the screen: its own area (without the
// window manager's frame) and the frame's extents on each side.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int frameLeft = 0;
    int frameRight = 0;
    int frameTop = 0;
    int frameBottom = 0;
};

// An X client of its own that offers a 1024 by 768 mode on the server's output for as
// long as it stays connected (a virtual server offers only the size it started at), and
// that watches the screen: its size now, every size it has taken since the client
// last asked, and where a window stands.
class ExtraMode {
public:
    explicit ExtraMode(const std::string& displayName);
    ~ExtraMode();
    ExtraMode(const ExtraMode&) = delete;
    ExtraMode& operator=(const ExtraMode&) = delete;

    [[nodiscard]] bool added() const { return m_added; }

    // The size of the screen's root window as this client sees it.
    [[nodiscard]] ScreenSize rootSize() const;
    // Each size the root window has been given since the last call (or since the client
    // connected), in order.
    [[nodiscard]] std::vector<ScreenSize> sizesSeen();
    // The place of the window with this id on the screen, or nothing.
    [[nodiscard]] std::optional<WindowPlace> place(unsigned long window) const;

private:
    struct _XDisplay* m_display;
    bool m_added = false;
};

}  // namespace pelmora::desktop
