/*
 * Checks that readDownloadSettings keeps the default server and probe addresses while the store
 * holds no values. Afterwards it takes a store value only when that value is text: a REG_SZ
 * DownloadServer replaces the server address, while a REG_DWORD probeSite leaves the probe default
 * in place. No dialog is shown throughout.
 */
#include "flows/shell/download_settings.h"

#include <gtest/gtest.h>

#include "flows/shell/settings_store.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

TEST(DownloadSettings, StoreValuesReplaceTheDefaultsOnlyWhenTheyHoldText) {
    test::TempDir dir;
    test::TestContext t;
    SettingsStore store(dir.file("bktdat.conf"), t.prompter);
    t.ctx.store = &store;
    const DownloadSettings defaults;

    readDownloadSettings(t.ctx);
    EXPECT_EQ(t.state.download.serverUrl, defaults.serverUrl);
    EXPECT_EQ(t.state.download.probeUrl, defaults.probeUrl);

    store.createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
    store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "DownloadServer", REG_SZ,
                     "http://brackets.test:8000");
    store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "probeSite", REG_DWORD, "7");
    readDownloadSettings(t.ctx);
    EXPECT_EQ(t.state.download.serverUrl, "http://brackets.test:8000");
    EXPECT_EQ(t.state.download.probeUrl, defaults.probeUrl);  // a number is no address
    EXPECT_TRUE(t.prompter.shown.empty());
}

}  // namespace
}  // namespace pelmora
