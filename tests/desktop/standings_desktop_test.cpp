#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bracket/bracket_slots.h"
#include "flows/bracket/bracket_file.h"
#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"
#include "support/desktop/window_image.h"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;

// The standings window's title in the pool the program opens with: its name as the main
// window shows it, which the first run made "season1:".
const std::string kSeason1Title = "Standings \u2014 season1:";

// The pool box stands at 408, 638 of the main window's client area, 145 x 21 pixels.
constexpr int kPoolBoxLeft = 408;
constexpr int kPoolBoxTop = 638;

// The standings window's table, in pixels of the window, inside its frame.
constexpr int kTableLeft = 12;
constexpr int kTableTop = 30;
constexpr int kTableWidth = 456;
constexpr int kTableHeight = 418;

// A pool of three players whose first two rounds are played: fifteen games, 32768
// outcomes, are still open.
void writePool(const std::string& pool) {
    BracketSlots results;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        results[s] = "Team " + std::to_string(s);
    }
    for (int s = kFirstRoundSlots; s < 112; ++s) {
        results[s] = results[2 * (s - kFirstRoundSlots)];
    }
    test::writeBytes(pool + "results.bkt", bracketFileBytes(results));

    // Each player carries its winners through: the first team of each game, the second,
    // or the first up to the Final Four and the second after it.
    const auto bracket = [&results](int pick) {
        BracketSlots b = results;
        for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
            const int feeder = 2 * (s - kFirstRoundSlots);
            const bool second = pick == 1 || (pick == 2 && s >= 120);
            b[s] = b[feeder + (second ? 1 : 0)];
        }
        return b;
    };
    test::writeBytes(pool + "Ann.bkt", bracketFileBytes(bracket(0)));
    test::writeBytes(pool + "bob.bkt", bracketFileBytes(bracket(1)));
    test::writeBytes(pool + "Zo\xc3\xab & Co.bkt", bracketFileBytes(bracket(2)));
}

// The program's windows once its Standings window has been opened from the menu and has
// computed the pool: the page is written. Zero ids when something did not come.
struct StandingsShown {
    WindowId main = 0;
    WindowId standings = 0;
};

StandingsShown showStandings(const Desktop& desktop, PelmoraProgram& program,
                             const std::string& pool) {
    if (!program.start()) {
        return {};
    }
    const WindowId main = desktop.waitForWindow("Bracket");
    if (main == 0 || !MainWindow(desktop, main).choose(kStandings)) {
        return {main, 0};
    }
    const WindowId standings = desktop.waitForWindow(kSeason1Title);
    if (standings == 0 || !waitUntil([&] { return fs::exists(pool + "Standings.htm"); })) {
        return {main, 0};
    }
    return {main, standings};
}

// The menu item opens the window; the computation fills its table and writes the page.
TEST(StandingsDesktop, TheMenuItemShowsTheStandingsAndWritesThePage) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    const std::string pool = program.baseDirectory() + "season1/";
    writePool(pool);
    const auto [main, standings] = showStandings(desktop, program, pool);
    ASSERT_NE(standings, 0u) << program.output();
    const std::string page = test::readBytes(pool + "Standings.htm");
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos) << page;
    EXPECT_NE(page.find("32768 outcomes, exact"), std::string::npos) << page;
    for (const char* name : {"<td>Ann</td>", "<td>bob</td>", "<td>Zo\xc3\xab &amp; Co</td>"}) {
        EXPECT_NE(page.find(name), std::string::npos) << name << "\n" << page;
    }

    // The table shows its header and a line for each of the three players.
    int bands = 0;
    EXPECT_TRUE(waitUntil([&] {
        const auto image = captureWindow(desktop.display(), standings);
        bands = image ? darkBands(*image, kTableLeft, kTableTop, kTableWidth, kTableHeight) : 0;
        return bands >= 4;
    })) << bands;

    desktop.close(standings);
    EXPECT_TRUE(desktop.waitForUnmapped(standings));
    desktop.close(main);
    EXPECT_TRUE(program.waitForExit()) << program.output();
}

// A signal while the standings are computing ends the program as the close box does: the
// computation is cancelled, its thread ended, and the program exits normally.
TEST(StandingsDesktop, ASignalWhileComputingEndsTheProgramCleanly) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    // Every game open and thousands of players: a long simulation.
    const std::string pool = program.baseDirectory() + "season1/";
    BracketSlots picks;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        picks[s] = "Team " + std::to_string(s);
    }
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        picks[s] = picks[2 * (s - kFirstRoundSlots)];
    }
    const std::string bytes = bracketFileBytes(picks);
    for (int player = 0; player < 3000; ++player) {
        test::writeBytes(pool + "P" + std::to_string(player) + ".bkt", bytes);
    }
    ASSERT_TRUE(program.start());
    const WindowId main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();

    ASSERT_TRUE(MainWindow(desktop, main).choose(kStandings));
    ASSERT_NE(desktop.waitForWindow(kSeason1Title), 0u) << program.output();
    program.signal(SIGTERM);
    const auto status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << program.output();
    EXPECT_EQ(status->code, 0) << program.output();
    EXPECT_EQ(status->signal, 0);
    EXPECT_FALSE(fs::exists(pool + "Standings.htm"));
}

