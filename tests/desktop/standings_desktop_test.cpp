#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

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

// The menu item opens the window; the computation fills its table and writes the page.
TEST(StandingsDesktop, TheMenuItemShowsTheStandingsAndWritesThePage) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    program.setUpFirstRunPool();
    const std::string pool = program.baseDirectory() + "season1/";
    writePool(pool);
    ASSERT_TRUE(program.start());
    const WindowId main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();

    ASSERT_TRUE(MainWindow(desktop, main).choose(kStandings));
    const WindowId standings = desktop.waitForWindow(kSeason1Title);
    ASSERT_NE(standings, 0u) << program.output();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(pool + "Standings.htm"); }));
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
