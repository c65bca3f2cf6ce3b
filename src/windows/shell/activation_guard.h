#pragma once

#include <functional>

#include <QObject>

class QWidget;
class QWindow;

namespace pelmora {

// Runs a window's work each time the window becomes the active one: when it is shown,
// and whenever the user comes back to it from another window of the program. Coming
// back from one of the program's boxes (a message box, an input box, a file dialog, a
// menu or list) is no activation: the box may be the work's own report, and running the
// work again on its return would show the box again, for ever.
//
// A window manager gives the activation back after the box has gone, sometimes after
// the focus has already moved back to the window, so the guard follows the focus of
// the whole program rather than the order of the window's own events: it remembers
// that the window handed the focus to a box, and forgets it only when another window
// of the program takes the focus or the window is hidden.
class ActivationGuard : public QObject {
public:
    ActivationGuard(QWidget& window, std::function<void()> activated);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWindow* to);
    [[nodiscard]] bool isOwnWindow(const QWindow* window) const;

    QWidget& m_window;
    std::function<void()> m_activated;
    // The window was the last of the program's windows (boxes aside) to have the focus.
    bool m_hadFocus = false;
    // The window left the focus to a box, so its next activation is a return.
    bool m_inBox = false;
};

}  // namespace pelmora
