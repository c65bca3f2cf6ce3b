#pragma once

#include "flows/program/context.h"

namespace pelmora {

// The settings store value that keeps the screen as it is: "yes" skips the switch to
// 1024 by 768 at start and the switch back at the end.
inline constexpr const char* kKeepDisplayValue = "keepDisplay";

// Sets the display state's keep flag when the settings store's `keepDisplay` holds the
// text "yes" (exactly); anything else leaves the flag as it is.
void readKeepDisplay(Context& ctx);

}  // namespace pelmora
