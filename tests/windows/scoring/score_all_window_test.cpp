/*
 * Tests the season score window. They cover its designed layout and show that an exception thrown
 * by the windows port is caught inside a button handler and reported as a message. Activation
 * scores each player bracket in the pool against results.bkt and fills the totals list and the
 * report page; a failed run hides the page and empties the list. Coming back from a message box
 * does not start a new run. The fixture writes results.bkt with slot s holding "T" plus s, bob.bkt
 * identical to it, and Ann.bkt differing only in the champion slot.
 */
#include "windows/scoring/score_all_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <memory>
#include <stdexcept>

#include "flows/bracket/bracket_file.h"
#include "support/fake_prompter.h"
#include "support/fake_windows.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::TempDir;
using test::writeBytes;

// Windows that bring the season score window up to date, as the program's do.
class RefreshingWindows : public test::FakeWindows {
public:
    // Null until SetUp; refreshAll ignores calls before that.
    ScoreAllWindow* window = nullptr;
    void refreshAll() override {
        if (window != nullptr) {
            window->refreshFromState();
        }
    }
};

class ScoreAllWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.curPath = pool.path();
        BracketSlots results;
        for (int s = 0; s < kSlotCount; ++s) {
            results[s] = "T" + std::to_string(s);
        }
        writeBytes(pool.file("results.bkt"), bracketFileBytes(results));
        BracketSlots ann = results;
        // Ann misses only the champion, so her 324 against the available 354 puts that slot at 30
        // points.
        ann[kChampionSlot] = "Nobody";
        writeBytes(pool.file("Ann.bkt"), bracketFileBytes(ann));
        writeBytes(pool.file("bob.bkt"), bracketFileBytes(results));
        windows.window = &window;
    }

    // A bare WindowActivate event runs the window's activation handling without any real change of
    // the active window.
    void activate() {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &e);
    }
    void deactivate() {
        QEvent e(QEvent::WindowDeactivate);
        QApplication::sendEvent(&window, &e);
    }

    TempDir pool;
    AppState state;
    test::FakePrompter prompter;
    RefreshingWindows windows;
    Context ctx{state, prompter, windows};
    ScoreAllWindow window{ctx};
};

TEST_F(ScoreAllWindowTest, HasTheDesignedControls) {
    EXPECT_EQ(window.objectName(), "seasonReportWindow");
    EXPECT_EQ(window.windowTitle(), "Score Season");
    EXPECT_EQ(window.size(), QSize(663, 521));
    auto* list = window.findChild<QListWidget*>("totalsList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry(), QRect(10, 6, 151, 433));
    EXPECT_TRUE(QFontInfo(list->font()).fixedPitch());
    EXPECT_DOUBLE_EQ(list->font().pointSizeF(), 9.75);
    auto* browser = window.findChild<QTextBrowser*>("reportView");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->geometry(), QRect(168, 4, 480, 505));
    // The report stays hidden until a run succeeds.
    EXPECT_FALSE(browser->isVisibleTo(&window));
    for (const char* name : {"scoreButton", "cancelButton"}) {
        EXPECT_NE(window.findChild<QPushButton*>(name), nullptr) << name;
    }
    EXPECT_EQ(window.findChild<QPushButton*>("scoreButton")->text(), "Score All");
    auto* files = window.findChild<QListWidget*>("poolFileList");
    ASSERT_NE(files, nullptr);
    EXPECT_FALSE(files->isVisibleTo(&window));
    // Hidden and disabled, yet filled by a run, as the later count of three shows.
    EXPECT_FALSE(files->isEnabled());
    EXPECT_FALSE(window.findChild<QListWidget*>("poolFolderList")->isVisibleTo(&window));
}

