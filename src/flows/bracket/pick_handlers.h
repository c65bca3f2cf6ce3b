#pragma once

#include "flows/program/context.h"

namespace pelmora {

// The main window's picking events. The window clears a field's selection itself.

// A click on slot field `index` (also one step of a drag).
void pickTeam(Context& ctx, int index);
// The button went down on slot field `index`.
void onSlotPressed(Context& ctx, int index);
// The pointer moved over slot field `index`.
void onPointerOverSlot(Context& ctx, int index);
// The pointer moved over, or the button was released over, the window's background.
void onPointerOverBackground(Context& ctx);
void onReleaseOverBackground(Context& ctx);

}  // namespace pelmora
