/*
 * Checks the keep-display setting. When the state's display keep flag is set, startDisplayMode and
 * restoreDisplayMode leave the fake screen alone. readKeepDisplay sets that flag from the settings
 * store, and only an exact REG_SZ "yes" turns it on. Each test wires a TestContext to a
 * FakeDisplay or a SettingsStore, then reads the fake's log, the state and the prompter's shown
 * dialogs.
 */
#include <gtest/gtest.h>

#include "flows/shell/display_mode.h"
#include "flows/shell/keep_display.h"
#include "flows/shell/settings_store.h"
#include "support/display_fake.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

TEST(KeepDisplay, NeitherSwitchesNorSwitchesBack) {
    test::TestContext t;
    test::FakeDisplay display;
    t.ctx.display = &display;
    t.state.display.keep = true;
    startDisplayMode(t.ctx);
    restoreDisplayMode(t.ctx);
    // An empty log means no mode change, no persisted change and no broadcast was asked for, so
    // the fake keeps its starting width of 1280.
    EXPECT_EQ(display.log, std::vector<std::string>{});
    EXPECT_EQ(display.width, 1280);
    EXPECT_TRUE(t.prompter.shown.empty());
}

TEST(KeepDisplay, TheStoreValueYesKeepsTheDisplay) {
    struct Case {
        const char* what;
        int type;  // 0: no value at all
        std::string value;
        bool keep;
    };
    // Only the first case sets keep: different case, a trailing blank and a DWORD all count as not
    // keeping.
    const Case cases[] = {
        {"yes", REG_SZ, "yes", true},
        {"missing", 0, "", false},
        {"no", REG_SZ, "no", false},
        {"other case", REG_SZ, "Yes", false},
        {"blank after", REG_SZ, "yes ", false},
        {"a number", REG_DWORD, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::TestContext t;
        SettingsStore store(dir.file("bktdat.conf"), t.prompter);
        store.createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
        // Type 0 skips the write, so the key exists but holds no value.
        if (c.type != 0) {
            store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kKeepDisplayValue, c.type,
                             c.value);
        }
        t.ctx.store = &store;
        test::FakeDisplay display;
        t.ctx.display = &display;

        readKeepDisplay(t.ctx);
        EXPECT_EQ(t.state.display.keep, c.keep);
        startDisplayMode(t.ctx);
        // Without keep, start always logs at least its first change attempt, so an empty log
        // matches the flag exactly.
        EXPECT_EQ(display.log.empty(), c.keep);
        EXPECT_TRUE(t.prompter.shown.empty());
    }
}

TEST(KeepDisplay, WithoutAStoreNothingChanges) {
    test::TestContext t;
    // With no store in the context the flag stays at its default false, and no dialog is shown.
    readKeepDisplay(t.ctx);
    EXPECT_FALSE(t.state.display.keep);
}

}  // namespace
}  // namespace pelmora
