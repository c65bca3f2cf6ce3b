/*
 * Runs startDisplayMode and restoreDisplayMode against a FakeDisplay that logs each call. The
 * tests check the order of changes, what is recorded in the state and when the prompter is asked.
 * The fake starts at 1280 by 1024 with 32 bits, as the first test's saved size and log show.
 */
#include "app/display_mode.h"

#include <gtest/gtest.h>

#include "app/display_fake.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using test::FakeDisplay;
using Log = std::vector<std::string>;

struct DisplayModeTest : ::testing::Test {
    test::TestContext t;
    FakeDisplay display;
    DisplayModeTest() { t.ctx.display = &display; }
};

TEST_F(DisplayModeTest, StartSwitchesTo1024By768AndShutDownSwitchesBack) {
    startDisplayMode(t.ctx);
    EXPECT_EQ(t.state.display.savedScreenWidth, 1280);
    EXPECT_EQ(t.state.display.savedScreenHeight, 1024);
    // A switch is a trial change, then the same change made persistent, then a broadcast; the
    // colour depth is kept from the screen.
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

TEST_F(DisplayModeTest, ScreenAlreadyAt1024By768GoesThroughTheSameSteps) {
    display.width = 1024;
    display.height = 768;
    display.bits = 16;
    startDisplayMode(t.ctx);
    restoreDisplayMode(t.ctx);
    // There is no shortcut when the size already matches: both calls run all three steps, and the
    // screen's 16-bit depth is kept.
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
        // A fresh context and fake for each case, so one case's log and prompts do not carry into
        // the next.
        test::TestContext fresh;
        FakeDisplay d;
        fresh.ctx.display = &d;
        d.answers = {DisplayChange::RestartNeeded};
        fresh.prompter.answers = {c.answer};
        startDisplayMode(fresh.ctx);
        // After RestartNeeded, neither answer leads to the persistent change or the broadcast;
        // only Yes adds the restart.
        EXPECT_EQ(d.log, c.log);
        ASSERT_EQ(fresh.prompter.shown.size(), 1u);
        EXPECT_EQ(fresh.prompter.shown[0].text, "You've to reboot");
        EXPECT_EQ(fresh.prompter.shown[0].title, "Info");
        EXPECT_EQ(fresh.prompter.shown[0].buttons, Buttons::YesNo);
        // The fake leaves the size alone when it answers RestartNeeded.
        EXPECT_EQ(d.width, 1280);
    }
}

TEST_F(DisplayModeTest, RefusedModeIsIgnoredAtStartAndAtShutDown) {
    display.answers = {DisplayChange::Failed, DisplayChange::Failed};
    startDisplayMode(t.ctx);
    restoreDisplayMode(t.ctx);
    // A refused change stops each call after its first step, and nobody is told.
    EXPECT_EQ(display.log, (Log{"change 1024x768x32", "change 1280x1024x32"}));
    EXPECT_EQ(display.width, 1280);
    EXPECT_TRUE(t.prompter.shown.empty());
}

TEST_F(DisplayModeTest, RestoreUsesTheColourDepthOfTheMomentAndNeedsARecordedSize) {
    // Before any start there is no recorded size, so restore does nothing.
    restoreDisplayMode(t.ctx);
    EXPECT_TRUE(display.log.empty());

    startDisplayMode(t.ctx);
    display.bits = 24;
    display.log.clear();
    restoreDisplayMode(t.ctx);
    // The depth is read again at restore: 24 now, not the 32 of the start.
    EXPECT_EQ(display.log.front(), "change 1280x1024x24");
}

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
