/*
 * Exercises startDisplayMode and restoreDisplayMode against a FakeDisplay. The fake logs each
 * requested change, persisted change and broadcast, and answers from a queue of DisplayChange
 * results. Start records the screen's current size in the state and switches to 1024 by 768.
 * Restore switches back to that recorded size at the colour depth current at that moment.
 * RecoveryTest adds a settings store shared between runs. The size to restore is kept there while
 * the screen is switched, so a later start can undo a run that never shut down.
 */
#include "flows/shell/display_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/bracket/text.h"
#include "flows/shell/settings_store.h"
#include "support/display_fake.h"
#include "support/temp_dir.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::FakeDisplay;
using Log = std::vector<std::string>;

// Fixture for the tests without a store: every test gets a fresh context whose display port is the
// fake.
struct DisplayModeTest : ::testing::Test {
    test::TestContext t;
    FakeDisplay display;
    DisplayModeTest() { t.ctx.display = &display; }
};

TEST_F(DisplayModeTest, StartSwitchesTo1024By768AndShutDownSwitchesBack) {
    startDisplayMode(t.ctx);
    EXPECT_EQ(t.state.display.savedScreenWidth, 1280);
    EXPECT_EQ(t.state.display.savedScreenHeight, 1024);
    // A successful switch takes three steps in this order: a plain change, the same change
    // persisted, then a broadcast carrying the colour depth.
    EXPECT_EQ(display.log,
              (Log{"change 1024x768x32", "change 1024x768x32 persist", "broadcast 32 50332672"}));
    EXPECT_EQ(display.width, 1024);

    display.log.clear();
    restoreDisplayMode(t.ctx);
    EXPECT_EQ(display.log,
              (Log{"change 1280x1024x32", "change 1280x1024x32 persist", "broadcast 32 67110144"}));
    EXPECT_EQ(display.width, 1280);
    EXPECT_EQ(display.height, 1024);
    EXPECT_TRUE(t.prompter.shown.empty());
}

// No short cut when the screen is already at the target size: both calls run the full three steps,
// keeping the fake's 16-bit depth.
TEST_F(DisplayModeTest, ScreenAlreadyAt1024By768GoesThroughTheSameSteps) {
    display.width = 1024;
    display.height = 768;
    display.bits = 16;
    startDisplayMode(t.ctx);
    restoreDisplayMode(t.ctx);
    EXPECT_EQ(display.log,
              (Log{"change 1024x768x16", "change 1024x768x16 persist", "broadcast 16 50332672",
                   "change 1024x768x16", "change 1024x768x16 persist", "broadcast 16 50332672"}));
}

TEST_F(DisplayModeTest, RestartNeededAsksAndRestartsOnlyOnYes) {
    struct Case {
        Answer answer;
        Log log;
    };
    const Case cases[] = {
        {Answer::Yes, {"change 1024x768x32", "restart"}},
        {Answer::No, {"change 1024x768x32"}},
    };
    for (const Case& c : cases) {
        test::TestContext fresh;
        FakeDisplay d;
        fresh.ctx.display = &d;
        // The first change answers RestartNeeded, which stops the sequence before persisting and
        // asks the Yes/No question; only Yes adds the restart.
        d.answers = {DisplayChange::RestartNeeded};
        fresh.prompter.answers = {c.answer};
        startDisplayMode(fresh.ctx);
        EXPECT_EQ(d.log, c.log);
        ASSERT_EQ(fresh.prompter.shown.size(), 1u);
        EXPECT_EQ(fresh.prompter.shown[0].text, "You've to reboot");
        EXPECT_EQ(fresh.prompter.shown[0].title, "Info");
        EXPECT_EQ(fresh.prompter.shown[0].buttons, Buttons::YesNo);
        // The width stays 1280 because the fake does not apply a change that answered
        // RestartNeeded.
        EXPECT_EQ(d.width, 1280);
    }
}

TEST_F(DisplayModeTest, RefusedModeIsIgnoredAtStartAndAtShutDown) {
    // A Failed answer ends each call after its first attempt: no persist, no broadcast and no
    // dialog.
    display.answers = {DisplayChange::Failed, DisplayChange::Failed};
    startDisplayMode(t.ctx);
    restoreDisplayMode(t.ctx);
    EXPECT_EQ(display.log, (Log{"change 1024x768x32", "change 1280x1024x32"}));
    EXPECT_EQ(display.width, 1280);
    EXPECT_TRUE(t.prompter.shown.empty());
}

TEST_F(DisplayModeTest, RestoreUsesTheColourDepthOfTheMomentAndNeedsARecordedSize) {
    // Before any start there is no recorded size, so restore asks the display for nothing.
    restoreDisplayMode(t.ctx);
    EXPECT_TRUE(display.log.empty());

    startDisplayMode(t.ctx);
    // The depth changes between start and restore, and restore uses the 24 read at that moment
    // rather than the 32 seen at start.
    display.bits = 24;
    display.log.clear();
    restoreDisplayMode(t.ctx);
    EXPECT_EQ(display.log.front(), "change 1280x1024x24");
}

