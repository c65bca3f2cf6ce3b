#pragma once

#include <functional>
#include <map>

#include <QPointer>
#include <QWidget>

#include "flows/program/window_manager.h"

namespace pelmora {

// The program's windows as Qt widgets. Each window is made by its factory the first
// time it is shown and afterwards only hidden and shown again. Every window made
// here must implement StateView.
class QtWindowManager : public WindowManager {
public:
    QtWindowManager() = default;
    ~QtWindowManager() override;
    QtWindowManager(const QtWindowManager&) = delete;
    QtWindowManager& operator=(const QtWindowManager&) = delete;

    void registerWindow(WindowId id, std::function<QWidget*()> factory);

    void show(WindowId id) override;
    void hide(WindowId id) override;
    [[nodiscard]] bool isVisible(WindowId id) const override;
    void repaint(WindowId id) override;
    void closeMain() override;
    void refreshAll() override;
    // Hides every window: the program is ending.
    void closeAll();

    // The window, made now if it was not made yet; null when none is registered.
    QWidget* window(WindowId id);
    // The window if it has been made, else null.
    [[nodiscard]] QWidget* existing(WindowId id) const;

private:
    std::map<WindowId, std::function<QWidget*()>> m_factories;
    std::map<WindowId, QPointer<QWidget>> m_windows;
};

}  // namespace pelmora
