#pragma once

#include "support/desktop/desktop.h"

namespace pelmora::desktop {

// A command of the main window's menu bar, by position: the menu (0 File, 1 Actions,
// 2 Scoring), the item in it counted from 0 without separators, and for the File menu's
// Setup submenu the item in that.
struct MenuCommand {
    int menu = 0;
    int item = 0;
    int subItem = -1;
};

inline constexpr MenuCommand kNewPool{0, 0};
inline constexpr MenuCommand kNewBracket{0, 1};
inline constexpr MenuCommand kSaveBracket{0, 2};
inline constexpr MenuCommand kSaveBracketAs{0, 3};
inline constexpr MenuCommand kPrint{0, 4};
inline constexpr MenuCommand kImportBrackets{0, 5};
inline constexpr MenuCommand kExportPicks{0, 6};
inline constexpr MenuCommand kExportStandings{0, 7};
inline constexpr MenuCommand kExportPickSheet{0, 8};
inline constexpr MenuCommand kSaveAsInitial{0, 9, 0};
inline constexpr MenuCommand kLoadInitial{0, 9, 1};
inline constexpr MenuCommand kLoadResults{0, 9, 2};
inline constexpr MenuCommand kSaveAsResults{0, 9, 3};
inline constexpr MenuCommand kExit{0, 10};
inline constexpr MenuCommand kClearBracket{1, 0};
inline constexpr MenuCommand kUndo{1, 1};
inline constexpr MenuCommand kUpdateResults{2, 0};
inline constexpr MenuCommand kScoreBracket{2, 1};
inline constexpr MenuCommand kScoreSeason{2, 2};
inline constexpr MenuCommand kOptions{2, 3};
inline constexpr MenuCommand kStandings{2, 4};

// The program's main window ("Bracket") as a user reaches it: menu commands through the
// menu bar with the mouse and the arrow keys, bracket slots by their designed place.
class MainWindow {
public:
    MainWindow(const Desktop& desktop, WindowId window) : m_desktop(desktop), m_window(window) {}

    [[nodiscard]] WindowId id() const { return m_window; }
    // Activates the window, opens the menu and chooses the command.
    bool choose(const MenuCommand& command) const;
    // Clicks the centre of a bracket slot (0 to 126).
    void clickSlot(int slot) const;
    // A point of the window's client area (below the menu bar), in window coordinates.
    [[nodiscard]] std::pair<int, int> clientPoint(int x, int y) const;

private:
    [[nodiscard]] int menuBarHeight() const;

    const Desktop& m_desktop;
    WindowId m_window;
};

}  // namespace pelmora::desktop
