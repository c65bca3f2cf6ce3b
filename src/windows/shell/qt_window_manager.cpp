/*
 * Makes the program's windows through factories registered per window id and keeps each made
 * window in a map of guarded pointers. A window is made on its first show or lookup and then only
 * hidden and shown; windows that implement StateView are refreshed before being shown or
 * repainted. The manager deletes the windows it made when it is destroyed.
 */
#include "windows/shell/qt_window_manager.h"

#include "windows/shell/state_view.h"

namespace pelmora {

namespace {

void refreshWindow(QWidget* w) {
    // A window that is not a StateView is left as it is.
    if (auto* view = dynamic_cast<StateView*>(w)) {
        view->refreshFromState();
    }
}

}  // namespace

QtWindowManager::~QtWindowManager() {
    // The windows have no parent: they belong to the manager. Delete them in the
    // reverse order of their ids, the main window last.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        // A window already deleted elsewhere leaves a null guarded pointer, and deleting null does
        // nothing.
        delete it->second.data();
    }
}

void QtWindowManager::registerWindow(WindowId id, std::function<QWidget*()> factory) {
    m_factories[id] = std::move(factory);
}

QWidget* QtWindowManager::existing(WindowId id) const {
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second.data();
}

QWidget* QtWindowManager::window(WindowId id) {
    if (QWidget* w = existing(id)) {
        return w;
    }
    auto factory = m_factories.find(id);
    // An id without a factory, or with an empty one, gives null and stores nothing.
    if (factory == m_factories.end() || !factory->second) {
        return nullptr;
    }
    QWidget* w = factory->second();
    // Stored, so the factory runs at most once for the id as long as the window lives.
    m_windows[id] = w;
    return w;
}

void QtWindowManager::show(WindowId id) {
    QWidget* w = window(id);
    if (w == nullptr) {
        return;
    }
    refreshWindow(w);
    w->show();
    w->raise();
    // A window marked to show without activating comes to the front without taking the focus.
    if (!w->testAttribute(Qt::WA_ShowWithoutActivating)) {
        w->activateWindow();
    }
}

void QtWindowManager::hide(WindowId id) {
    if (QWidget* w = existing(id)) {
        w->hide();
    }
}

bool QtWindowManager::isVisible(WindowId id) const {
    const QWidget* w = existing(id);
    return w != nullptr && w->isVisible();
}

void QtWindowManager::repaint(WindowId id) {
    if (QWidget* w = existing(id)) {
        refreshWindow(w);
        w->repaint();
    }
}

void QtWindowManager::closeMain() {
    if (QWidget* w = existing(WindowId::Bracket)) {
        w->close();
    }
}

// Only hides; the windows are deleted in the destructor.
void QtWindowManager::closeAll() {
    for (auto& [id, w] : m_windows) {
        if (w) {
            w->hide();
        }
    }
}

void QtWindowManager::refreshAll() {
    for (auto& [id, w] : m_windows) {
        if (w) {
            refreshWindow(w.data());
        }
    }
}

}  // namespace pelmora
