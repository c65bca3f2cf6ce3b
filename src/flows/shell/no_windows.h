#pragma once

#include "flows/program/window_manager.h"

namespace pelmora {

// The windows of a run without any: nothing is shown, so nothing is visible.
class NoWindows : public WindowManager {
public:
    void show(WindowId /*id*/) override {}
    void hide(WindowId /*id*/) override {}
    [[nodiscard]] bool isVisible(WindowId /*id*/) const override { return false; }
    void repaint(WindowId /*id*/) override {}
    void closeMain() override {}
};

}  // namespace pelmora
