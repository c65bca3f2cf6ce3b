#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"

namespace pelmora::desktop {
namespace {

// The boxes stand at 408, 638 (pool) and 556, 638 (player) of the main window's client
// area, 145 x 21 pixels each.
constexpr int kBoxTop = 638;
constexpr int kBoxHeight = 21;

struct BoxCase {
    const char* name;
    int left;             // the box's left edge in the client area
    const char* setting;  // the stored value a choice in the box changes
    // What a choice of the last entry of the box's list stores, when the list was read
    // once (before the new entry came) and when it was read again.
    const char* lastOfFirstRead;
    const char* lastOfSecondRead;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

const BoxCase kBoxes[] = {
    {"PoolBox", 408, "LastPath", "season1", "zzz"},
    {"PlayerBox", 556, "LastBracket", "results", "zzz"},
};

// The program on a desktop with three pools: Lunch, Office and season1, the last one open
// with its initial bracket.
class QuickBoxOnDesktop : public ::testing::TestWithParam<BoxCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready());
        program.setUpFirstRunPool();
        for (const char* pool : {"Lunch", "Office"}) {
            addPool(pool);
        }
        ASSERT_TRUE(program.start());
        main = desktop.waitForWindow("Bracket");
        ASSERT_NE(main, 0u) << program.output();
        ASSERT_TRUE(desktop.activate(main));
        std::tie(boxX, boxY) =
            MainWindow(desktop, main).clientPoint(GetParam().left + 40, kBoxTop + kBoxHeight / 2);
    }

    void addPool(const std::string& name) const {
        const std::string dir = program.baseDirectory() + name;
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(program.baseDirectory() + "season1/initial.bkt",
                                   dir + "/initial.bkt");
    }

    // Ends the program through the close box, so that it stores where it was.
    void closeProgram() {
        desktop.close(main);
        const auto ended = program.waitForExit();
        ASSERT_TRUE(ended) << program.output();
        EXPECT_EQ(ended->code, 0);
    }

    Desktop desktop;
    PelmoraProgram program{desktop};
    WindowId main = 0;
    // A point inside the box's text field, in the main window.
    int boxX = 0;
    int boxY = 0;
};

TEST_P(QuickBoxOnDesktop, AWheelNotchOverTheBoxChoosesNothing) {
    const BoxCase& c = GetParam();
    const auto before = program.storeValue(c.setting);
    // Two notches down: each would have stepped to the next entry and chosen it.
    desktop.wheel(main, boxX, boxY, -2);
    // Still the same program state: nothing asked, nothing loaded.
    EXPECT_TRUE(desktop.windows("Pelmora").empty());
    closeProgram();
    EXPECT_EQ(program.storeValue(c.setting), before);
    EXPECT_EQ(program.storeValue("LastPath"), program.baseDirectory() + "season1/");
    EXPECT_EQ(program.storeValue("LastBracket"), "initial");
}

TEST_P(QuickBoxOnDesktop, FocusBackFromTheMenuBarIsNoNewFocus) {
    const BoxCase& c = GetParam();
    // Clicking into the box reads its list; a new entry then comes on disk.
    desktop.click(main, boxX, boxY);
    addPool("zzz");
    std::filesystem::copy_file(program.baseDirectory() + "season1/initial.bkt",
                               program.baseDirectory() + "season1/zzz.bkt");
    // Into the menu bar and out again with Escape.
    desktop.key("alt");
    desktop.key("Escape");
    // Open the list, choose its last entry: the one of the list as it was first read.
    desktop.key("alt+Down");
    desktop.key("End");
    desktop.key("Return");
    closeProgram();
    const std::string chosen =
        std::string(c.setting) == "LastPath"
            ? program.storeValue(c.setting).value_or("").substr(program.baseDirectory().size())
            : program.storeValue(c.setting).value_or("");
    EXPECT_EQ(chosen, c.lastOfFirstRead);
    EXPECT_NE(chosen, c.lastOfSecondRead);
}

INSTANTIATE_TEST_SUITE_P(Boxes, QuickBoxOnDesktop, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::desktop
