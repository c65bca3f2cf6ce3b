#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"
#include "support/desktop/slow_server.h"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;

// A signal ends the program within this time, whatever it was doing.
constexpr auto kPromptly = 3s;

struct SignalCase {
    int number;
    const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr SignalCase kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// A desktop whose screen offers 1024 x 768 besides its own 1280 x 1024, so that the
// program switches the display and has to switch it back.
class SignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready());
        ASSERT_TRUE(desktop.offerMode(1024, 768));
    }

    // Starts the program and waits for its window `title`.
    WindowId startAndWaitFor(const std::string& title) {
        EXPECT_TRUE(program.start());
        const WindowId w = desktop.waitForWindow(title);
        EXPECT_NE(w, 0u) << "no window " << title << "\n" << program.output();
        EXPECT_EQ(desktop.screenSize(), (std::pair{1024, 768}));
        return w;
    }

    // Sends the signal and expects the program to end at once, cleanly, the display
    // switched back.
    void expectCleanEndOn(int signal) {
        program.signal(signal);
        const auto ended = program.waitForExit(kPromptly);
        ASSERT_TRUE(ended) << "still running " << kPromptly.count() << " s after the signal";
        EXPECT_EQ(ended->code, 0) << "signal " << ended->signal << "\n" << program.output();
        EXPECT_EQ(desktop.screenSize(), (std::pair{1280, 1024}));
    }

    Desktop desktop;
    PelmoraProgram program{desktop};
};

class SignalAfterStartUp : public SignalTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalAfterStartUp, EndsTheProgramAndStoresWhereItWas) {
    program.setUpFirstRunPool();
    program.setStoreValue("LastPool", "kept pool:");
    ASSERT_NE(startAndWaitFor("Bracket"), 0u);
    expectCleanEndOn(GetParam().number);
    EXPECT_EQ(program.storeValue("LastPath"), program.baseDirectory() + "season1/");
    EXPECT_EQ(program.storeValue("LastPool"), "kept pool:");
    EXPECT_EQ(program.storeValue("LastBracket"), "initial");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAfterStartUp, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

class SignalAtTheFirstRunPrompt : public SignalTest,
                                  public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalAtTheFirstRunPrompt, EndsWithoutTheSetUpAndTheNextStartAsksAgain) {
    ASSERT_NE(startAndWaitFor("Pelmora Setup"), 0u);
    expectCleanEndOn(GetParam().number);
    // Nothing of the set-up happened, and the store does not claim it did.
    EXPECT_FALSE(fs::exists(program.baseDirectory()));
    EXPECT_EQ(program.storeValue("FirstRun"), std::nullopt);
    EXPECT_EQ(program.storeValue("installDirectory"), std::nullopt);

    ASSERT_TRUE(program.start());
    const WindowId prompt = desktop.waitForWindow("Pelmora Setup");
    ASSERT_NE(prompt, 0u) << program.output();
    ASSERT_TRUE(desktop.pressReturnIn(prompt));
    // The set-up now runs to its end: two messages, then the welcome.
    for (int box = 0; box < 2; ++box) {
        ASSERT_TRUE(desktop.pressReturnIn(desktop.waitForWindow("Pelmora"))) << box;
    }
    EXPECT_NE(desktop.waitForWindow("Welcome"), 0u);
    EXPECT_TRUE(fs::exists(program.baseDirectory() + "season1/initial.bkt"));
    EXPECT_EQ(program.storeValue("FirstRun"), "no");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtTheFirstRunPrompt, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignalTest, AtAStartUpMessageBoxEndsTheProgramAndASecondSignalIsHarmless) {
    // The last pool is gone: start-up reports it in a message box.
    program.setUpFirstRunPool();
    program.setStoreValue("LastPath", program.baseDirectory() + "gone/");
    ASSERT_NE(startAndWaitFor("Pelmora"), 0u);
    program.signal(SIGTERM);
    program.signal(SIGINT);
    expectCleanEndOn(SIGHUP);
    EXPECT_EQ(program.storeValue("LastPool"), "season1:");
    EXPECT_EQ(program.storeValue("LastPath"), program.baseDirectory() + "gone/");
}

