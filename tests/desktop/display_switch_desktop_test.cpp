#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flows/shell/display_mode.h"
#include "support/desktop/desktop.h"
#include "support/desktop/extra_mode.h"
#include "support/desktop/pelmora_program.h"

namespace pelmora::desktop {
namespace {

constexpr ScreenSize kStartSize{1280, 1024};
constexpr ScreenSize kSwitchedSize{1024, 768};
constexpr int kCentreSlack = 3;  // pixels

std::string describe(const WindowPlace& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.width) + "x" +
           std::to_string(p.height) + " frame " + std::to_string(p.frameLeft) + "," +
           std::to_string(p.frameRight) + "," + std::to_string(p.frameTop) + "," +
           std::to_string(p.frameBottom);
}

// A desktop at 1280 by 1024 whose screen also offers 1024 by 768.
class DisplaySwitchOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready());
        modes = std::make_unique<ExtraMode>(desktop.display());
        if (!modes->added()) {
            GTEST_SKIP() << "the server offers no 1024x768 mode";
        }
        ASSERT_EQ(modes->rootSize(), kStartSize);
    }

    // The window's place once the window manager has framed it.
    std::optional<WindowPlace> framedPlace(WindowId window) {
        std::optional<WindowPlace> place;
        waitUntil([&] {
            place = modes->place(window);
            return place && place->frameTop > 0;
        });
        return place;
    }

    // The main window lies wholly on the switched screen, frame included, and is centred
    // on it: its own area or its frame, to within a few pixels.
    void expectCentredOnSwitchedScreen(WindowId window) {
        const auto p = framedPlace(window);
        ASSERT_TRUE(p);
        SCOPED_TRACE(describe(*p));
        const int left = p->x - p->frameLeft;
        const int top = p->y - p->frameTop;
        const int right = p->x + p->width + p->frameRight;
        const int bottom = p->y + p->height + p->frameBottom;
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LE(right, kSwitchedSize.first);
        EXPECT_LE(bottom, kSwitchedSize.second);
        auto near = [](int a, int b) { return std::abs(a - b) <= kCentreSlack; };
        const int middleX = kSwitchedSize.first / 2;
        const int middleY = kSwitchedSize.second / 2;
        EXPECT_TRUE(near(p->x + p->width / 2, middleX) || near((left + right) / 2, middleX));
        EXPECT_TRUE(near(p->y + p->height / 2, middleY) || near((top + bottom) / 2, middleY));
    }

    Desktop desktop;
    std::unique_ptr<ExtraMode> modes;
};

TEST_F(DisplaySwitchOnDesktop, TheMainWindowIsCentredOnTheSwitchedScreenAndSigtermSwitchesBack) {
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    ASSERT_TRUE(program.start());
    const WindowId main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    EXPECT_EQ(modes->rootSize(), kSwitchedSize);
    expectCentredOnSwitchedScreen(main);
    EXPECT_EQ(program.storeValue(kScreenToRestoreValue), "1280x1024");

    program.signal(SIGTERM);
    const auto ended = program.waitForExit();
    ASSERT_TRUE(ended) << "still running after SIGTERM";
    EXPECT_EQ(ended->code, 0) << program.output();
    EXPECT_EQ(modes->rootSize(), kStartSize);
    EXPECT_EQ(program.storeValue(kScreenToRestoreValue), std::nullopt);
}

TEST_F(DisplaySwitchOnDesktop, FirstRunBoxAtTheSwitchedCentreAndAKilledRunIsMendedAtTheNextStart) {
    PelmoraProgram program(desktop);
    ASSERT_TRUE(program.start());
    const WindowId setup = desktop.waitForWindow("Pelmora Setup");
    ASSERT_NE(setup, 0u) << program.output();
    EXPECT_EQ(modes->rootSize(), kSwitchedSize);
    {
        // Its top-left corner, frame included, at the centre of the switched screen.
        const auto p = framedPlace(setup);
        ASSERT_TRUE(p);
        SCOPED_TRACE(describe(*p));
        EXPECT_LE(std::abs(p->x - p->frameLeft - kSwitchedSize.first / 2), 1);
        EXPECT_LE(std::abs(p->y - p->frameTop - kSwitchedSize.second / 2), 1);
    }

    // Killed outright at the prompt: no shut-down runs, and the screen stays switched.
    program.signal(SIGKILL);
    ASSERT_TRUE(program.waitForExit());
    EXPECT_EQ(modes->rootSize(), kSwitchedSize);
    EXPECT_EQ(program.storeValue(kScreenToRestoreValue), "1280x1024");
    (void)modes->sizesSeen();

    // The next start switches back to the size the killed run found before it switches
    // again, and its own shut-down returns to that size.
    program.setUpFirstRunPool();
    ASSERT_TRUE(program.start());
    std::vector<ScreenSize> seen;
    const bool switchedAgain = waitUntil([&] {
        const auto more = modes->sizesSeen();
        seen.insert(seen.end(), more.begin(), more.end());
        return !seen.empty() && seen.back() == kSwitchedSize;
    });
    ASSERT_TRUE(switchedAgain) << program.output();
    EXPECT_NE(std::find(seen.begin(), seen.end(), kStartSize), seen.end());
    EXPECT_EQ(program.storeValue(kScreenToRestoreValue), "1280x1024");
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitForExit()) << "still running after SIGTERM";
    EXPECT_EQ(modes->rootSize(), kStartSize);
    EXPECT_EQ(program.storeValue(kScreenToRestoreValue), std::nullopt);
}

}  // namespace
}  // namespace pelmora::desktop
