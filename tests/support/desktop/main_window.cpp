#include "support/desktop/main_window.h"

#include <string>

#include "core/bracket/slot_layout.h"

namespace pelmora::desktop {

namespace {

// The main window's client area is designed 675 pixels high; the menu bar is above it.
constexpr int kClientHeight = 675;

void press(const Desktop& desktop, const char* key, int times) {
    for (int i = 0; i < times; ++i) {
        desktop.key(key);
    }
}

}  // namespace

int MainWindow::menuBarHeight() const {
    const auto g = m_desktop.geometry(m_window);
    return g && g->height > kClientHeight ? g->height - kClientHeight : 20;
}

std::pair<int, int> MainWindow::clientPoint(int x, int y) const {
    return {x, y + menuBarHeight()};
}

bool MainWindow::choose(const MenuCommand& command) const {
    if (!m_desktop.activate(m_window)) {
        return false;
    }
    // "File" is the first title of the menu bar. A menu opened by a click has no item
    // highlighted; one reached with Right, or a submenu opened with Right, has its first.
    m_desktop.click(m_window, 12, menuBarHeight() / 2);
    if (command.menu == 0) {
        press(m_desktop, "Down", command.item + 1);
    } else {
        press(m_desktop, "Right", command.menu);
        press(m_desktop, "Down", command.item);
    }
    if (command.subItem >= 0) {
        m_desktop.key("Right");
        press(m_desktop, "Down", command.subItem);
    }
    m_desktop.key("Return");
    return true;
}

void MainWindow::clickSlot(int slot) const {
    const Rect r = designedSlotPixels(slot);
    const auto [x, y] = clientPoint(r.left + r.width / 2, r.top + r.height / 2);
    m_desktop.click(m_window, x, y);
}

}  // namespace pelmora::desktop