// A window port that throws while a button's handler runs: the exception stops at the
// window, a message says what happened, and the window goes on working.
TEST_F(ScoreAllWindowTest, AnExceptionFromAPortNeverLeavesTheHandler) {
    // Only hide throws, so pressing Cancel, which hides the window, raises the exception inside
    // the click handler.
    class ThrowingWindows : public test::FakeWindows {
    public:
        void hide(WindowId) override { throw std::runtime_error("window system gone"); }
    } throwing;
    Context throwingCtx{state, prompter, throwing};
    // Shares state and prompter with the fixture but reaches the throwing port through its own
    // context.
    ScoreAllWindow other{throwingCtx};
    auto* cancel = other.findChild<QPushButton*>("cancelButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_NO_THROW(cancel->click());
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"An unexpected error occured. window system gone"});
    prompter.shown.clear();
    // The window still scores after the exception. Two entries means Ann and bob, with results.bkt
    // not counted as a player.
    state.scoreAll.dirPath = pool.path();
    other.findChild<QPushButton*>("scoreButton")->click();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(state.scoreAll.list.size(), 2u);
}

TEST_F(ScoreAllWindowTest, ActivationFillsTheListAndShowsThePage) {
    activate();

    EXPECT_TRUE(prompter.shown.empty());
    auto* list = window.findChild<QListWidget*>("totalsList");
    ASSERT_EQ(list->count(), 2);
    // Each entry is the padded total, two spaces, then the player name.
    EXPECT_EQ(list->item(0)->text(), " 324  Ann");
    EXPECT_EQ(list->item(1)->text(), " 354  bob");
    auto* browser = window.findChild<QTextBrowser*>("reportView");
    EXPECT_TRUE(browser->isVisibleTo(&window));
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.contains("Points Available: 354")) << text.toStdString();
    EXPECT_TRUE(text.contains("Picked Nobody to win.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Summary of results")) << text.toStdString();
    // All three .bkt files are listed, results.bkt included.
    EXPECT_EQ(window.findChild<QListWidget*>("poolFileList")->count(), 3);

    // A new player and a press of "Score All" rebuild both.
    writeBytes(pool.file("Cy.bkt"), "");
    // The empty Cy.bkt makes the run report one message, answered Ok.
    prompter.answers = {Answer::Ok};
    window.findChild<QPushButton*>("scoreButton")->click();
    EXPECT_EQ(prompter.messages().size(), 1u);
    // With a valid copy of the results, the next run adds Cy as a third row.
    writeBytes(pool.file("Cy.bkt"), test::readBytes(pool.file("results.bkt")));
    window.findChild<QPushButton*>("scoreButton")->click();
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(browser->toPlainText().contains("Cy:"));

    // Shown first so the hide done by Cancel can be seen.
    windows.show(WindowId::ScoreAll);
    window.findChild<QPushButton*>("cancelButton")->click();
    EXPECT_FALSE(windows.isVisible(WindowId::ScoreAll));
}

TEST_F(ScoreAllWindowTest, ActivationHidesAnEarlierPageWhenTheRunFails) {
    activate();
    auto* browser = window.findChild<QTextBrowser*>("reportView");
    ASSERT_TRUE(browser->isVisibleTo(&window));

    // A truncated results file makes the next activation fail, report once, hide the page and
    // empty the list.
    writeBytes(pool.file("results.bkt"), "short\r\n");
    activate();
    EXPECT_EQ(prompter.messages().size(), 1u);
    EXPECT_FALSE(browser->isVisibleTo(&window));
    EXPECT_EQ(window.findChild<QListWidget*>("totalsList")->count(), 0);
}

TEST_F(ScoreAllWindowTest, ComingBackFromAMessageBoxIsNoNewActivation) {
    // Every run reports the short results file; a run per return from its own message
    // box would never end.
    writeBytes(pool.file("results.bkt"), "short\r\n");
    activate();
    ASSERT_EQ(prompter.messages().size(), 1u);

    // A modal box shown and hidden between a deactivation and an activation plays the part of a
    // message box; that return must not run again.
    QDialog box;
    box.setModal(true);
    box.show();
    deactivate();
    box.hide();
    activate();
    EXPECT_EQ(prompter.messages().size(), 1u);

    // Coming back from another window of the program runs again.
    deactivate();
    activate();
    EXPECT_EQ(prompter.messages().size(), 2u);
}

}  // namespace
}  // namespace pelmora
