/*
 * Reads the download server and probe URLs from the settings store into the download state. Each
 * goes through readText, which overwrites its target only with a non-empty text value.
 */
#include "flows/shell/download_settings.h"

#include <variant>

#include "core/bracket/text.h"
#include "flows/shell/settings_store.h"

namespace pelmora {

namespace {

void readText(const SettingsStore& store, const char* name, std::string& target) {
    const RegValue value = store.readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name);
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string stripped = stripNul(*text);
        // A missing value, a non-text value, or text that is empty once NULs are stripped leaves
        // the default in place.
        if (!stripped.empty()) {
            target = stripped;
        }
    }
}

}  // namespace

void readDownloadSettings(Context& ctx) {
    if (ctx.store == nullptr) {
        return;
    }
    readText(*ctx.store, kDownloadServerValue, ctx.state.download.serverUrl);
    readText(*ctx.store, kProbeSiteValue, ctx.state.download.probeUrl);
}

}  // namespace pelmora
