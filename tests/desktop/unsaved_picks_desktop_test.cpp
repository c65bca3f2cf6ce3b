#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/bracket/text_file.h"
#include "flows/bracket/bracket_file.h"
#include "support/desktop/desktop.h"
#include "support/desktop/main_window.h"
#include "support/desktop/pelmora_program.h"

namespace pelmora::desktop {
namespace {

namespace fs = std::filesystem;
using test::slotLine;

// The print dialog's "Print All Brackets" button, in pixels of its window.
constexpr std::pair<int, int> kPrintAll{67, 321};
// Places in the wizard's windows, in pixels of the window.
constexpr std::pair<int, int> kStep2Manual{76, 130};
constexpr std::pair<int, int> kStep2Next{312, 210};
constexpr std::pair<int, int> kStep3Next{292, 236};
// The pool box's text field, in the main window's client area.
constexpr std::pair<int, int> kPoolBox{448, 648};

// A whole bracket in which the first team of each game goes on: Team 0 is champion.
BracketSlots favourites() {
    BracketSlots slots;
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        slots[s] = "Team " + std::to_string(s);
    }
    for (int s = kFirstRoundSlots; s < kSlotCount; ++s) {
        const int child = 2 * (s - kFirstRoundSlots);
        slots[s] = slots[child];
    }
    return slots;
}

// The program on a desktop with Ann's whole bracket open in the pool season1 (and a
// second pool, Lunch). A click on Team 1 has made it the winner of its game and of every
// game Team 0 had won: picks that are not saved yet.
class UnsavedPicksOnDesktop : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready());
        program.setUpFirstRunPool();
        annFile = program.baseDirectory() + "season1/Ann.bkt";
        ASSERT_FALSE(writeFileAtomic(annFile, bracketFileBytes(favourites())));
        annSaved = test::readBytes(annFile);
        const std::string lunch = program.baseDirectory() + "Lunch";
        fs::create_directories(lunch);
        fs::copy_file(program.baseDirectory() + "season1/initial.bkt", lunch + "/initial.bkt");
        program.setStoreValue("LastBracket", "Ann");
        program.setStoreValue("LastPool", "season1");
    }

    // Starts the program and picks Team 1 in Ann's bracket.
    void startAndPick() {
        ASSERT_TRUE(program.start());
        main = desktop.waitForWindow("Bracket");
        ASSERT_NE(main, 0u) << program.output();
        pick();
    }
    void pick() const {
        ASSERT_TRUE(desktop.activate(main));
        MainWindow(desktop, main).clickSlot(1);
        ASSERT_TRUE(waitUntil([&] { return !program.recoveryFiles().empty(); }))
            << program.output();
    }
    [[nodiscard]] bool picksSaved() const { return slotLine(annFile, 64) == "Team 1"; }

    // The question about unsaved picks, answered with keys: Return (Save, the default),
    // Tab and Return (Discard) or Escape (Cancel).
    void answer(const std::string& keys) const {
        const WindowId box = desktop.waitForWindow("Pelmora");
        ASSERT_NE(box, 0u) << "no question\n" << program.output();
        ASSERT_TRUE(desktop.activate(box));
        for (std::size_t start = 0; start < keys.size();) {
            const std::size_t end = keys.find(' ', start);
            desktop.key(keys.substr(start, end - start));
            start = end == std::string::npos ? keys.size() : end + 1;
        }
        ASSERT_TRUE(desktop.waitForUnmapped(box)) << program.output();
    }

    // Ends the program with the window manager's close; no question may come.
    void closeWithoutQuestion() {
        desktop.close(main);
        const auto ended = program.waitForExit();
        ASSERT_TRUE(ended) << "still running: a question?\n" << program.output();
        EXPECT_EQ(ended->code, 0);
    }

    Desktop desktop;
    PelmoraProgram program{desktop};
    WindowId main = 0;
    std::string annFile;
    std::string annSaved;
};

