#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/desktop/child_process.h"
#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;
using test::slotLine;

// Places in the wizard's windows and the print dialog, in pixels of the window.
constexpr std::pair<int, int> kStep2Manual{76, 130};
constexpr std::pair<int, int> kStep2Next{312, 210};
constexpr std::pair<int, int> kStep3Player{116, 121};
constexpr std::pair<int, int> kStep3AddPlayer{116, 160};
constexpr std::pair<int, int> kStep3Next{292, 236};
constexpr std::pair<int, int> kStep4Save{96, 20};
constexpr std::pair<int, int> kPrintButton{64, 22};

void click(const Desktop& desktop, WindowId window, std::pair<int, int> at) {
    desktop.click(window, at.first, at.second);
}

// Answers every message box ("Pelmora") with its default button until none has come
// for a moment; how many there were.
int answerMessages(const Desktop& desktop) {
    int answered = 0;
    for (;;) {
        const WindowId box = desktop.waitForWindow("Pelmora", 700ms);
        if (box == 0 || !desktop.pressReturnIn(box)) {
            return answered;
        }
        ++answered;
    }
}

std::vector<fs::path> filesIn(const std::string& directory) {
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) {
        files.push_back(entry.path());
    }
    return files;
}

// A new user's first session and the start after it, by mouse and keyboard only: the
// first-run set-up, the welcome, the New Pool Wizard with a hand-typed initial bracket
// and one player, a pick in the results and in a new player's bracket, the season
// report, a printout (to PDF: there is no printer), Exit, and a restart that reopens
// the pool and the bracket.
TEST(Journey, FirstRunToRestart) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    PelmoraProgram program(desktop);
    const std::string pool = program.baseDirectory() + "Office/";

    // First run: confirm the offered directory and the two messages.
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(desktop.pressReturnIn(desktop.waitForWindow("Pelmora Setup"))) << program.output();
    EXPECT_EQ(answerMessages(desktop), 2);
    const MainWindow main(desktop, desktop.waitForWindow("Bracket"));
    ASSERT_NE(main.id(), 0u);

    // The welcome has the focus: Enter is "Get Started".
    const WindowId welcome = desktop.waitForWindow("Welcome");
    ASSERT_NE(welcome, 0u);
    ASSERT_TRUE(waitUntil([&] { return desktop.activeWindow() == welcome; }, 3s));
    desktop.key("Return");

    // The wizard: the pool's name, the hand-typed path, one player.
    const WindowId step1 = desktop.waitForWindow("New Pool Wizard");
    ASSERT_NE(step1, 0u);
    ASSERT_TRUE(desktop.activate(step1));
    desktop.type("Office");
    desktop.key("Return");
    const WindowId step2 = desktop.waitForWindow("New Pool Wizard", kWaitLimit, {step1});
    ASSERT_NE(step2, 0u);
    click(desktop, step2, kStep2Manual);
    click(desktop, step2, kStep2Next);
    const WindowId step3 = desktop.waitForWindow("New Pool Wizard", kWaitLimit, {step1, step2});
    ASSERT_NE(step3, 0u);
    click(desktop, step3, kStep3Player);
    desktop.type("alice");
    click(desktop, step3, kStep3AddPlayer);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(pool + "alice.bkt"); }));
    click(desktop, step3, kStep3Next);
    EXPECT_EQ(answerMessages(desktop), 1);  // fill in the initial bracket
    const WindowId step4 =
        desktop.waitForWindow("New Pool Wizard", kWaitLimit, {step1, step2, step3});
    ASSERT_NE(step4, 0u);

    // The 64 teams typed into the main window, slot after slot with Tab.
    std::string teams;
    for (int slot = 0; slot < 64; ++slot) {
        teams += "Club" + std::to_string(slot) + "\t";
    }
    ASSERT_TRUE(desktop.activate(main.id()));
    main.clickSlot(0);
    desktop.type(teams);
    click(desktop, step4, kStep4Save);
    EXPECT_GE(answerMessages(desktop), 1);
    EXPECT_TRUE(desktop.waitForUnmapped(step4));
    EXPECT_EQ(slotLine(pool + "initial.bkt", 63), "Club63");
    EXPECT_EQ(slotLine(pool + "alice.bkt", 0), "Club0");

    // The results bracket is open now: Club0 wins its first game.
    main.clickSlot(0);
    ASSERT_TRUE(main.choose(kSaveBracket));
    ASSERT_TRUE(waitUntil([&] { return slotLine(pool + "results.bkt", 64) == "Club0"; }))
        << slotLine(pool + "results.bkt", 64);

    // A new player, bob, picks Club0 too.
    ASSERT_TRUE(main.choose(kNewBracket));
    const WindowId name = desktop.waitForWindow("Player name");
    ASSERT_TRUE(desktop.activate(name));
    desktop.key("ctrl+a");
    desktop.type("bob");
    ASSERT_TRUE(desktop.pressReturnIn(name));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(pool + "bob.bkt"); }));
    main.clickSlot(0);
    ASSERT_TRUE(main.choose(kSaveBracket));
    EXPECT_EQ(answerMessages(desktop), 1);  // saved, though not filled out? Yes
    ASSERT_TRUE(waitUntil([&] { return slotLine(pool + "bob.bkt", 64) == "Club0"; }));
    ASSERT_TRUE(main.choose(kScoreBracket));
    answerMessages(desktop);

    // The season report.
    ASSERT_TRUE(main.choose(kScoreSeason));
    const WindowId season = desktop.waitForWindow("Score Season");
    ASSERT_NE(season, 0u) << program.output();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(pool + "Score.htm"); }));
    const std::string report = test::readBytes(pool + "Score.htm");
    EXPECT_NE(report.find("alice"), std::string::npos) << report;
    // bob's one pick is right: the first round's 2 points.
    const auto bobAt = report.find("bob");
    ASSERT_NE(bobAt, std::string::npos) << report;
    EXPECT_NE(report.find("Total Points: 2", bobAt), std::string::npos) << report;
    desktop.close(season);
    ASSERT_TRUE(desktop.waitForUnmapped(season));

    // A printout of the open bracket, as a PDF in the documents folder.
    ASSERT_TRUE(main.choose(kPrint));
    const WindowId print = desktop.waitForWindow("Print Bracket");
    ASSERT_NE(print, 0u) << program.output();
    click(desktop, print, kPrintButton);
    ASSERT_TRUE(waitUntil([&] { return !filesIn(program.printoutDirectory()).empty(); }))
        << program.output();
    const fs::path pdf = filesIn(program.printoutDirectory()).front();
    EXPECT_NE(pdf.filename().string().find("bob"), std::string::npos) << pdf;
    const CommandResult text = desktop.run({"pdftotext", pdf.string(), "-"});
    EXPECT_NE(text.output.find("Club0"), std::string::npos) << text.output;
    desktop.close(print);

    // Exit stores where the user was.
    ASSERT_TRUE(main.choose(kExit));
    const auto ended = program.waitForExit();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 0);
    EXPECT_EQ(program.storeValue("LastPool"), "Office");
    EXPECT_EQ(program.storeValue("LastPath"), program.baseDirectory() + "Office");
    EXPECT_EQ(program.storeValue("LastBracket"), "bob");

    // The next start reopens the pool and bob's bracket, picks and all, without a word:
    // saving it writes the same bytes again.
    const std::string bob = test::readBytes(pool + "bob.bkt");
    const auto saved = fs::last_write_time(pool + "bob.bkt");
    ASSERT_TRUE(program.start());
    const MainWindow again(desktop, desktop.waitForWindow("Bracket"));
    ASSERT_NE(again.id(), 0u) << program.output();
    EXPECT_EQ(answerMessages(desktop), 0);
    EXPECT_TRUE(desktop.windows("Welcome").empty());
    ASSERT_TRUE(again.choose(kSaveBracket));
    EXPECT_EQ(answerMessages(desktop), 1);  // saved, though not filled out? Yes
    EXPECT_TRUE(waitUntil([&] { return fs::last_write_time(pool + "bob.bkt") != saved; }));
    EXPECT_EQ(test::readBytes(pool + "bob.bkt"), bob);
    ASSERT_TRUE(again.choose(kExit));
    const auto endedAgain = program.waitForExit();
    ASSERT_TRUE(endedAgain);
    EXPECT_EQ(endedAgain->code, 0);
    EXPECT_EQ(program.storeValue("LastBracket"), "bob");
}

}  // namespace
}  // namespace pelmora::desktop