// The rightmost column of `image` within x, y, width x height that holds a dark pixel
// (text), or -1.
int darkRight(const WindowImage& image, int x, int y, int width, int height) {
    for (int column = std::min(image.width, x + width) - 1; column >= std::max(0, x); --column) {
        for (int row = std::max(0, y); row < std::min(image.height, y + height); ++row) {
            const std::uint32_t p = image.at(column, row);
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 240) {
                return column;
            }
        }
    }
    return -1;
}

// The line above the table that says how many outcomes there are, in pixels of the
// window.
constexpr int kLineLeft = 10;
constexpr int kLineTop = 4;
constexpr int kLineWidth = 460;
constexpr int kLineHeight = 20;

// How far the text of that line reaches.
int outcomesLineEnd(const Desktop& desktop, WindowId standings) {
    const auto image = captureWindow(desktop.display(), standings);
    return image ? darkRight(*image, kLineLeft, kLineTop, kLineWidth, kLineHeight) : -1;
}

// The pixels of that line.
std::vector<std::uint32_t> outcomesLine(const Desktop& desktop, WindowId standings) {
    std::vector<std::uint32_t> pixels;
    if (const auto image = captureWindow(desktop.display(), standings)) {
        for (int y = kLineTop; y < std::min(image->height, kLineTop + kLineHeight); ++y) {
            for (int x = kLineLeft; x < std::min(image->width, kLineLeft + kLineWidth); ++x) {
                pixels.push_back(image->at(x, y));
            }
        }
    }
    return pixels;
}

// The What if page from the keyboard: Alt+W takes the focus to the first open game (the
// first quarterfinal), a team is chosen from its list. The standings are those of that world (the
// line above the table says so), while the page and the results stay as they were; a
// signal with a game's list open ends the program cleanly.
TEST(StandingsDesktop, WhatIfFromTheKeyboardShowsThatWorldAndChangesNoFile) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    const std::string pool = program.baseDirectory() + "season1/";
    writePool(pool);
    const std::string results = test::readBytes(pool + "results.bkt");
    const WindowId standings = showStandings(desktop, program, pool).standings;
    ASSERT_NE(standings, 0u) << program.output();
    const std::string page = test::readBytes(pool + "Standings.htm");
    int before = -1;
    ASSERT_TRUE(waitUntil([&] {
        before = outcomesLineEnd(desktop, standings);
        return before > 0;
    }));

    ASSERT_TRUE(desktop.activate(standings));
    desktop.key("alt+w");
    desktop.key("alt+Down");
    desktop.key("Down");
    desktop.key("Return");
    // "32768 outcomes, exact" becomes "16384 outcomes, exact — What if: 1 winner fixed".
    int after = -1;
    EXPECT_TRUE(waitUntil([&] {
        after = outcomesLineEnd(desktop, standings);
        return after > before + 100;
    })) << before
        << " " << after;
    EXPECT_EQ(test::readBytes(pool + "Standings.htm"), page);
    EXPECT_EQ(test::readBytes(pool + "results.bkt"), results);

    // The focus stays on the game: the next one, Tab away, is chosen from the keyboard too.
    const std::vector<std::uint32_t> oneFixed = outcomesLine(desktop, standings);
    desktop.key("Tab");
    desktop.key("alt+Down");
    desktop.key("Down");
    desktop.key("Return");
    // "8,192 outcomes, exact — What if: 2 winners fixed".
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<std::uint32_t> line = outcomesLine(desktop, standings);
        return !line.empty() && line != oneFixed;
    }));

    // The list of the next game open, and a signal.
    desktop.key("Tab");
    desktop.key("alt+Down");
    program.signal(SIGTERM);
    const auto status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << program.output();
    EXPECT_EQ(status->code, 0) << program.output();
    EXPECT_EQ(test::readBytes(pool + "Standings.htm"), page);
    EXPECT_EQ(test::readBytes(pool + "results.bkt"), results);
}

