#pragma once

#include "flows/program/context.h"

namespace pelmora {

// "Score this Bracket": scores the bracket on show against the pool's results bracket,
// colours its pick fields and sets the score label.
void scoreBracketOnShow(Context& ctx);

}  // namespace pelmora
