/*
 * Drives XrandrDisplay against a display name with no server behind it and against an Xvfb server
 * started at 1280 by 1024. It first asks for modes the server refuses, then for a 1024 by 768 mode
 * added through a second X client. The start and restore flow also runs on top, and no prompt may
 * ever appear.
 */
#include "app/xrandr_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/display_mode.h"
#include "support/desktop/xvfb_server.h"
#include "support/test_context.h"

// X11 last: its macros would clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace pelmora {
namespace {

using desktop::XvfbServer;

// A client of its own that offers a 1024 by 768 mode on the server's output for as
// long as it stays connected.
class ExtraMode {
public:
    // Sets m_added only when the mode is made and added to the first output. When the display
    // cannot be opened, has no output or refuses the mode, the test that needs it is skipped.
    explicit ExtraMode(const std::string& displayName)
        : m_display(XOpenDisplay(displayName.c_str())) {
        if (m_display == nullptr) {
            return;
        }
        const Window root = DefaultRootWindow(m_display);
        XRRScreenResources* resources = XRRGetScreenResources(m_display, root);
        if (resources == nullptr || resources->noutput < 1) {
            return;
        }
        // A writable array because XRRModeInfo::name is a non-const char pointer; nameLength comes
        // out as 8, the characters before the terminator.
        char name[] = "1024x768";
        XRRModeInfo mode{};
        mode.width = 1024;
        mode.height = 768;
        mode.dotClock = 65000000;
        mode.hTotal = 1344;
        mode.vTotal = 806;
        mode.name = name;
        mode.nameLength = static_cast<unsigned>(std::strlen(name));
        const RRMode id = XRRCreateMode(m_display, root, &mode);
        if (id != 0) {
            XRRAddOutputMode(m_display, resources->outputs[0], id);
            // Waits until the server has handled the requests, so the mode exists before
            // XrandrDisplay looks for it.
            XSync(m_display, False);
            m_added = true;
        }
        XRRFreeScreenResources(resources);
    }
    ~ExtraMode() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    // Copies are deleted because two of them would close the same connection twice.
    ExtraMode(const ExtraMode&) = delete;
    ExtraMode& operator=(const ExtraMode&) = delete;

    [[nodiscard]] bool added() const { return m_added; }

    // The size of the screen's root window as this client sees it.
    [[nodiscard]] std::pair<unsigned, unsigned> rootSize() const {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned w = 0;
        unsigned h = 0;
        unsigned border = 0;
        unsigned depth = 0;
        // Read through this client's own connection, so the tests see the switch on the server and
        // not only in XrandrDisplay's reports.
        XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &x, &y, &w, &h, &border,
                     &depth);
        return {w, h};
    }

private:
    Display* m_display;
    bool m_added = false;
};

TEST(XrandrDisplay, WithoutAnX11DisplayEveryChangeIsRefused) {
    // An empty name and a display number no test server uses both leave XrandrDisplay unconnected.
    for (const char* name : {"", ":4711"}) {
        SCOPED_TRACE(name);
        XrandrDisplay display(name);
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
    // The 24-bit server is reported as 32 bits per pixel, yet the 24 passed below for the current
    // size is still accepted.
    EXPECT_EQ(display.bitsPerPixel(), 32);

    struct Case {
        int width, height, bits;
    };
    // Sizes the server does not offer, the current size at another depth, and a zero size are all
    // refused.
    for (const Case& c : {Case{1000, 700, 32}, Case{1024, 768, 32}, Case{1280, 1024, 16},
                          Case{4096, 4096, 32}, Case{0, 0, 32}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(display.changeMode(c.width, c.height, c.bits, false), DisplayChange::Failed);
    }
    // The current mode is offered, so asking for it succeeds.
    EXPECT_EQ(display.changeMode(1280, 1024, 24, false), DisplayChange::Successful);

    test::TestContext t;
    t.ctx.display = &display;
    // Here the 1024 by 768 switch is refused, so the screen stays at 1280 by 1024 and the failure
    // is silent.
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
    // Declared before display, so the extra mode, which lasts only while this client is connected,
    // outlives every use of display.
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
    EXPECT_EQ(extra.rootSize(), (std::pair<unsigned, unsigned>{1024, 768}));

    restoreDisplayMode(t.ctx);
    EXPECT_EQ(display.screenWidth(), 1280);
    EXPECT_EQ(display.screenHeight(), 1024);
    EXPECT_EQ(extra.rootSize(), (std::pair<unsigned, unsigned>{1280, 1024}));
    EXPECT_TRUE(t.prompter.shown.empty());
}

}  // namespace
}  // namespace pelmora
