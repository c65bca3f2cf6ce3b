#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bracket/text_file.h"
#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;

// Places in the wizard's windows, in pixels of the window.
constexpr std::pair<int, int> kStep2Manual{76, 130};
constexpr std::pair<int, int> kStep2Next{312, 210};
constexpr std::pair<int, int> kStep3Next{292, 236};

// True when the window asks the window manager for no close function (Motif hints:
// flags with "functions", functions without "close").
bool asksForNoClose(const Desktop& desktop, WindowId window) {
    const std::string hints = desktop.property(window, "_MOTIF_WM_HINTS");
    const auto equals = hints.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const unsigned long flags = std::strtoul(hints.c_str() + equals + 1, &end, 0);
    const unsigned long functions = std::strtoul(end + 1, nullptr, 0);
    return (flags & 1u) != 0 && (functions & 0x20u) == 0 && (functions & 1u) == 0;
}

// A pool "season1" as the first run leaves it, the program on it, and the wizard
// walked by hand (hand-typed initial bracket) up to a given step.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready());
        program.setUpFirstRunPool();
        ASSERT_TRUE(program.start());
        main = desktop.waitForWindow("Bracket");
        ASSERT_NE(main, 0u) << program.output();
    }

    // Opens the wizard and goes on to `step` (1 to 4); the window of that step, or 0.
    WindowId walkTo(int step) {
        std::vector<WindowId> seen;
        const auto next = [&] {
            const WindowId w = desktop.waitForWindow("New Pool Wizard", kWaitLimit, seen);
            seen.push_back(w);
            return w;
        };
        if (!MainWindow(desktop, main).choose(kNewPool)) {
            return 0;
        }
        WindowId w = next();
        if (w == 0 || step == 1 || !desktop.activate(w)) {
            return w;
        }
        desktop.type("Office");
        desktop.key("Return");
        w = next();
        if (w == 0 || step == 2) {
            return w;
        }
        desktop.click(w, kStep2Manual.first, kStep2Manual.second);
        desktop.click(w, kStep2Next.first, kStep2Next.second);
        w = next();
        if (w == 0 || step == 3) {
            return w;
        }
        desktop.click(w, kStep3Next.first, kStep3Next.second);
        // "Fill in the initial bracket..." comes before the last step.
        if (!desktop.pressReturnIn(desktop.waitForWindow("Pelmora"))) {
            return 0;
        }
        return next();
    }

    // Leaves through File > Exit and waits for the end.
    void exitProgram() {
        ASSERT_TRUE(MainWindow(desktop, main).choose(kExit));
        const auto ended = program.waitForExit();
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->code, 0);
    }

    Desktop desktop;
    PelmoraProgram program{desktop};
    WindowId main = 0;
};

class WindowManagerCloseInWizard : public WizardTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowManagerCloseInWizard, ActsAsCancelInTheFirstThreeSteps) {
    const WindowId step = walkTo(GetParam());
    ASSERT_NE(step, 0u) << program.output();
    EXPECT_TRUE(asksForNoClose(desktop, step));
    if (GetParam() > 1) {
        ASSERT_TRUE(fs::exists(program.baseDirectory() + "Office"));
    }

    desktop.close(step);
    EXPECT_TRUE(desktop.waitForUnmapped(step));
    // Cancel removes the new pool and puts the old one back.
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(program.baseDirectory() + "Office"); }, 3s));
    exitProgram();
    EXPECT_EQ(program.storeValue("LastPath"), program.baseDirectory() + "season1/");
    EXPECT_EQ(program.storeValue("LastPool"), "season1:");
    EXPECT_EQ(test::readBytes(program.baseDirectory() + "settings.bkt"), "season1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Steps, WindowManagerCloseInWizard, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Step" + std::to_string(info.param); });

class ProgramEndInWizard : public WizardTest, public ::testing::WithParamInterface<int> {};

// The program ends with the wizard in step 2 or 3: the pool it made goes, and the next
// start reopens the pool and bracket of before without a message.
TEST_P(ProgramEndInWizard, LeavesNoHalfMadePool) {
    ASSERT_NE(walkTo(GetParam()), 0u) << program.output();
    ASSERT_TRUE(fs::exists(program.baseDirectory() + "Office"));
    program.signal(SIGTERM);
    const auto ended = program.waitForExit();
    ASSERT_TRUE(ended) << program.output();
    EXPECT_EQ(ended->code, 0);
    EXPECT_FALSE(fs::exists(program.baseDirectory() + "Office"));
    EXPECT_EQ(program.storeValue("LastPath"), program.baseDirectory() + "season1/");
    EXPECT_EQ(test::readBytes(program.baseDirectory() + "settings.bkt"), "season1\r\n");

    ASSERT_TRUE(program.start());
    main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    EXPECT_EQ(desktop.waitForWindow("Pelmora", 1500ms), 0u) << "a message at the start";
    exitProgram();
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgramEndInWizard, ::testing::Values(2, 3),
                         [](const auto& info) { return "Step" + std::to_string(info.param); });

TEST_F(WizardTest, WindowManagerCloseIsRefusedInTheLastStep) {
    const WindowId step4 = walkTo(4);
    ASSERT_NE(step4, 0u) << program.output();
    EXPECT_TRUE(asksForNoClose(desktop, step4));
    desktop.close(step4);
    ASSERT_TRUE(desktop.activate(step4));
    desktop.key("alt+F4");
    EXPECT_FALSE(desktop.waitForUnmapped(step4, 1s));
    EXPECT_TRUE(fs::exists(program.baseDirectory() + "Office"));
}

}  // namespace
}  // namespace pelmora::desktop
