#pragma once

namespace pelmora {

enum class WindowId {
    Bracket,
    Options,
    ScoreAll,
    Print,
    Welcome,
    Wizard1,
    Wizard2,
    Wizard3,
    Wizard4,
    Standings,
};

// How the flows show, hide and repaint the program's windows. Every window is
// created on first use and afterwards only hidden and shown again.
class WindowManager {
public:
    virtual ~WindowManager() = default;
    virtual void show(WindowId id) = 0;
    virtual void hide(WindowId id) = 0;
    [[nodiscard]] virtual bool isVisible(WindowId id) const = 0;
    // Bring the window's display up to date with the state at once (used before
    // a blocking call, so the user sees the current step).
    virtual void repaint(WindowId id) = 0;
    // Close the main window as its close box does.
    virtual void closeMain() = 0;
    // Bring every created window's display up to date with the state.
    virtual void refreshAll() {}
};

}  // namespace pelmora
