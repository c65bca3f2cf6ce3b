/*
 * Checks XrandrDisplay against an unreachable display name and against an Xvfb server, with the
 * start and restore flow run on top. Changes to modes the server lacks are refused and leave the
 * screen as it was. A 1024 by 768 mode added through ExtraMode is switched to and back.
 */
#include "backends/xrandr_display.h"

#include <gtest/gtest.h>

#include <string>

#include "flows/shell/display_mode.h"
#include "support/desktop/extra_mode.h"
#include "support/desktop/xvfb_server.h"
#include "support/test_context.h"

namespace pelmora {
namespace {

using desktop::ExtraMode;
using desktop::ScreenSize;
using desktop::XvfbServer;

TEST(XrandrDisplay, WithoutAnX11DisplayEveryChangeIsRefused) {
    for (const char* name : {"", ":4711"}) {
        SCOPED_TRACE(name);
        XrandrDisplay display(name);
        // Neither name reaches a server, so the display reports itself unconnected with a zero
        // width.
        EXPECT_FALSE(display.connected());
        EXPECT_EQ(display.screenWidth(), 0);
        EXPECT_EQ(display.changeMode(1024, 768, 32, false), DisplayChange::Failed);

        test::TestContext t;
        t.ctx.display = &display;
        startDisplayMode(t.ctx);
        restoreDisplayMode(t.ctx);
        EXPECT_TRUE(t.prompter.shown.empty());
    }
}

TEST(XrandrDisplay, RefusedModeLeavesTheScreenAsItWas) {
    XvfbServer server("1280x1024x24");
    if (server.name().empty()) {
        GTEST_SKIP() << "Xvfb did not start";
    }
    XrandrDisplay display(server.name());
    ASSERT_TRUE(display.connected());
    EXPECT_EQ(display.screenWidth(), 1280);
    EXPECT_EQ(display.screenHeight(), 1024);
    EXPECT_EQ(display.bitsPerPixel(), 32);

    struct Case {
        int width, height, bits;
    };
    // Each case differs from the offered mode in size or in depth, down to a zero size.
    for (const Case& c : {Case{1000, 700, 32}, Case{1024, 768, 32}, Case{1280, 1024, 16},
                          Case{4096, 4096, 32}, Case{0, 0, 32}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(display.changeMode(c.width, c.height, c.bits, false), DisplayChange::Failed);
    }
    // The current mode is offered, so asking for it succeeds.
    EXPECT_EQ(display.changeMode(1280, 1024, 24, false), DisplayChange::Successful);

    test::TestContext t;
    t.ctx.display = &display;
    // Start records the old size even when the switch itself is refused.
    startDisplayMode(t.ctx);
    EXPECT_EQ(t.state.display.savedScreenWidth, 1280);
    EXPECT_EQ(t.state.display.savedScreenHeight, 1024);
    EXPECT_EQ(display.screenWidth(), 1280);
    restoreDisplayMode(t.ctx);
    EXPECT_EQ(display.screenWidth(), 1280);
    EXPECT_EQ(display.screenHeight(), 1024);
    EXPECT_TRUE(t.prompter.shown.empty());
}

TEST(XrandrDisplay, SwitchesTo1024By768AndBack) {
    XvfbServer server("1280x1024x24");
    if (server.name().empty()) {
        GTEST_SKIP() << "Xvfb did not start";
    }
    // Kept for the whole test and destroyed after display, since the added mode must stay offered
    // while the switch and the switch back happen.
    ExtraMode extra(server.name());
    if (!extra.added()) {
        GTEST_SKIP() << "the server offers no 1024x768 mode";
    }
    XrandrDisplay display(server.name());
    ASSERT_TRUE(display.connected());

    test::TestContext t;
    t.ctx.display = &display;
    startDisplayMode(t.ctx);
    EXPECT_EQ(display.screenWidth(), 1024);
    EXPECT_EQ(display.screenHeight(), 768);
    // The root window's size is checked as well as XrandrDisplay's own report.
    EXPECT_EQ(extra.rootSize(), (ScreenSize{1024, 768}));

    restoreDisplayMode(t.ctx);
    EXPECT_EQ(display.screenWidth(), 1280);
    EXPECT_EQ(display.screenHeight(), 1024);
    EXPECT_EQ(extra.rootSize(), (ScreenSize{1280, 1024}));
    EXPECT_TRUE(t.prompter.shown.empty());
}

}  // namespace
}  // namespace pelmora
