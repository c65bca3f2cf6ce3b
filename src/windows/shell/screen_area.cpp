/*
 * Works out the screen rectangle while the program has switched the display size and Qt may not
 * yet report the new size. A switch is a display state with a positive width and height; until the
 * primary screen's geometry has that size, the switched size is used at the reported top-left
 * corner. awaitSwitchedScreen() waits a bounded time for Qt to catch up, and the other functions
 * place windows using whichever size holds.
 */
#include "windows/shell/screen_area.h"

#include <QStyle>
#include <QWidget>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace pelmora {

namespace {

bool switched(const DisplayState& display) {
    // A zero or negative width or height means no switch, and the reported screen holds.
    return display.switchedWidth > 0 && display.switchedHeight > 0;
}

QSize switchedSize(const DisplayState& display) {
    return {display.switchedWidth, display.switchedHeight};
}

}  // namespace

bool screenCaughtUp(const DisplayState& display) {
    if (!switched(display)) {
        return true;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->geometry().size() == switchedSize(display);
}

// Polls every 5 ms in a local event loop until the screen catches up or limitMs passes; returns
// whether it caught up.
bool awaitSwitchedScreen(const DisplayState& display, int limitMs) {
    if (screenCaughtUp(display)) {
        return true;
    }
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (screenCaughtUp(display) || clock.elapsed() >= limitMs) {
            loop.quit();
        }
    });
    check.start();
    // User input and socket notifiers are left waiting, so no command runs during the wait.
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    return screenCaughtUp(display);
}

QRect screenArea(const DisplayState& display) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect reported = screen != nullptr ? screen->geometry() : QRect();
    if (screenCaughtUp(display)) {
        return reported;
    }
    return {reported.topLeft(), switchedSize(display)};
}

QRect availableScreenArea(const DisplayState& display) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The available area is known only from Qt's own screen; before it catches up the whole
    // switched rectangle is used.
    if (screen != nullptr && screenCaughtUp(display)) {
        return screen->availableGeometry();
    }
    return screenArea(display);
}

void centreOnScreen(QWidget& window, const DisplayState& display) {
    // An empty screen rectangle leaves the window where it stands.
    if (const QRect screen = availableScreenArea(display); !screen.isEmpty()) {
        window.setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen));
    }
}

QPoint screenCentre(const DisplayState& display) {
    return screenArea(display).center();
}

}  // namespace pelmora