// A path that would replace or clear the bracket on show, or end the program.
struct LosingPath {
    const char* name;
    bool endsProgram;
    // Takes the path; the question about the picks then shows.
    std::function<void(UnsavedPicksOnDesktop&)> take;
    // Once the question is answered Save or Discard: checks that the path went on, and
    // ends the program (unless the path did).
    std::function<void(UnsavedPicksOnDesktop&)> wentOn;
};

void PrintTo(const LosingPath& path, std::ostream* out) {
    *out << path.name;
}

struct Reply {
    const char* name;
    const char* keys;
};

void PrintTo(const Reply& reply, std::ostream* out) {
    *out << reply.name;
}

void chooseFromMenu(UnsavedPicksOnDesktop& t, const MenuCommand& command);

class LosingPathOnDesktop : public UnsavedPicksOnDesktop,
                            public ::testing::WithParamInterface<std::tuple<LosingPath, Reply>> {};

// The bracket that the store names after a clean end.
void expectLastBracket(UnsavedPicksOnDesktop& t, const char* name);

const LosingPath kPaths[] = {
    {"NewBracket", false, [](UnsavedPicksOnDesktop& t) { chooseFromMenu(t, kNewBracket); },
     [](UnsavedPicksOnDesktop& t) {
         // The name box follows; cancelling it leaves the initial bracket open.
         const WindowId box = t.desktop.waitForWindow("Player name");
         ASSERT_NE(box, 0u) << t.program.output();
         ASSERT_TRUE(t.desktop.activate(box));
         t.desktop.key("Escape");
         expectLastBracket(t, "initial");
     }},
    {"LoadInitial", false, [](UnsavedPicksOnDesktop& t) { chooseFromMenu(t, kLoadInitial); },
     [](UnsavedPicksOnDesktop& t) { expectLastBracket(t, "initial"); }},
    {"LoadResults", false, [](UnsavedPicksOnDesktop& t) { chooseFromMenu(t, kLoadResults); },
     [](UnsavedPicksOnDesktop& t) { expectLastBracket(t, "results"); }},
    {"ClearBracket", false, [](UnsavedPicksOnDesktop& t) { chooseFromMenu(t, kClearBracket); },
     [](UnsavedPicksOnDesktop& t) {
         // Saving the cleared bracket asks whether to save it incomplete: it is empty.
         chooseFromMenu(t, kSaveBracket);
         const WindowId box = t.desktop.waitForWindow("Pelmora");
         ASSERT_NE(box, 0u) << "the bracket was not cleared";
         ASSERT_TRUE(t.desktop.activate(box));
         t.desktop.key("Escape");  // No: nothing saved
         ASSERT_TRUE(t.desktop.waitForUnmapped(box));
         expectLastBracket(t, "Ann");
     }},
    {"PoolSwitch", false,
     [](UnsavedPicksOnDesktop& t) {
         ASSERT_TRUE(t.desktop.activate(t.main));
         const auto [x, y] =
             MainWindow(t.desktop, t.main).clientPoint(kPoolBox.first, kPoolBox.second);
         t.desktop.click(t.main, x, y);
         t.desktop.key("alt+Down");
         t.desktop.key("Home");  // Lunch, before season1
         t.desktop.key("Return");
     },
     [](UnsavedPicksOnDesktop& t) {
         expectLastBracket(t, "initial");
         EXPECT_EQ(t.program.storeValue("LastPath"), t.program.baseDirectory() + "Lunch");
     }},
    {"PrintAll", false,
     [](UnsavedPicksOnDesktop& t) {
         chooseFromMenu(t, kPrint);
         const WindowId print = t.desktop.waitForWindow("Print Bracket");
         ASSERT_NE(print, 0u) << t.program.output();
         ASSERT_TRUE(t.desktop.activate(print));
         t.desktop.click(print, kPrintAll.first, kPrintAll.second);
     },
     [](UnsavedPicksOnDesktop& t) {
         // Every bracket printed, each loaded into the main window: the last one stays.
         ASSERT_TRUE(waitUntil([&] {
             std::error_code ignored;
             return fs::exists(t.program.printoutDirectory(), ignored) &&
                    std::distance(fs::directory_iterator(t.program.printoutDirectory()),
                                  fs::directory_iterator()) >= 3;
         })) << t.program.output();
         expectLastBracket(t, "results");
     }},
    {"Exit", true, [](UnsavedPicksOnDesktop& t) { chooseFromMenu(t, kExit); }, {}},
    {"WindowManagerClose", true, [](UnsavedPicksOnDesktop& t) { t.desktop.close(t.main); }, {}},
    {"AltF4",
     true,
     [](UnsavedPicksOnDesktop& t) {
         ASSERT_TRUE(t.desktop.activate(t.main));
         t.desktop.key("alt+F4");
     },
     {}},
    {"WizardStep3", false,
     [](UnsavedPicksOnDesktop& t) {
         chooseFromMenu(t, kNewPool);
         const WindowId step1 = t.desktop.waitForWindow("New Pool Wizard");
         ASSERT_NE(step1, 0u);
         ASSERT_TRUE(t.desktop.activate(step1));
         t.desktop.type("Office");
         t.desktop.key("Return");
         const WindowId step2 = t.desktop.waitForWindow("New Pool Wizard", kWaitLimit, {step1});
         ASSERT_NE(step2, 0u);
         t.desktop.click(step2, kStep2Manual.first, kStep2Manual.second);
         t.desktop.click(step2, kStep2Next.first, kStep2Next.second);
         const WindowId step3 =
             t.desktop.waitForWindow("New Pool Wizard", kWaitLimit, {step1, step2});
         ASSERT_NE(step3, 0u);
         t.desktop.click(step3, kStep3Next.first, kStep3Next.second);
     },
     [](UnsavedPicksOnDesktop& t) {
         // The wizard went on: it asks for the initial bracket to be filled in.
         ASSERT_TRUE(t.desktop.pressReturnIn(t.desktop.waitForWindow("Pelmora")))
             << t.program.output();
         t.closeWithoutQuestion();
         EXPECT_EQ(t.program.storeValue("LastPath"), t.program.baseDirectory() + "Office");
     }},
};

