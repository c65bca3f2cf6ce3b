#pragma once

#include "flows/program/context.h"
#include "flows/shell/settings_store.h"

namespace pelmora {

inline constexpr const char* kRebootTitle = "Info";
inline constexpr const char* kRebootText = "You've to reboot";

// The size the program runs at.
inline constexpr int kProgramScreenWidth = 1024;
inline constexpr int kProgramScreenHeight = 768;

// Records the screen's size and switches the display to 1024 by 768 at the present
// colour depth. A size left to restore by a run that never shut down is restored first,
// while the screen is still at 1024 by 768, and becomes the size recorded. While the
// display is switched, the recorded size is kept in the settings store. Does nothing
// when the screen is to be kept as it is.
void startDisplayMode(Context& ctx);

// Asks for a display mode. A change that needs a restart asks whether to restart now;
// a successful one is made lasting and announced; a refused one is ignored.
void setDisplayMode(Context& ctx, int width, int height, int bitsPerPixel);

// Switches back to the size recorded at start, at the present colour depth; once it is
// back, the settings store no longer keeps a size to restore. Does nothing when the
// screen is to be kept as it is, or when no size was recorded.
void restoreDisplayMode(Context& ctx);

}  // namespace pelmora