// Choosing another pool in the main window's pool box while the standings are shown: the
// window names the new pool and computes its standings.
TEST(StandingsDesktop, APoolSwitchRenamesTheWindowAndComputesTheNewPool) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    const std::string base = program.baseDirectory();
    writePool(base + "season1/");
    // "Lunch" comes first in the pool box's list.
    fs::create_directories(base + "Lunch");
    writePool(base + "Lunch/");
    fs::copy_file(base + "season1/initial.bkt", base + "Lunch/initial.bkt");
    fs::rename(base + "Lunch/bob.bkt", base + "Lunch/Cy.bkt");
    ASSERT_TRUE(program.start());
    const WindowId main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();

    ASSERT_TRUE(MainWindow(desktop, main).choose(kStandings));
    const WindowId standings = desktop.waitForWindow(kSeason1Title);
    ASSERT_NE(standings, 0u) << program.output();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(base + "season1/Standings.htm"); }));
    // The user moves it aside to reach the main window's pool box.
    desktop.run({"xdotool", "windowmove", std::to_string(standings), "700", "0"});

    ASSERT_TRUE(desktop.activate(main));
    const auto [boxX, boxY] =
        MainWindow(desktop, main).clientPoint(kPoolBoxLeft + 40, kPoolBoxTop + 10);
    desktop.click(main, boxX, boxY);
    desktop.key("alt+Down");
    desktop.key("Home");
    desktop.key("Return");

    EXPECT_TRUE(waitUntil([&] { return desktop.title(standings) == "Standings \u2014 Lunch"; }))
        << desktop.title(standings) << "\n"
        << program.output();
    EXPECT_TRUE(desktop.isMapped(standings));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(base + "Lunch/Standings.htm"); }))
        << program.output();
    const std::string page = test::readBytes(base + "Lunch/Standings.htm");
    EXPECT_NE(page.find("<td>Cy</td>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<td>bob</td>"), std::string::npos) << page;

    desktop.close(standings);
    EXPECT_TRUE(desktop.waitForUnmapped(standings));
    desktop.close(main);
    EXPECT_TRUE(program.waitForExit()) << program.output();
    EXPECT_EQ(program.storeValue("LastPath"), base + "Lunch");
}

// A pool without results: the standings' message box is answered, and the standings
// window, not the main window, is the active one again.
TEST(StandingsDesktop, TheWindowIsActiveAgainAfterItsMessageBox) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    const std::string pool = program.baseDirectory() + "season1/";
    writePool(pool);
    fs::remove(pool + "results.bkt");
    ASSERT_TRUE(program.start());
    const WindowId main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();

    ASSERT_TRUE(MainWindow(desktop, main).choose(kStandings));
    const WindowId standings = desktop.waitForWindow(kSeason1Title);
    ASSERT_NE(standings, 0u) << program.output();
    const WindowId box = desktop.waitForWindow("Pelmora");
    ASSERT_NE(box, 0u) << program.output();
    ASSERT_TRUE(desktop.pressReturnIn(box));

    EXPECT_TRUE(waitUntil([&] { return desktop.activeWindow() == standings; }))
        << "active: " << desktop.title(desktop.activeWindow());
    EXPECT_TRUE(desktop.windows("Pelmora").empty());

    desktop.close(standings);
    EXPECT_TRUE(desktop.waitForUnmapped(standings));
    desktop.close(main);
    EXPECT_TRUE(program.waitForExit()) << program.output();
}

// A switch to a pool whose initial bracket is spoilt and which has no results: the main
// window's message box comes first, the standings' over it. Once both are answered, the
// standings window is the active one.
TEST(StandingsDesktop, TheWindowIsActiveAgainAfterBoxesOverOneAnother) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    const std::string base = program.baseDirectory();
    writePool(base + "season1/");
    fs::create_directories(base + "Broken");
    test::writeBytes(base + "Broken/initial.bkt", "Team 0\r\nTeam 1\r\n");
    ASSERT_TRUE(program.start());
    const WindowId main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    ASSERT_TRUE(MainWindow(desktop, main).choose(kStandings));
    const WindowId standings = desktop.waitForWindow(kSeason1Title);
    ASSERT_NE(standings, 0u) << program.output();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(base + "season1/Standings.htm"); }));
    desktop.run({"xdotool", "windowmove", std::to_string(standings), "700", "0"});

    ASSERT_TRUE(desktop.activate(main));
    const auto [boxX, boxY] =
        MainWindow(desktop, main).clientPoint(kPoolBoxLeft + 40, kPoolBoxTop + 10);
    desktop.click(main, boxX, boxY);
    desktop.key("alt+Down");
    desktop.key("Home");
    desktop.key("Return");

    ASSERT_TRUE(waitUntil([&] { return desktop.windows("Pelmora").size() == 2; }))
        << program.output();
    // The box in front, then the one under it.
    const WindowId front = desktop.activeWindow();
    const auto boxes = desktop.windows("Pelmora");
    ASSERT_NE(std::find(boxes.begin(), boxes.end(), front), boxes.end());
    desktop.key("Return");
    ASSERT_TRUE(desktop.waitForUnmapped(front));
    const WindowId under = desktop.windows("Pelmora").at(0);
    ASSERT_TRUE(desktop.pressReturnIn(under));

    EXPECT_TRUE(waitUntil([&] { return desktop.activeWindow() == standings; }))
        << "active: " << desktop.title(desktop.activeWindow());
    EXPECT_EQ(desktop.title(standings), "Standings \u2014 Broken");

    desktop.close(standings);
    EXPECT_TRUE(desktop.waitForUnmapped(standings));
    desktop.close(main);
    EXPECT_TRUE(program.waitForExit()) << program.output();
}

}  // namespace
}  // namespace pelmora::desktop