TEST_F(SignalTest, WithAFileDialogOpenEndsTheProgramAndSavesNothing) {
    program.setUpFirstRunPool();
    const MainWindow main(desktop, startAndWaitFor("Bracket"));
    ASSERT_NE(main.id(), 0u);
    ASSERT_TRUE(main.choose(kSaveBracketAs));
    ASSERT_NE(desktop.waitForWindow("Save As..."), 0u);
    expectCleanEndOn(SIGTERM);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator(program.baseDirectory() + "season1")) {
        ++files;
    }
    EXPECT_EQ(files, 2u);  // initial.bkt and results.bkt, nothing saved besides
    EXPECT_EQ(program.storeValue("LastBracket"), "initial");
}

TEST_F(SignalTest, AtAWizardStepEndsTheProgram) {
    program.setUpFirstRunPool();
    const MainWindow main(desktop, startAndWaitFor("Bracket"));
    ASSERT_TRUE(main.choose(kNewPool));
    const WindowId step1 = desktop.waitForWindow("New Pool Wizard");
    ASSERT_NE(step1, 0u);
    ASSERT_TRUE(desktop.activate(step1));
    desktop.type("Office");
    desktop.key("Return");
    ASSERT_NE(desktop.waitForWindow("New Pool Wizard", kWaitLimit, {step1}), 0u);
    expectCleanEndOn(SIGTERM);
    // Step 2 had not changed the pool yet.
    EXPECT_EQ(program.storeValue("LastPath"), program.baseDirectory() + "season1/");
}

TEST_F(SignalTest, AtTheSeasonRunsShortFileBoxEndsTheProgramOnceTheRunIsDone) {
    // Two players: Ann's bracket is whole, Bob's ends early, which the run reports in a
    // message box part-way through.
    program.setUpFirstRunPool();
    const std::string pool = program.baseDirectory() + "season1/";
    BracketSlots ann;
    for (int s = 0; s < kSlotCount; ++s) {
        ann[s] = "Team " + std::to_string(s);
    }
    ASSERT_FALSE(writeFileAtomic(pool + "Ann.bkt", bracketFileBytes(ann)));
    ASSERT_FALSE(writeFileAtomic(pool + "Bob.bkt", "Team 0\r\nTeam 1\r\n"));

    const MainWindow main(desktop, startAndWaitFor("Bracket"));
    ASSERT_TRUE(main.choose(kScoreSeason));
    ASSERT_NE(desktop.waitForWindow("Pelmora"), 0u) << program.output();
    expectCleanEndOn(SIGTERM);
    // The box closed as OK, so the run went on past Bob and wrote its page before the
    // program ended.
    const std::string page = test::readBytes(pool + "Score.htm");
    EXPECT_NE(page.find("<b>Ann:</b>"), std::string::npos) << page;
    EXPECT_EQ(page.find("Bob"), std::string::npos) << page;
    EXPECT_NE(page.find("</body></html>"), std::string::npos) << page;
}

TEST_F(SignalTest, DuringADownloadEndsTheProgramAndKeepsTheOldFile) {
    // The server answers the probe and then sends the results bracket's first bytes only.
    SlowServer server({{"/", "ok", false}, {"/results.html", "Team 0\r\nTeam 1\r\n", true}});
    ASSERT_TRUE(server.listening());
    program.setUpFirstRunPool();
    program.setStoreValue("downloadServer", server.baseUrl());
    program.setStoreValue("probeSite", server.baseUrl() + "/");
    const std::string results = program.baseDirectory() + "season1/results.bkt";
    const std::string before = test::readBytes(results);

    const MainWindow main(desktop, startAndWaitFor("Bracket"));
    ASSERT_TRUE(main.choose(kUpdateResults));
    ASSERT_TRUE(waitUntil([&] { return server.stalledRequests() > 0; })) << program.output();
    expectCleanEndOn(SIGTERM);
    EXPECT_EQ(test::readBytes(results), before);
}

}  // namespace
}  // namespace pelmora::desktop
