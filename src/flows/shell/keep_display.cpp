#include "flows/shell/keep_display.h"

#include <variant>

#include "core/bracket/text.h"
#include "flows/shell/settings_store.h"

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
