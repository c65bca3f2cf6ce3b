#include <string>

#include <gtest/gtest.h>

#include "core/bracket/text_file.h"
#include "support/desktop/desktop.h"
#include "support/desktop/pelmora_program.h"

namespace pelmora::desktop {
namespace {

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.ready()); }

    Desktop desktop;
    PelmoraProgram program{desktop};
};

TEST_F(StartUpTest, FirstRunPromptStandsAloneAndTheWelcomeTakesTheFocus) {
    ASSERT_TRUE(program.start());
    const WindowId prompt = desktop.waitForWindow("Pelmora Setup");
    ASSERT_NE(prompt, 0u) << program.output();
    // The main window shows only once the set-up is done.
    EXPECT_TRUE(desktop.windows("Bracket").empty());
    ASSERT_TRUE(desktop.pressReturnIn(prompt));
    for (int box = 0; box < 2; ++box) {
        ASSERT_TRUE(desktop.pressReturnIn(desktop.waitForWindow("Pelmora"))) << box;
    }
    EXPECT_NE(desktop.waitForWindow("Bracket"), 0u);

    const WindowId welcome = desktop.waitForWindow("Welcome");
    ASSERT_NE(welcome, 0u);
    EXPECT_TRUE(waitUntil([&] { return desktop.activeWindow() == welcome; }, 3s));
    // Enter presses "Get Started": the wizard opens and the greeting goes.
    desktop.key("Return");
    EXPECT_NE(desktop.waitForWindow("New Pool Wizard"), 0u);
    EXPECT_TRUE(desktop.waitForUnmapped(welcome));
}

TEST_F(StartUpTest, MainWindowStaysShownAfterAStartUpMessageBox) {
    // The last bracket is short: loading it reports an error in a message box. Once
    // the box is answered the main window must be there; the fault this guards against
    // came and went with timing, so the start is tried several times.
    program.setUpFirstRunPool();
    test::writeBytes(program.baseDirectory() + "season1/short.bkt", "Team 0\r\nTeam 1\r\n");
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE(attempt);
        program.setStoreValue("LastBracket", "short");
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(desktop.pressReturnIn(desktop.waitForWindow("Pelmora"))) << program.output();
        const auto mainWindows = [&] { return !desktop.windows("Bracket").empty(); };
        ASSERT_TRUE(waitUntil(mainWindows, 3s)) << "the main window stayed hidden";
        program.signal(SIGTERM);
        ASSERT_TRUE(program.waitForExit());
    }
}

}  // namespace
}  // namespace pelmora::desktop
