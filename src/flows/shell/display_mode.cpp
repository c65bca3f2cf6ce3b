/*
 * Switches the screen to the program's size at start and back at the end, keeping the size to
 * return to in the display state and, while switched, in the settings store, so that the next
 * start can undo a run that never shut down. startDisplayMode and restoreDisplayMode share
 * ctx.state.display, and each change goes through changeDisplayMode. That function asks the
 * display for the mode first without persisting it, and only when that works asks again with
 * persist and broadcasts. Both public steps do nothing when there is no display port or the keep
 * flag is set.
 */
#include "flows/shell/display_mode.h"

#include <optional>
#include <string>

#include "flows/shell/display_port.h"
#include "flows/shell/settings_store.h"
#include "flows/shell/stored_size.h"

namespace pelmora {

namespace {

// Stores the size recorded at start, so that a run ending without restoreDisplayMode leaves it for
// the next start to find.
void keepSizeToRestore(const Context& ctx, const DisplayState& display) {
    keepStoredSize(ctx, kScreenToRestoreValue,
                   {display.savedScreenWidth, display.savedScreenHeight});
}

void forgetSizeToRestore(const Context& ctx) {
    forgetStoredSize(ctx, kScreenToRestoreValue);
}

// True only for exactly 1024 by 768, the size a stranded run leaves behind.
bool atProgramSize(DisplayPort& display) {
    return display.screenWidth() == kProgramScreenWidth &&
           display.screenHeight() == kProgramScreenHeight;
}

// setDisplayMode, telling whether the display now runs at the size asked for.
bool changeDisplayMode(Context& ctx, int width, int height, int bitsPerPixel) {
    DisplayPort* display = ctx.display;
    if (display == nullptr) {
        return false;
    }
    // The first request does not persist, so a refused or restart-bound mode is never stored as
    // the display's lasting setting. RestartNeeded gives false even when the user restarts, so
    // callers record nothing as switched.
    switch (display->changeMode(width, height, bitsPerPixel, false)) {
        case DisplayChange::RestartNeeded:
            if (ctx.prompter.message(kRebootText, Buttons::YesNo, kRebootTitle) == Answer::Yes) {
                display->restartComputer();
            }
            return false;
        case DisplayChange::Successful:
            // Repeated with persist only after the trial request succeeded, then announced to the
            // other programs.
            display->changeMode(width, height, bitsPerPixel, true);
            display->broadcastChange(bitsPerPixel, width, height);
            return true;
        case DisplayChange::Failed:
            break;
    }
    return false;
}

}  // namespace

void startDisplayMode(Context& ctx) {
    if (ctx.display == nullptr || ctx.state.display.keep) {
        return;
    }
    DisplayState& saved = ctx.state.display;
    const std::optional<std::string> leftBehind = storedSizeText(ctx, kScreenToRestoreValue);
    // A screen still at the program's size was stranded there by a run that never shut
    // down; one at any other size has been set since, and is left as it is.
    if (leftBehind && atProgramSize(*ctx.display)) {
        if (const auto size = parseStoredSize(*leftBehind)) {
            // The stranded size is restored at the present colour depth, not the one it had.
            changeDisplayMode(ctx, size->width, size->height, ctx.display->bitsPerPixel());
        }
    }
    // Recorded after any restore, so a stranded size becomes the one to return to. For example,
    // with 1280 by 1024 stored and the screen at 1024 by 768, the screen goes back to 1280 by 1024
    // and that is what gets recorded.
    saved.savedScreenWidth = ctx.display->screenWidth();
    saved.savedScreenHeight = ctx.display->screenHeight();
    if (changeDisplayMode(ctx, kProgramScreenWidth, kProgramScreenHeight,
                          ctx.display->bitsPerPixel())) {
        saved.switchedWidth = kProgramScreenWidth;
        saved.switchedHeight = kProgramScreenHeight;
        // A screen already at 1024 by 768 has nothing to return to, so nothing is stored and the
        // code falls through to drop any old value.
        if (saved.savedScreenWidth != kProgramScreenWidth ||
            saved.savedScreenHeight != kProgramScreenHeight) {
            keepSizeToRestore(ctx, saved);
            return;
        }
    }
    // Reached when the switch failed or the screen already had the program's size; a stored size
    // read at start is then stale and removed.
    if (leftBehind) {
        forgetSizeToRestore(ctx);
    }
}

void setDisplayMode(Context& ctx, int width, int height, int bitsPerPixel) {
    changeDisplayMode(ctx, width, height, bitsPerPixel);
}

void restoreDisplayMode(Context& ctx) {
    DisplayState& saved = ctx.state.display;
    // Nothing was recorded when the display could not be asked at start.
    if (ctx.display == nullptr || saved.keep || saved.savedScreenWidth <= 0 ||
        saved.savedScreenHeight <= 0) {
        return;
    }
    // On failure the switched size and the stored value stay, so the next start can still restore
    // it.
    if (changeDisplayMode(ctx, saved.savedScreenWidth, saved.savedScreenHeight,
                          ctx.display->bitsPerPixel())) {
        saved.switchedWidth = 0;
        saved.switchedHeight = 0;
        forgetSizeToRestore(ctx);
    }
}

}  // namespace pelmora