// Runs of the program against one settings store and one screen, as on one desktop.
struct RecoveryTest : ::testing::Test {
    test::TempDir config;
    std::string storePath = config.file("bktdat.conf");
    FakeDisplay display;

    // One run of the program: its own state and dialogs, the shared store and screen.
    struct Run {
        // store is built with t.prompter, so t must be declared before store, since members are
        // built in declaration order.
        Run(const std::string& storePath, FakeDisplay& display) : store(storePath, t.prompter) {
            t.ctx.store = &store;
            t.ctx.display = &display;
        }
        test::TestContext t;
        SettingsStore store;
    };

    // The size kept to restore, as start-up would read it; nothing when none is kept.
    std::optional<std::string> kept() const {
        // A separate quiet prompter keeps these reads from adding dialogs to the run being
        // checked.
        test::FakePrompter quiet;
        const SettingsStore store(storePath, quiet);
        const RegValue value =
            store.readValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kScreenToRestoreValue);
        // Any value that is not text, including a missing one, counts as nothing kept.
        if (const auto* text = std::get_if<std::string>(&value)) {
            return stripNul(*text);
        }
        return std::nullopt;
    }

    // Writes the value as an earlier run would have left it, creating the key first.
    void keep(const std::string& text) const {
        test::FakePrompter quiet;
        SettingsStore store(storePath, quiet);
        store.createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
        store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, kScreenToRestoreValue, REG_SZ, text);
    }
};

TEST_F(RecoveryTest, TheSizeToRestoreIsKeptWhileSwitchedAndRemovedOnceRestored) {
    Run run(storePath, display);
    startDisplayMode(run.t.ctx);
    // While switched, the store holds the old size as "WIDTHxHEIGHT" and the state holds the size
    // switched to.
    EXPECT_EQ(kept(), "1280x1024");
    EXPECT_EQ(run.t.state.display.switchedWidth, 1024);
    EXPECT_EQ(run.t.state.display.switchedHeight, 768);

    restoreDisplayMode(run.t.ctx);
    EXPECT_EQ(kept(), std::nullopt);
    EXPECT_EQ(display.width, 1280);
    // A successful restore clears the switched size back to 0 and removes the stored value.
    EXPECT_EQ(run.t.state.display.switchedWidth, 0);
    EXPECT_EQ(run.t.state.display.switchedHeight, 0);
    EXPECT_TRUE(run.t.prompter.shown.empty());
}

TEST_F(RecoveryTest, AStartAfterARunThatNeverShutDownRestoresItsSizeFirst) {
    {
        // The scope ends without restoreDisplayMode, as if the program were killed; the screen and
        // the stored value stay behind.
        Run killed(storePath, display);
        startDisplayMode(killed.t.ctx);
        // The run ends here without its shut-down: the screen stays switched.
    }
    ASSERT_EQ(display.width, 1024);
    display.log.clear();

    Run next(storePath, display);
    startDisplayMode(next.t.ctx);
    // The next start first switches back to the kept 1280x1024 and then switches to 1024x768 as
    // usual, so it records the real size and not the stranded one.
    EXPECT_EQ(display.log,
              (Log{"change 1280x1024x32", "change 1280x1024x32 persist", "broadcast 32 67110144",
                   "change 1024x768x32", "change 1024x768x32 persist", "broadcast 32 50332672"}));
    EXPECT_EQ(next.t.state.display.savedScreenWidth, 1280);
    EXPECT_EQ(next.t.state.display.savedScreenHeight, 1024);
    EXPECT_EQ(kept(), "1280x1024");

    restoreDisplayMode(next.t.ctx);
    EXPECT_EQ(display.width, 1280);
    EXPECT_EQ(display.height, 1024);
    EXPECT_EQ(kept(), std::nullopt);
    EXPECT_TRUE(next.t.prompter.shown.empty());
}

TEST_F(RecoveryTest, AScreenSetToAnotherSizeSinceIsLeftAsItIs) {
    keep("1280x1024");
    // The screen was set to 1600x1200 after 1280x1024 was kept, so start makes no restore attempt
    // and records and keeps the current size instead.
    display.width = 1600;
    display.height = 1200;
    Run run(storePath, display);
    startDisplayMode(run.t.ctx);
    EXPECT_EQ(display.log.front(), "change 1024x768x32");
    EXPECT_EQ(run.t.state.display.savedScreenWidth, 1600);
    EXPECT_EQ(kept(), "1600x1200");
    restoreDisplayMode(run.t.ctx);
    EXPECT_EQ(display.width, 1600);
    EXPECT_EQ(kept(), std::nullopt);
}

