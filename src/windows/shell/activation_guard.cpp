#include "windows/shell/activation_guard.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace pelmora {

namespace {

// A dialog that blocks the program's windows, a menu, a drop-down list or a tip: none of
// them is a window the user comes back from.
bool isBox(const QWindow* window) {
    const Qt::WindowType type = window->type();
    return window->isModal() || type == Qt::Popup || type == Qt::ToolTip;
}

}  // namespace

ActivationGuard::ActivationGuard(QWidget& window, std::function<void()> activated)
    : QObject(&window), m_window(window), m_activated(std::move(activated)) {
    window.installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ActivationGuard::focusMoved);
}

bool ActivationGuard::isOwnWindow(const QWindow* window) const {
    return window != nullptr && window == m_window.windowHandle();
}

void ActivationGuard::focusMoved(QWindow* to) {
    if (to == nullptr) {
        // Another program, or the moment between two windows.
        return;
    }
    if (isOwnWindow(to)) {
        m_hadFocus = true;
    } else if (isBox(to)) {
        if (m_hadFocus) {
            m_inBox = true;
        }
    } else {
        m_hadFocus = false;
        m_inBox = false;
    }
}

bool ActivationGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window) {
        return false;
    }
    switch (event->type()) {
        case QEvent::WindowDeactivate: {
            // The activation goes to a box that blocks the window (it may not have the
            // focus yet).
            const QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal != &m_window) {
                m_inBox = true;
            }
            break;
        }
        case QEvent::WindowActivate:
            if (m_inBox) {
                m_inBox = false;
            } else if (m_activated) {
                m_activated();
            }
            break;
        case QEvent::Hide:
            // Shown again, the window is activated afresh.
            m_hadFocus = false;
            m_inBox = false;
            break;
        default:
            break;
    }
    return false;
}

}  // namespace pelmora
