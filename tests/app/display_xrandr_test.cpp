#include "app/xrandr_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "app/display_mode.h"
#include "support/test_context.h"

// X11 last: its macros would clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

extern char** environ;

namespace pelmora {
namespace {

// A virtual X server of its own for one test, on a display number the server picks
// itself. It is stopped when the object goes away.
class XvfbServer {
public:
    explicit XvfbServer(const char* screen) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        // The server writes its display number to descriptor 3.
        const int writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        ::close(fds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd, 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* args[] = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                              screen, "-nolisten",  "tcp", nullptr};
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(args),
                         environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(writeEnd);
        if (m_pid > 0) {
            readDisplayNumber(fds[0]);
        }
        ::close(fds[0]);
    }
    ~XvfbServer() {
        if (m_pid <= 0) {
            return;
        }
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":<number>", or empty when the server did not come up.
    [[nodiscard]] const std::string& name() const { return m_name; }

private:
    void readDisplayNumber(int fd) {
        std::string digits;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) {
                continue;
            }
            char c = 0;
            if (::read(fd, &c, 1) != 1) {
                return;  // the server ended before it was ready
            }
            if (c == '\n') {
                m_name = ":" + digits;
                return;
            }
            digits += c;
        }
    }

    pid_t m_pid = -1;
    std::string m_name;
};

// A client of its own that offers a 1024 by 768 mode on the server's output for as
// long as it stays connected.
class ExtraMode {
public:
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
        XGetGeometry(m_display, DefaultRootWindow(m_display), &root, &x, &y, &w, &h, &border,
                     &depth);
        return {w, h};
    }

private:
    Display* m_display;
    bool m_added = false;
};

TEST(XrandrDisplay, WithoutAnX11DisplayEveryChangeIsRefused) {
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
    EXPECT_EQ(display.bitsPerPixel(), 32);

    struct Case {
        int width, height, bits;
    };
    for (const Case& c : {Case{1000, 700, 32}, Case{1024, 768, 32}, Case{1280, 1024, 16},
                          Case{4096, 4096, 32}, Case{0, 0, 32}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(display.changeMode(c.width, c.height, c.bits, false), DisplayChange::Failed);
    }
    // The current mode is offered, so asking for it succeeds.
    EXPECT_EQ(display.changeMode(1280, 1024, 24, false), DisplayChange::Successful);

    test::TestContext t;
    t.ctx.display = &display;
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
