/*
 * Switches the screen to the program's resolution at start and back again at the end. The size
 * from before is kept in the state's display record. A null display port does nothing, and so does
 * the keep flag in both directions. setDisplayMode is the one place that changes the mode, and
 * both other functions go through it.
 */
#include "app/display_mode.h"

#include "app/display_port.h"

namespace pelmora {

void startDisplayMode(Context& ctx) {
    if (ctx.display == nullptr || ctx.state.display.keep) {
        return;
    }
    DisplayState& saved = ctx.state.display;
    saved.savedScreenWidth = ctx.display->screenWidth();
    saved.savedScreenHeight = ctx.display->screenHeight();
    setDisplayMode(ctx, kProgramScreenWidth, kProgramScreenHeight, ctx.display->bitsPerPixel());
}

void setDisplayMode(Context& ctx, int width, int height, int bitsPerPixel) {
    DisplayPort* display = ctx.display;
    if (display == nullptr) {
        return;
    }
    // The first changeMode call passes false and its answer decides what follows: only Successful
    // leads to a second call with true and a broadcast, and RestartNeeded asks whether to restart
    // the computer.
    switch (display->changeMode(width, height, bitsPerPixel, false)) {
        case DisplayChange::RestartNeeded:
            if (ctx.prompter.message(kRebootText, Buttons::YesNo, kRebootTitle) == Answer::Yes) {
                display->restartComputer();
            }
            break;
        case DisplayChange::Successful:
            display->changeMode(width, height, bitsPerPixel, true);
            display->broadcastChange(bitsPerPixel, width, height);
            break;
        case DisplayChange::Failed:
            break;
    }
}

void restoreDisplayMode(Context& ctx) {
    const DisplayState& saved = ctx.state.display;
    // Nothing was recorded when the display could not be asked at start.
    if (ctx.display == nullptr || saved.keep || saved.savedScreenWidth <= 0 ||
        saved.savedScreenHeight <= 0) {
        return;
    }
    setDisplayMode(ctx, saved.savedScreenWidth, saved.savedScreenHeight,
                   ctx.display->bitsPerPixel());
}

}  // namespace pelmora
