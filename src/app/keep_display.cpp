/*
 * Sets the display keep flag when the store holds the text "yes", with its NUL bytes stripped; any
 * other value, type or a missing store leaves the flag as it was.
 */
#include "app/keep_display.h"

#include <variant>

#include "app/settings_store.h"
#include "core/text.h"

namespace pelmora {

void readKeepDisplay(Context& ctx) {
    if (ctx.store == nullptr) {
        return;
    }
    const RegValue value =
        ctx.store->readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kKeepDisplayValue);
    if (const auto* text = std::get_if<std::string>(&value);
        text != nullptr && stripNul(*text) == "yes") {
        ctx.state.display.keep = true;
    }
}

}  // namespace pelmora
