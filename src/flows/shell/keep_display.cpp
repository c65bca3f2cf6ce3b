/*
 * Reads and writes the keepDisplay setting that makes the display-mode code leave the screen
 * alone. storedKeepDisplay is the shared test: it sets the flag at start and skips writes that
 * would change nothing.
 */
#include "flows/shell/keep_display.h"

#include <variant>

#include "core/bracket/text.h"
#include "flows/shell/settings_store.h"

namespace pelmora {

bool storedKeepDisplay(const Context& ctx) {
    if (ctx.store == nullptr) {
        return false;
    }
    const RegValue value =
        ctx.store->readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kKeepDisplayValue);
    const auto* text = std::get_if<std::string>(&value);
    // Only text equal to "yes" after NUL stripping counts; a non-text value, a missing value or a
    // missing store reads as false.
    return text != nullptr && stripNul(*text) == "yes";
}

void readKeepDisplay(Context& ctx) {
    // The flag is only ever set here, never cleared, so a flag already set elsewhere survives.
    if (storedKeepDisplay(ctx)) {
        ctx.state.display.keep = true;
    }
}

void storeKeepDisplay(Context& ctx, bool keep) {
    if (ctx.store == nullptr || storedKeepDisplay(ctx) == keep) {
        return;
    }
    if (keep) {
        // The key is created before the value is written, since the value is written under it.
        ctx.store->createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
        ctx.store->writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kKeepDisplayValue, REG_SZ,
                              "yes");
    } else {
        ctx.store->deleteValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kKeepDisplayValue);
    }
}

}  // namespace pelmora
