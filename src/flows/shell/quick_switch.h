#pragma once

#include "core/bracket/context.h"

namespace pelmora {

// The pool and player boxes of the main window. The pool box lists the subdirectories
// of the base data directory and switches the current pool; the player box lists the
// bracket files of the current pool (the players', "initial" and "results") by name and
// opens one of them as the bracket on show. Both lists are read afresh each time their
// box receives the focus.

void Quickpool_GotFocus(Context& ctx);
void Quickpool_click(Context& ctx);
void Quickpool_LostFocus(Context& ctx);

void quickplayer_GotFocus(Context& ctx);
void quickplayer_Click(Context& ctx);
void quickplayer_LostFocus(Context& ctx);

}  // namespace pelmora
