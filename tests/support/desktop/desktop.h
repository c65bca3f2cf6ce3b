#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/desktop/child_process.h"
#include "support/desktop/wait.h"
#include "support/temp_dir.h"

namespace pelmora::desktop {

class XvfbServer;

// An X11 window by its id.
using WindowId = unsigned long;

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A desktop of a test's own: a virtual X server and the openbox window manager on it,
// with a configuration of its own (focus on new windows, Alt+F4 closes, a click focuses
// and raises). Windows are found by their exact title and driven with xdotool and
// wmctrl, as a user's mouse, keyboard and window manager would. Everything it starts
// stops when it goes away.
class Desktop {
public:
    explicit Desktop(const std::string& screen = "1280x1024x24");
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // True when the server and the window manager are up.
    [[nodiscard]] bool ready() const { return m_ready; }
    // ":<number>".
    [[nodiscard]] const std::string& display() const;

    // The environment for a program on this desktop: DISPLAY, Qt on xcb, HOME and the
    // XDG directories under `home`, PATH and the locale; nothing of the caller's session.
    [[nodiscard]] std::vector<std::string> environment(const std::string& home) const;

    // Offers a further screen mode (through XRandR), so that the program's switch to
    // 1024 x 768 can happen; true when the server took it.
    bool offerMode(int width, int height) const;
    // The screen's current size in pixels.
    [[nodiscard]] std::pair<int, int> screenSize() const;

    // Runs an X client (xdotool, wmctrl, xprop...) on this desktop.
    CommandResult run(const std::vector<std::string>& args) const;

    // The mapped windows whose title is exactly `title`.
    [[nodiscard]] std::vector<WindowId> windows(const std::string& title) const;
    // The first mapped window titled `title`, other than those in `except`, to appear
    // within `limit`, or 0.
    WindowId waitForWindow(const std::string& title, std::chrono::milliseconds limit = kWaitLimit,
                           const std::vector<WindowId>& except = {}) const;
    // True when no mapped window is titled `title` within `limit`.
    bool waitForNoWindow(const std::string& title,
                         std::chrono::milliseconds limit = kWaitLimit) const;

    // True while the window exists and is mapped (shown).
    [[nodiscard]] bool isMapped(WindowId window) const;
    // True when the window is unmapped or gone within `limit`.
    bool waitForUnmapped(WindowId window, std::chrono::milliseconds limit = kWaitLimit) const;
    [[nodiscard]] std::string title(WindowId window) const;
    [[nodiscard]] std::optional<Geometry> geometry(WindowId window) const;
    // The window that has the input focus (as the window manager says), or 0.
    [[nodiscard]] WindowId activeWindow() const;
    // A property of the window as xprop prints it ("NAME(TYPE) = ..."), or empty.
    [[nodiscard]] std::string property(WindowId window, const std::string& name) const;

    // The mapped windows of the process `pid` (as their _NET_WM_PID says).
    [[nodiscard]] std::vector<WindowId> windowsOf(int pid) const;

    // Asks the window manager to activate the window and waits up to `limit` until it is
    // active.
    bool activate(WindowId window, std::chrono::milliseconds limit = 5s) const;
    // Key presses to the focused window, in xdotool's names ("Return", "alt+F4"); every
    // key still held afterwards is released.
    void key(const std::string& keys) const;
    // The keys the X server holds down, by their names ("Alt_L", "F4").
    [[nodiscard]] std::vector<std::string> heldKeys() const;
    // Releases every key the X server holds down. A key press that closes its window
    // sends its releases to a window that is gone, so Alt and F4 stay held and the window
    // manager's Alt+F4 then closes the next window that appears.
    void releaseHeldKeys() const;
    // Activates the window, presses Return in it and waits until it is gone: the way to
    // answer a message box with its default button. False when any step failed.
    bool pressReturnIn(WindowId window) const;
    // Types text into the focused window.
    void type(const std::string& text) const;
    // Moves the pointer to x, y inside the window and clicks `button` (1 left, 3 right).
    void click(WindowId window, int x, int y, int button = 1) const;
    // Turns the wheel `notches` notches at x, y inside the window: up when positive.
    void wheel(WindowId window, int x, int y, int notches) const;
    // The window manager's close (the close box, Alt+F4): a polite request to the window.
    void close(WindowId window) const;

private:
    std::unique_ptr<test::TempDir> m_dir;
    std::unique_ptr<XvfbServer> m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
    bool m_ready = false;
};

}  // namespace pelmora::desktop
