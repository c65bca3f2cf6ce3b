#pragma once

#include "core/bracket/context.h"

namespace pelmora {

// The main window's picking events. The window clears a field's selection itself.

// A click on slot field `index` (also one step of a drag).
void team_Click(Context& ctx, int index);
// The button went down on slot field `index`.
void team_MouseDown(Context& ctx, int index);
// The pointer moved over slot field `index`.
void team_MouseMove(Context& ctx, int index);
// The pointer moved over, or the button was released over, the window's background.
void Form_MouseMove(Context& ctx);
void Form_MouseUp(Context& ctx);

}  // namespace pelmora
