#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

#include "flows/program/app_state.h"

namespace pelmora {

// The screen the program's windows are placed on, in global pixels. Once the program has
// switched the display, it is the switched screen: the window system tells Qt of the new
// size a little later, and until then the size is taken from the mode that was set.
// Empty when there is no screen at all.
[[nodiscard]] QRect screenArea(const DisplayState& display);

// The part of that screen left free by panels and docks, for centring a window; the
// whole switched screen while Qt still reports the size from before the switch.
[[nodiscard]] QRect availableScreenArea(const DisplayState& display);

// Moves `window`, at its present size, to the centre of that free area; leaves it where it
// is when there is no screen.
void centreOnScreen(QWidget& window, const DisplayState& display);

// The centre of that screen, as QRect::center() gives it.
[[nodiscard]] QPoint screenCentre(const DisplayState& display);

// Lets Qt take in the window system's news until it reports the switched screen, for at
// most `limitMs` milliseconds. Input and the notifiers of sockets and pipes wait meanwhile.
// True when Qt has caught up.
bool awaitSwitchedScreen(const DisplayState& display, int limitMs);

// True once Qt reports the screen at the size the display was switched to, or at once
// when the display is not switched.
[[nodiscard]] bool screenCaughtUp(const DisplayState& display);

}  // namespace pelmora
