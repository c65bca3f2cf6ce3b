#pragma once

#include "flows/program/context.h"
#include "flows/shell/settings_store.h"

namespace pelmora {

// Sets the display state's keep flag when the settings store's `keepDisplay` holds the
// text "yes" (exactly); anything else leaves the flag as it is.
void readKeepDisplay(Context& ctx);

// Whether the settings store's `keepDisplay` holds "yes".
[[nodiscard]] bool storedKeepDisplay(const Context& ctx);

// Stores `keepDisplay` as "yes", or removes it: the next start switches the screen or not.
void storeKeepDisplay(Context& ctx, bool keep);

}  // namespace pelmora