TEST_F(RecoveryTest, AValueThatNamesNoSizeIsDroppedWithoutAChange) {
    // Malformed values, zero sizes, signs, extra fields, blanks and widths too large are all
    // dropped: the value is removed and no restore is attempted.
    for (const char* text : {"", "1280", "x768", "1280x", "0x0", "-1280x1024", "+1280x1024",
                             "1280x1024x32", "1280 x 1024", "99999x1024", "99999999999x1"}) {
        SCOPED_TRACE(text);
        keep(text);
        FakeDisplay stranded;
        stranded.width = 1024;
        stranded.height = 768;
        stranded.answers = {DisplayChange::Failed};  // no 1024 by 768 to switch to
        Run run(storePath, stranded);
        startDisplayMode(run.t.ctx);
        // The only logged change is the program's own switch, which the fake refuses, so the
        // 1024x768 screen is recorded unchanged.
        EXPECT_EQ(stranded.log, (Log{"change 1024x768x32"}));
        EXPECT_EQ(run.t.state.display.savedScreenWidth, 1024);
        EXPECT_EQ(kept(), std::nullopt);
        EXPECT_TRUE(run.t.prompter.shown.empty());
    }
}

// A size is kept only once the screen was really switched: a refusal, a needed restart or a screen
// already at the target keep nothing, and restore then changes nothing.
TEST_F(RecoveryTest, NothingIsKeptWhenTheDisplayIsNotSwitchedAway) {
    struct Case {
        const char* name;
        int width, height;
        std::deque<DisplayChange> answers;
    };
    const Case cases[] = {
        {"refused", 1280, 1024, {DisplayChange::Failed}},
        {"restart needed", 1280, 1024, {DisplayChange::RestartNeeded}},
        {"already 1024 by 768", 1024, 768, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisplay d;
        d.width = c.width;
        d.height = c.height;
        d.answers = c.answers;
        Run run(storePath, d);
        // No to the restart question, so the restart-needed case ends without a restart.
        run.t.prompter.answers = {Answer::No};
        startDisplayMode(run.t.ctx);
        EXPECT_EQ(kept(), std::nullopt);
        restoreDisplayMode(run.t.ctx);
        EXPECT_EQ(kept(), std::nullopt);
        EXPECT_EQ(d.width, c.width);
    }
}

TEST_F(RecoveryTest, ASizeThatCannotBeRestoredStaysForTheNextStart) {
    Run run(storePath, display);
    startDisplayMode(run.t.ctx);
    // The restore attempt is refused, so the stored value and the switched size both stay for a
    // later start.
    display.answers = {DisplayChange::Failed};
    restoreDisplayMode(run.t.ctx);
    EXPECT_EQ(display.width, 1024);
    EXPECT_EQ(kept(), "1280x1024");
    EXPECT_EQ(run.t.state.display.switchedWidth, 1024);
}

TEST_F(RecoveryTest, AStrandedSizeTheScreenNoLongerOffersGivesWayToTheSizeFound) {
    keep("1920x1080");
    FakeDisplay laptop;
    laptop.width = 1024;
    laptop.height = 768;
    laptop.answers = {DisplayChange::Failed};  // 1920 by 1080 is not offered
    Run run(storePath, laptop);
    startDisplayMode(run.t.ctx);
    // The stranded 1920x1080 is tried first and refused; start then records the 1024x768 it finds
    // as the size to return to.
    EXPECT_EQ(laptop.log.front(), "change 1920x1080x32");
    EXPECT_EQ(run.t.state.display.savedScreenWidth, 1024);
    EXPECT_EQ(run.t.state.display.savedScreenHeight, 768);
    // Nothing to switch back to: the screen runs at the program's size already.
    EXPECT_EQ(kept(), std::nullopt);
}

TEST_F(RecoveryTest, AStoreThatCannotBeWrittenAddsNoMessageAndTheSwitchGoesOn) {
    // A directory at the file's path makes the store unreadable and unwritable, but the display
    // switch still runs both ways.
    std::filesystem::create_directories(storePath);  // a directory where the file should be
    Run run(storePath, display);
    startDisplayMode(run.t.ctx);
    EXPECT_EQ(display.width, 1024);
    restoreDisplayMode(run.t.ctx);
    EXPECT_EQ(display.width, 1280);
    // Only the store's own report that it cannot be read, once; nothing of the switch's.
    ASSERT_EQ(run.t.prompter.shown.size(), 1u);
    // The store reports the problem itself, naming its path, once for the whole run.
    EXPECT_NE(run.t.prompter.shown[0].text.find("The settings file " + storePath),
              std::string::npos);
}

// Without a display port in the context all three calls return at once: no size is recorded and no
// dialog is shown.
TEST(DisplayModeWithoutPort, DoesNothing) {
    test::TestContext t;
    startDisplayMode(t.ctx);
    setDisplayMode(t.ctx, 1024, 768, 32);
    restoreDisplayMode(t.ctx);
    EXPECT_EQ(t.state.display.savedScreenWidth, 0);
    EXPECT_TRUE(t.prompter.shown.empty());
}

}  // namespace
}  // namespace pelmora
