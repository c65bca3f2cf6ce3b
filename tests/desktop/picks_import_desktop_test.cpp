#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"
#include "support/temp_dir.h"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kTitle = "Import Brackets";
// The player box's text field, in the main window's client area.
constexpr std::pair<int, int> kPlayerBox{596, 648};

// Two rows that can be imported and one with an error (Team 9 does not play in the first
// game), in a table of the first-run pool's teams.
constexpr const char* kTable =
    "Player,Round of 32 \xE2\x80\x93 game 1,65,96\r\n"
    "Ann,Team 0,Team 2,Team 0\r\n"
    "Bo,team 1, TEAM 3 ,Team 3\r\n"
    "Cy,Team 9,Team 2,Team 2\r\n";

// The program on a desktop with the first-run pool season1 open and a table of picks in
// the home folder.
class PicksImportOnDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready());
        program.setUpFirstRunPool();
        pool = program.baseDirectory() + "season1/";
        table = program.home() + "/picks.csv";
        test::writeBytes(table, kTable);
    }

    void start() {
        ASSERT_TRUE(program.start());
        main = desktop.waitForWindow("Bracket");
        ASSERT_NE(main, 0u) << program.output();
        ASSERT_TRUE(desktop.activate(main));
    }

    // File > Import Brackets..., the table's path typed into the file dialog; gives the
    // preview window, or 0.
    WindowId openPreview() {
        if (!MainWindow(desktop, main).choose(kImportBrackets)) {
            return 0;
        }
        const WindowId dialog = desktop.waitForWindow(kTitle);
        if (dialog == 0 || !desktop.activate(dialog)) {
            return 0;
        }
        desktop.key("ctrl+a");
        desktop.type(table);
        desktop.key("Return");
        if (!desktop.waitForUnmapped(dialog)) {
            return 0;
        }
        const WindowId preview = desktop.waitForWindow(kTitle, kWaitLimit, {dialog});
        return preview != 0 && desktop.activate(preview) ? preview : 0;
    }

    [[nodiscard]] std::vector<std::string> playerFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(pool)) {
            const std::string name = entry.path().filename().string();
            if (name != "initial.bkt" && name != "results.bkt") {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    Desktop desktop;
    PelmoraProgram program{desktop};
    WindowId main = 0;
    std::string pool;
    std::string table;
};

// The user's path: the table chosen, the preview read and accepted with Return, the
// summary closed; then the player box offers the new players and shows their picks.
TEST_F(PicksImportOnDesktop, ATableImportedThroughTheWindowWritesItsRowsAndListsThePlayers) {
    start();
    const WindowId preview = openPreview();
    ASSERT_NE(preview, 0u) << program.output();
    desktop.key("Return");
    ASSERT_TRUE(desktop.waitForUnmapped(preview)) << program.output();
    const WindowId summary = desktop.waitForWindow(kTitle, kWaitLimit, {preview});
    ASSERT_NE(summary, 0u) << program.output();
    ASSERT_TRUE(desktop.activate(summary));
    desktop.key("Return");
    ASSERT_TRUE(desktop.waitForUnmapped(summary)) << program.output();

    EXPECT_EQ(playerFiles(), (std::vector<std::string>{"Ann.bkt", "Bo.bkt"}));
    const std::string bo = pool + "Bo.bkt";
    EXPECT_EQ(test::slotLine(bo, 64), "Team 1");
    EXPECT_EQ(test::slotLine(bo, 65), "Team 3");
    EXPECT_EQ(test::slotLine(bo, 96), "Team 3");
    EXPECT_EQ(test::slotLine(bo, 97), "");

    // The player box lists Ann first (before "initial" and "results"): choosing the
    // first entry opens her bracket.
    ASSERT_TRUE(desktop.activate(main));
    const auto [x, y] = MainWindow(desktop, main).clientPoint(kPlayerBox.first, kPlayerBox.second);
    desktop.click(main, x, y);
    desktop.key("alt+Down");
    desktop.key("Home");
    desktop.key("Return");
    desktop.close(main);
    const auto ended = program.waitForExit();
    ASSERT_TRUE(ended) << "still running: a question?\n" << program.output();
    EXPECT_EQ(ended->code, 0);
    EXPECT_EQ(program.storeValue("LastBracket"), "Ann");
}

// A signal at each window of the import ends the program cleanly, and nothing is
// written: not at the file dialog, the preview or the question about existing players.
TEST_F(PicksImportOnDesktop, ASignalAtEachWindowOfTheImportEndsTheProgramAndWritesNothing) {
    const std::string annBefore = "kept";
    for (const char* stage : {"file dialog", "preview", "question"}) {
        SCOPED_TRACE(stage);
        const std::string here = stage;
        if (here == "question") {
            test::writeBytes(pool + "Ann.bkt", annBefore);
        }
        start();
        if (here == "file dialog") {
            ASSERT_TRUE(MainWindow(desktop, main).choose(kImportBrackets));
            ASSERT_NE(desktop.waitForWindow(kTitle), 0u) << program.output();
        } else {
            const WindowId preview = openPreview();
            ASSERT_NE(preview, 0u) << program.output();
            if (here == "question") {
                desktop.key("Return");
                ASSERT_TRUE(desktop.waitForUnmapped(preview));
                ASSERT_NE(desktop.waitForWindow(kTitle, kWaitLimit, {preview}), 0u)
                    << program.output();
            }
        }
        program.signal(SIGTERM);
        const auto ended = program.waitForExit(5s);
        ASSERT_TRUE(ended) << "still running after SIGTERM\n" << program.output();
        EXPECT_EQ(ended->code, 0);
        EXPECT_EQ(playerFiles(), here == "question" ? std::vector<std::string>{"Ann.bkt"}
                                                    : std::vector<std::string>{});
        if (here == "question") {
            EXPECT_EQ(test::readBytes(pool + "Ann.bkt"), annBefore);
        }
    }
}

}  // namespace
}  // namespace pelmora::desktop
