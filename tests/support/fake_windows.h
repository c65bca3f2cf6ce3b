/*
 * A WindowManager that records what is done to windows: show and hide keep the set that isVisible
 * answers from, show, hide and repaint each add a log line naming the window by its numeric value,
 * and closeMain only sets a flag.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "flows/program/window_manager.h"

namespace pelmora::test {

// Records what the flows do with the windows.
class FakeWindows : public WindowManager {
public:
    std::set<WindowId> visible;
    std::vector<std::string> log;
    bool mainClosed = false;

    void show(WindowId id) override {
        visible.insert(id);
        // A window whose enum value is 3 is logged as "show 3".
        log.push_back("show " + std::to_string(static_cast<int>(id)));
    }
    void hide(WindowId id) override {
        visible.erase(id);
        log.push_back("hide " + std::to_string(static_cast<int>(id)));
    }
    [[nodiscard]] bool isVisible(WindowId id) const override { return visible.count(id) != 0; }
    void repaint(WindowId id) override {
        log.push_back("repaint " + std::to_string(static_cast<int>(id)));
    }
    void closeMain() override { mainClosed = true; }
};

}  // namespace pelmora::test
