#pragma once

#include "flows/program/context.h"
#include "flows/shell/settings_store.h"

namespace pelmora {

// Sets the display state's keep flag when the settings store's `keepDisplay` holds the
// text "yes" (exactly); anything else leaves the flag as it is.
void readKeepDisplay(Context& ctx);

}  // namespace pelmora
