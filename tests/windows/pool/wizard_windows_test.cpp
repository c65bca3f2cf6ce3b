/*
 * Checks the four New Pool Wizard windows against a Context whose window manager brings every
 * registered view up to date after each event. Each test builds one window, adds it to `views` so
 * that refreshAll reaches it, and then checks its fixed look: title, window type, missing close
 * and min/max buttons, fixed size, captions and positions. It then drives the window with Qt key,
 * mouse and focus events. It checks what the window writes into AppState's wizard fields and what
 * it creates under a temporary base folder, such as settings.bkt and player brackets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_context.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "windows/pool/new_pool_wiz1.h"
#include "windows/pool/new_pool_wiz2.h"
#include "windows/pool/new_pool_wiz3.h"
#include "windows/pool/new_pool_wiz4.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Brings the wizard's windows up to date after each event, as the program's window
// manager does.
class RefreshingWindows : public test::FakeWindows {
public:
    // Windows to refresh, not owned; a test assigns its window here right after constructing it,
    // and a window left out never shows later state changes.
    std::vector<NewPoolWizWindow*> views;
    // Calls refreshFromState on each registered view, so a change a window makes to the state
    // shows up in that same window, such as cancel emptying the name field.
    void refreshAll() override {
        for (auto* v : views) {
            v->refreshFromState();
        }
    }
};

// Like TestContext but with RefreshingWindows; ctx is declared last because it is built from the
// three members above it.
struct WizardContext {
    AppState state;
    test::FakePrompter prompter;
    RefreshingWindows windows;
    Context ctx{state, prompter, windows};
};

// EXPECT_NE does not stop the test, so a missing widget is reported by its name and the null
// pointer is still returned.
template <typename T>
T* child(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// findChildren searches the whole tree, so labels inside group boxes are included too.
QStringList labelTexts(QWidget& window) {
    QStringList texts;
    for (auto* l : window.findChildren<QLabel*>()) {
        texts << l->text();
    }
    return texts;
}

// A window with equal minimum and maximum size cannot be resized, so checking both pins the exact
// fixed size.
void expectWizardWindow(QWidget& window, Qt::WindowType kind, QSize size) {
    EXPECT_EQ(window.windowTitle(), "New Pool Wizard");
    // WindowType_Mask keeps only the type bits, such as Dialog or Tool, and drops hint flags like
    // stays-on-top.
    EXPECT_EQ(window.windowFlags() & Qt::WindowType_Mask, kind);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(window.minimumSize(), size);
    EXPECT_EQ(window.maximumSize(), size);
}

// Each test gets a fresh temporary base folder, which is removed with the files the wizard wrote
// when the test ends.
class WizardWindowsTest : public ::testing::Test {
protected:
    // The base path gets a trailing separator; the pool made in step one is then expected at
    // <temp>/Office.
    void SetUp() override { w.state.basePath = base.path() + "/"; }
    TempDir base;
    WizardContext w;
};

TEST_F(WizardWindowsTest, StepOneTypesValidatesAndCreatesThePool) {
    NewPoolWiz1 window(w.ctx);
    w.windows.views = {&window};
    expectWizardWindow(window, Qt::Dialog, QSize(371, 253));
    EXPECT_TRUE(
        labelTexts(window).contains("First, enter a name for your new pool.  Then in the "
                                    "boxes below, set the points for each round."));
    EXPECT_TRUE(labelTexts(window).contains("Name Your New NCAA Pool"));
    EXPECT_TRUE(labelTexts(window).contains("Champion:"));
    auto* frame = window.findChild<QGroupBox*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Points for Each Round");
    EXPECT_EQ(frame->geometry(), QRect(54, 76, 249, 113));
    auto* points8 = child<QLineEdit>(window, "points8");
    EXPECT_EQ(points8->parent(), frame);
    EXPECT_EQ(points8->geometry(), QRect(96, 80, 25, 19));
    // points8 holds the third round's points: it maps to wizard.points[2] and becomes the third
    // line of settings.bkt.
    EXPECT_EQ(points8->text(), "10");
    auto* next = child<QPushButton>(window, "nextButton");
    EXPECT_EQ(next->text(), "Next >>");
    EXPECT_TRUE(next->isDefault());
    EXPECT_EQ(child<QPushButton>(window, "cancelButton")->text(), "Cancel");

    // Typing goes into the state at once; leaving a point field validates it.
    window.show();
    // Selecting the default 10 first makes the typed text replace it instead of being added to it.
    points8->selectAll();
    QTest::keyClicks(points8, "12abc");
    EXPECT_EQ(w.state.wizard.points[2], "12abc");
    // The event is sent straight to the field, because nothing here moves the focus; leaving the
    // field cuts "12abc" to "12" in both the state and the field.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(points8, &out);
    EXPECT_EQ(w.state.wizard.points[2], "12");
    EXPECT_EQ(points8->text(), "12");

    // Enter in the name field presses "Next >>".
    auto* poolName = child<QLineEdit>(window, "poolName");
    QTest::keyClicks(poolName, "Office");
    EXPECT_EQ(w.state.wizard.poolName, "Office");
    // The six points are written one per line with CR LF; only the third differs from the
    // defaults, 10 having become 12.
    QTest::keyClick(poolName, Qt::Key_Return);
    EXPECT_EQ(test::readBytes(base.file("Office/settings.bkt")),
              "2\r\n5\r\n12\r\n15\r\n20\r\n30\r\n");
    EXPECT_TRUE(w.windows.isVisible(WindowId::Wizard2));

    // The cancel reset reaches the field only because refreshAll calls refreshFromState on this
    // window.
    QTest::mouseClick(child<QPushButton>(window, "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(w.state.wizard.poolName, "");
    EXPECT_EQ(poolName->text(), "");

    // Escape does nothing; closing (as the program does when it ends) is not refused.
    QTest::keyClick(poolName, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// Checks that the download choice is the default and that the progress label and bar stay hidden
// until the state asks for them.
TEST_F(WizardWindowsTest, StepTwoShowsTheChoiceAndTheProgress) {
    NewPoolWiz2 window(w.ctx);
    w.windows.views = {&window};
    expectWizardWindow(window, Qt::Dialog, QSize(373, 237));
    auto* download = child<QRadioButton>(window, "downloadChoice");
    auto* manual = child<QRadioButton>(window, "manualChoice");
    EXPECT_EQ(download->text(), "Download Initial Bracket from the internet");
    EXPECT_EQ(manual->text(), "Fill in the initial 64 teams manually at a later time");
    EXPECT_TRUE(download->isChecked());
    auto* progress = child<QLabel>(window, "progressLabel");
    auto* bar = child<QProgressBar>(window, "progressBar");
    EXPECT_TRUE(progress->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 100);
    auto* next = child<QPushButton>(window, "nextButton");
    EXPECT_TRUE(next->isDefault());

    window.show();
    QTest::mouseClick(manual, Qt::LeftButton);
    EXPECT_FALSE(w.state.wizard.downloadChosen);

    // These fields are set directly, so refreshFromState is called by hand; no event from the
    // window triggers refreshAll here.
    w.state.wizard.progressVisible = true;
    w.state.wizard.progressText = "Downloading... initial.bkt";
    w.state.wizard.progressBarVisible = true;
    w.state.wizard.progressValue = 7;
    w.state.wizard.nextEnabled = false;
    w.state.wizard.nextCaption = "Please wait";
    window.refreshFromState();
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(progress->text(), "Downloading... initial.bkt");
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), 7);
    EXPECT_EQ(next->text(), "Please wait");
    EXPECT_FALSE(next->isEnabled());
}

// The pool folder and curPath are set before the window is constructed, because its file list is
// already filled right after construction.
TEST_F(WizardWindowsTest, StepThreeAddsPlayersAndListsThePoolsFiles) {
    fs::create_directory(base.file("Office"));
    test::writeBytes(base.file("Office/initial.bkt"), "Duke\r\n");
    w.state.wizard.poolName = "Office";
    w.state.wizard.downloadChosen = false;
    w.state.curPath = base.file("Office");
    NewPoolWiz3 window(w.ctx);
    w.windows.views = {&window};
    expectWizardWindow(window, Qt::Dialog, QSize(363, 262));
    EXPECT_TRUE(labelTexts(window).contains(
        "Add players to the pool by filling in thier names in the box on the left and then "
        "pressing the ADD PLAYER button.  A blank bracket will be created for each player you "
        "add."));
    auto* add = child<QPushButton>(window, "addPlayerButton");
    EXPECT_EQ(add->text(), "Add Player --->");
    // Add Player is the default button, so Return in the name box adds a player while "Next" stays
    // inactive.
    EXPECT_TRUE(add->isDefault());
    EXPECT_FALSE(child<QPushButton>(window, "nextButton")->isDefault());
    auto* files = child<QListWidget>(window, "playerList");
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "initial.bkt");

    window.show();
    auto* newPlayer = child<QLineEdit>(window, "newPlayer");
    QTest::keyClicks(newPlayer, "ann");
    // Return creates ann.bkt, empties the box and relists the folder; ann.bkt now comes before
    // initial.bkt, which agrees with name order.
    QTest::keyClick(newPlayer, Qt::Key_Return);
    EXPECT_TRUE(fs::exists(base.file("Office/ann.bkt")));
    EXPECT_EQ(newPlayer->text(), "");
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->item(0)->text(), "ann.bkt");
}

// Constructing step four clears options.advance, and the window floats on top as a tool window
// that does not take the focus.
TEST_F(WizardWindowsTest, StepFourFloatsWithOneButton) {
    w.state.options.advance = true;
    NewPoolWiz4 window(w.ctx);
    EXPECT_FALSE(w.state.options.advance);
    expectWizardWindow(window, Qt::Tool, QSize(193, 40));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    auto* save = child<QPushButton>(window, "saveAsInitialButton");
    EXPECT_EQ(save->text(), "Save as Initial Bracket");
    EXPECT_EQ(save->geometry(), QRect(0, 0, 193, 41));

    window.show();
    // A fresh state has no teams filled in, so saving is refused with exactly one message through
    // the prompter.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(w.prompter.messages(),
              std::vector<std::string>{
                  "You must fill out all 64 teams before you can save the initial bracket!"});
}

}  // namespace
}  // namespace pelmora
