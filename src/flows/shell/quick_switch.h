#pragma once

#include "flows/program/context.h"

namespace pelmora {

// The pool and player boxes of the main window. The pool box lists the subdirectories
// of the base data directory and switches the current pool; the player box lists the
// bracket files of the current pool (the players', "initial" and "results") by name and
// opens one of them as the bracket on show. Both lists are read afresh each time their
// box receives the focus.

void onPoolBoxFocused(Context& ctx);
void onPoolChosen(Context& ctx);
void onPoolBoxLeft(Context& ctx);

void onPlayerBoxFocused(Context& ctx);
void onPlayerChosen(Context& ctx);
void onPlayerBoxLeft(Context& ctx);

}  // namespace pelmora
