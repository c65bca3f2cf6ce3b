#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/bracket/text_file.h"
#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"

namespace pelmora::desktop {
namespace {

// The title of the program's message boxes.
constexpr const char* kBoxTitle = "Pelmora";
// How long a test watches for a box that must not come.
constexpr auto kNoBoxWatch = 2s;

// A window that redoes its work each time it becomes active, set up so that the work
// reports an error in a message box every time.
struct ActivationCase {
    const char* name;
    const char* title;    // the window's title
    MenuCommand command;  // the menu command that shows it
    const char* broken;   // the file of the pool that the work fails on
    const char* bytes;    // what that file holds; nullptr: it is missing
};

void PrintTo(const ActivationCase& c, std::ostream* out) {
    *out << c.name;
}

const ActivationCase kWindows[] = {
    // The pool made at the first run has no settings file: "Error loading settings.  ".
    {"Options", "Options", kOptions, "settings.bkt", nullptr},
    // A short results bracket: the corrupt-file report of the season score run.
    {"ScoreSeason", "Score Season", kScoreSeason, "results.bkt", "short\r\n"},
};

class WindowActivationOnDesktop : public ::testing::TestWithParam<ActivationCase> {
protected:
    // Waits for one message box, presses its OK, and checks that no further box comes.
    void oneBoxThenNone(const char* when) const {
        SCOPED_TRACE(when);
        const WindowId box = desktop.waitForWindow(kBoxTitle);
        ASSERT_NE(box, 0u) << "no message box";
        ASSERT_TRUE(desktop.activate(box));
        desktop.key("Return");
        ASSERT_TRUE(desktop.waitForNoWindow(kBoxTitle)) << "the box stayed";
        EXPECT_FALSE(waitUntil([&] { return !desktop.windows(kBoxTitle).empty(); }, kNoBoxWatch))
            << "another box came after OK";
    }

    Desktop desktop;
};

TEST_P(WindowActivationOnDesktop, OneMessageBoxPerActivation) {
    const ActivationCase& c = GetParam();
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    const std::string broken = program.baseDirectory() + "season1/" + c.broken;
    if (c.bytes != nullptr) {
        ASSERT_FALSE(writeFileAtomic(broken, c.bytes));
    }
    ASSERT_TRUE(program.start());
    const WindowId main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    ASSERT_TRUE(MainWindow(desktop, main).choose(c.command));
    const WindowId window = desktop.waitForWindow(c.title);
    ASSERT_NE(window, 0u) << program.output();
    oneBoxThenNone("shown from the menu");
    if (HasFatalFailure()) {
        return;
    }

    // Back to the main window and again to the window: a new activation, one box again.
    ASSERT_TRUE(desktop.activate(main));
    ASSERT_TRUE(desktop.activate(window) || !desktop.windows(kBoxTitle).empty());
    oneBoxThenNone("back from the main window");
    if (HasFatalFailure()) {
        return;
    }

    desktop.close(main);
    const auto ended = program.waitForExit();
    ASSERT_TRUE(ended) << program.output();
    EXPECT_EQ(ended->code, 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowActivationOnDesktop, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::desktop