const Reply kReplies[] = {{"Save", "Return"}, {"Discard", "Tab Return"}, {"Cancel", "Escape"}};

void chooseFromMenu(UnsavedPicksOnDesktop& t, const MenuCommand& command) {
    ASSERT_TRUE(MainWindow(t.desktop, t.main).choose(command));
}

void expectLastBracket(UnsavedPicksOnDesktop& t, const char* name) {
    t.closeWithoutQuestion();
    EXPECT_EQ(t.program.storeValue("LastBracket"), name);
}

TEST_P(LosingPathOnDesktop, AsksFirstAndDoesWhatTheAnswerSays) {
    const auto& [path, reply] = GetParam();
    startAndPick();
    path.take(*this);
    answer(reply.keys);
    const std::string choice = reply.name;

    if (choice == "Cancel") {
        // Nothing changed: still running, the picks unsaved and kept against a crash.
        EXPECT_FALSE(program.waitForExit(500ms)) << "the program ended";
        EXPECT_EQ(test::readBytes(annFile), annSaved);
        EXPECT_EQ(program.recoveryFiles().size(), 1u);
        // They are still there to be saved.
        ASSERT_TRUE(desktop.activate(main));
        chooseFromMenu(*this, kSaveBracket);
        ASSERT_TRUE(waitUntil([&] { return picksSaved(); })) << program.output();
        return;
    }
    if (path.endsProgram) {
        const auto ended = program.waitForExit();
        ASSERT_TRUE(ended) << program.output();
        EXPECT_EQ(ended->code, 0);
    } else {
        path.wentOn(*this);
    }
    EXPECT_EQ(picksSaved(), choice == "Save");
    if (choice == "Discard") {
        EXPECT_EQ(test::readBytes(annFile), annSaved);
    }
    EXPECT_TRUE(program.recoveryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, LosingPathOnDesktop,
                         ::testing::Combine(::testing::ValuesIn(kPaths),
                                            ::testing::ValuesIn(kReplies)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

TEST_F(UnsavedPicksOnDesktop, AKilledProgramsPicksAreRestoredAtTheNextStartAndSaved) {
    startAndPick();
    program.signal(SIGKILL);
    ASSERT_TRUE(program.waitForExit());
    EXPECT_EQ(test::readBytes(annFile), annSaved);
    ASSERT_EQ(program.recoveryFiles().size(), 1u);

    // The next start opens the last bracket as it was saved, then offers the picks.
    program.setStoreValue("LastBracket", "initial");
    ASSERT_TRUE(program.start());
    main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    const WindowId offer = desktop.waitForWindow("Pelmora");
    ASSERT_NE(offer, 0u) << program.output();
    ASSERT_TRUE(desktop.pressReturnIn(offer));  // Restore
    EXPECT_EQ(test::readBytes(annFile), annSaved);

    // Restored unsaved: closing asks, and Save writes them.
    desktop.close(main);
    answer("Return");
    const auto ended = program.waitForExit();
    ASSERT_TRUE(ended) << program.output();
    EXPECT_EQ(ended->code, 0);
    EXPECT_TRUE(picksSaved());
    EXPECT_EQ(program.storeValue("LastBracket"), "Ann");
    EXPECT_TRUE(program.recoveryFiles().empty());
}

TEST_F(UnsavedPicksOnDesktop, EscapeOrTheCloseBoxPutsTheOfferOfKilledPicksOffToTheNextStart) {
    startAndPick();
    program.signal(SIGKILL);
    ASSERT_TRUE(program.waitForExit());
    ASSERT_EQ(program.recoveryFiles().size(), 1u);
    const std::string left = program.recoveryFiles().front();
    const std::string leftBytes = test::readBytes(left);

    for (const std::string way : {"Escape", "close box"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(program.start());
        main = desktop.waitForWindow("Bracket");
        ASSERT_NE(main, 0u) << program.output();
        const WindowId offer = desktop.waitForWindow("Pelmora");
        ASSERT_NE(offer, 0u) << program.output();
        ASSERT_TRUE(desktop.activate(offer));
        if (way == "Escape") {
            desktop.key("Escape");
        } else {
            desktop.close(offer);
        }
        ASSERT_TRUE(desktop.waitForUnmapped(offer, 3s)) << "the question stayed";
        // Nothing restored, nothing dropped: the picks wait for the next start.
        EXPECT_EQ(program.recoveryFiles(), std::vector<std::string>{left});
        EXPECT_EQ(test::readBytes(left), leftBytes);
        closeWithoutQuestion();
        EXPECT_EQ(test::readBytes(annFile), annSaved);
        EXPECT_EQ(program.recoveryFiles(), std::vector<std::string>{left});
    }

    // Offered again, and restored.
    ASSERT_TRUE(program.start());
    main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    ASSERT_TRUE(desktop.pressReturnIn(desktop.waitForWindow("Pelmora"))) << program.output();
    chooseFromMenu(*this, kSaveBracket);
    ASSERT_TRUE(waitUntil([&] { return picksSaved(); })) << program.output();
    closeWithoutQuestion();
    EXPECT_TRUE(program.recoveryFiles().empty());
}

TEST_F(UnsavedPicksOnDesktop, ATerminationSignalKeepsThePicksForTheNextStartOnly) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        startAndPick();
        program.signal(signal);
        const auto ended = program.waitForExit(3s);
        ASSERT_TRUE(ended) << program.output();
        EXPECT_EQ(ended->code, 0);
        EXPECT_EQ(test::readBytes(annFile), annSaved);
        ASSERT_EQ(program.recoveryFiles().size(), 1u);

        // Discarded at the next start, and not offered again.
        ASSERT_TRUE(program.start());
        main = desktop.waitForWindow("Bracket");
        const WindowId offer = desktop.waitForWindow("Pelmora");
        ASSERT_NE(offer, 0u) << program.output();
        ASSERT_TRUE(desktop.activate(offer));
        desktop.key("Tab");
        desktop.key("Return");
        ASSERT_TRUE(desktop.waitForUnmapped(offer));
        EXPECT_TRUE(program.recoveryFiles().empty());
        closeWithoutQuestion();
        EXPECT_EQ(test::readBytes(annFile), annSaved);
    }
}

TEST_F(UnsavedPicksOnDesktop, UndoAndRedoByKeysAcrossPicksAndClearing) {
    startAndPick();
    desktop.key("ctrl+z");  // back to the bracket as saved: nothing to keep
    ASSERT_TRUE(waitUntil([&] { return program.recoveryFiles().empty(); }));
    desktop.key("ctrl+shift+z");
    ASSERT_TRUE(waitUntil([&] { return program.recoveryFiles().size() == 1u; }));
    desktop.key("ctrl+z");
    ASSERT_TRUE(waitUntil([&] { return program.recoveryFiles().empty(); }));
    desktop.key("ctrl+y");
    ASSERT_TRUE(waitUntil([&] { return program.recoveryFiles().size() == 1u; }));

    // Cleared, the picks dropped; the menu's Undo brings them back.
    chooseFromMenu(*this, kClearBracket);
    answer("Tab Return");
    ASSERT_TRUE(waitUntil([&] { return program.recoveryFiles().empty(); }));
    chooseFromMenu(*this, kUndo);
    ASSERT_TRUE(waitUntil([&] { return program.recoveryFiles().size() == 1u; }));
    chooseFromMenu(*this, kSaveBracket);
    ASSERT_TRUE(waitUntil([&] { return picksSaved(); })) << program.output();
    closeWithoutQuestion();
}

TEST_F(UnsavedPicksOnDesktop, NewBracketAsksBeforeReplacingAPlayer) {
    ASSERT_TRUE(program.start());
    main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    for (const char* keys : {"Return", "Escape", "shift+Tab Return"}) {
        SCOPED_TRACE(keys);
        chooseFromMenu(*this, kNewBracket);
        const WindowId name = desktop.waitForWindow("Player name");
        ASSERT_NE(name, 0u) << program.output();
        ASSERT_TRUE(desktop.activate(name));
        desktop.key("ctrl+a");
        desktop.type("Ann");
        desktop.key("Return");
        answer(keys);
        if (std::string(keys) != "shift+Tab Return") {
            // No is the default, and Escape says No too.
            EXPECT_EQ(test::readBytes(annFile), annSaved);
        }
    }
    // Replaced by the initial bracket, whose later slots are empty.
    ASSERT_TRUE(waitUntil([&] { return slotLine(annFile, 64).empty(); }));
    EXPECT_EQ(slotLine(annFile, 0), "Team 0");
    closeWithoutQuestion();
}

TEST_F(UnsavedPicksOnDesktop, ASignalAtTheSaveDialogsReplaceQuestionEndsTheProgram) {
    ASSERT_TRUE(program.start());
    main = desktop.waitForWindow("Bracket");
    ASSERT_NE(main, 0u) << program.output();
    chooseFromMenu(*this, kSaveBracketAs);
    const WindowId dialog = desktop.waitForWindow("Save As...");
    ASSERT_NE(dialog, 0u) << program.output();
    ASSERT_TRUE(desktop.activate(dialog));
    desktop.key("ctrl+a");
    desktop.type("Ann.bkt");
    desktop.key("Return");
    // The dialog's own question, under its title.
    ASSERT_NE(desktop.waitForWindow("Save As...", kWaitLimit, {dialog}), 0u) << program.output();
    program.signal(SIGTERM);
    const auto ended = program.waitForExit(3s);
    ASSERT_TRUE(ended) << "still running at the question\n" << program.output();
    EXPECT_EQ(ended->code, 0);
    EXPECT_EQ(test::readBytes(annFile), annSaved);
}

}  // namespace
}  // namespace pelmora::desktop
