/*
 * Tests the options dialog. They check its designed layout, and that each keystroke in a points
 * field goes straight into state.options.points but is only cut back to a number once focus really
 * moves. They also check that activation reloads settings.bkt from the pool folder, that Escape
 * acts as Cancel, and that coming back from a modal message box does not count as a new
 * activation. Each test builds a temporary pool, an AppState pointing at it, a fake prompter, and
 * windows whose refreshAll calls back into the dialog. Commands that refresh every window
 * therefore update this dialog as they do in the program.
 */
#include "windows/scoring/options_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/fake_prompter.h"
#include "support/fake_windows.h"
#include "support/temp_dir.h"

namespace pelmora {
namespace {

using test::TempDir;
using test::writeBytes;

// Recorded windows whose refreshAll brings the dialog up to date, as the program's does.
struct RefreshingWindows : test::FakeWindows {
    // Stays null until SetUp wires in the dialog, so a refreshAll before that does nothing.
    OptionsWindow* window = nullptr;
    void refreshAll() override {
        if (window != nullptr) {
            window->refreshFromState();
        }
    }
};

class OptionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The base path set here is the one the base directory label in ControlsStandWhereDesigned
        // must show.
        state.curPath = pool.path();
        state.basePath = "/data/brackets/";
        window = std::make_unique<OptionsWindow>(ctx);
        windows.window = window.get();
    }
    QLineEdit* field(const char* name) { return window->findChild<QLineEdit*>(name); }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
    // Sends a synthetic FocusOut with the chosen reason straight to the widget, without moving
    // real focus. This lets a test tell a window losing activation apart from a Tab or mouse move.
    void loseFocus(QWidget* w, Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(w, &out);
    }

    TempDir pool;
    AppState state;
    test::FakePrompter prompter;
    RefreshingWindows windows;
    // Members are built in declaration order, so ctx must come after the state, prompter and
    // windows it refers to.
    Context ctx{state, prompter, windows};
    // Declared last so it is destroyed first, before the context and ports it refers to.
    std::unique_ptr<OptionsWindow> window;
};

TEST_F(OptionsWindowTest, ControlsStandWhereDesigned) {
    EXPECT_EQ(window->objectName(), "optionsWindow");
    EXPECT_EQ(window->windowTitle(), "Options");
    EXPECT_EQ(window->size(), QSize(330, 296));

    auto* frame = window->findChild<QGroupBox*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Points for Each Round");
    EXPECT_EQ(frame->geometry(), QRect(40, 88, 249, 113));

    struct Place {
        const char* name;
        QRect geometry;
        const char* text;
    };
    // The names follow the order of state.options.points: points8 is index 2 and points1 index 5
    // in the typing test.
    const Place fields[] = {
        {"points32", {96, 32, 25, 19}, "2"},  {"points16", {96, 56, 25, 19}, "5"},
        {"points8", {96, 80, 25, 19}, "10"},  {"points4", {208, 32, 25, 19}, "15"},
        {"points2", {208, 56, 25, 19}, "20"}, {"points1", {208, 80, 25, 19}, "30"},
    };
    for (const auto& f : fields) {
        QLineEdit* edit = field(f.name);
        ASSERT_NE(edit, nullptr) << f.name;
        EXPECT_EQ(edit->parentWidget(), frame) << f.name;
        EXPECT_EQ(edit->geometry(), f.geometry) << f.name;
        EXPECT_EQ(edit->text(), f.text) << f.name;
        EXPECT_FALSE(edit->isHidden()) << f.name;
    }

    const Place buttons[] = {{"cancelButton", {236, 232, 81, 25}, "Cancel"},
                             {"saveButton", {236, 264, 81, 25}, "Save Settings"}};
    for (const auto& b : buttons) {
        QPushButton* pb = button(b.name);
        ASSERT_NE(pb, nullptr) << b.name;
        EXPECT_EQ(pb->geometry(), b.geometry) << b.name;
        EXPECT_EQ(pb->text(), b.text);
        EXPECT_EQ(pb->accessibleName(), b.text);
    }

    // The label is found by its text, which joins a fixed prefix with state.basePath.
    bool baseLabelFound = false;
    for (auto* l : window->findChildren<QLabel*>()) {
        if (l->text() == "Base Directory:    /data/brackets/") {
            baseLabelFound = true;
            EXPECT_EQ(l->pos(), QPoint(32, 24));
            EXPECT_EQ(l->height(), 17);
        }
    }
    EXPECT_TRUE(baseLabelFound);

    // The advance check and the season field exist with their defaults but stay hidden.
    auto* advance = window->findChild<QCheckBox*>("advanceCheck");
    ASSERT_NE(advance, nullptr);
    EXPECT_TRUE(advance->isHidden());
    EXPECT_TRUE(advance->isChecked());
    EXPECT_EQ(advance->text(), "Clicking on team will advance them to the next round.");
    EXPECT_EQ(advance->geometry(), QRect(14, 204, 305, 25));
    QLineEdit* season = field("seasonDir");
    ASSERT_NE(season, nullptr);
    EXPECT_TRUE(season->isHidden());
    EXPECT_EQ(season->text(), "Season1");
}

TEST_F(OptionsWindowTest, TypingGoesToTheStateAndLeavingTheFieldValidatesIt) {
    QLineEdit* points8 = field("points8");
    points8->clear();
    // Each keystroke reaches the state at once, with no validation yet.
    QTest::keyClicks(points8, "3 apples");
    EXPECT_EQ(state.options.points[2], "3 apples");

    // The window losing the activation is no move of the focus.
    loseFocus(points8, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(points8->text(), "3 apples");

    // A real move of the focus keeps only the leading number: "3 apples" becomes "3" in both the
    // state and the field.
    loseFocus(points8, Qt::TabFocusReason);
    EXPECT_EQ(state.options.points[2], "3");
    EXPECT_EQ(points8->text(), "3");

    QLineEdit* points1 = field("points1");
    points1->clear();
    QTest::keyClicks(points1, "x");
    QTest::keyClick(points1, Qt::Key_Backspace);
    // An emptied field leaves an empty string in the state until focus leaves. The field then
    // shows "0" without any message.
    EXPECT_EQ(state.options.points[5], "");
    loseFocus(points1, Qt::MouseFocusReason);
    EXPECT_EQ(points1->text(), "0");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(OptionsWindowTest, ActivationReloadsTheSettingsFile) {
    // Six CRLF lines, one per round. Activation overwrites both the "7" in the state and the "7"
    // in the field; the third line "3" goes to points8.
    writeBytes(pool.file("settings.bkt"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    field("points8")->setText("7");
    state.options.points[2] = "7";
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &activate);
    EXPECT_EQ(state.options.points, (PointTexts{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(field("points8")->text(), "3");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(OptionsWindowTest, EscapePressesCancel) {
    writeBytes(pool.file("settings.bkt"), "2\r\n5\r\n10\r\n15\r\n20\r\n30\r\n");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* points8 = field("points8");
    points8->setFocus();
    points8->clear();
    QTest::keyClicks(points8, "7");
    // Cleared so only what Escape does is compared.
    windows.log.clear();

    QTest::keyClick(points8, Qt::Key_Escape);

    // Escape hides the Options window through the port, logged as "hide" and the numeric id. The
    // typed "7" stays in the state, so Cancel does not roll it back.
    EXPECT_EQ(windows.log, std::vector<std::string>{
                               "hide " + std::to_string(static_cast<int>(WindowId::Options))});
    EXPECT_EQ(state.options.points[2], "7");

    windows.log.clear();
    QTest::mouseClick(button("saveButton"), Qt::LeftButton);
    // Save writes the current state, so the third line is now the "7" kept after Cancel.
    EXPECT_EQ(test::readBytes(pool.file("settings.bkt")), "2\r\n5\r\n7\r\n15\r\n20\r\n30\r\n");
}

// Shows each message as a modal box that closes itself and gives the activation back to
// the window that had it, as a window system does.
struct ModalPrompter : test::FakePrompter {
    int boxesActivated = 0;
    int returnsActivated = 0;
    Answer message(const std::string& text, Buttons buttons, const std::string& title) override {
        const Answer answer = FakePrompter::message(text, buttons, title);
        // Only the first three messages get a real box; later ones are only recorded, so the test
        // still ends if messages keep coming.
        if (shown.size() <= 3) {
            QWidget* before = QApplication::activeWindow();
            QDialog box;
            box.setModal(true);
            // Runs inside the event loop of box.exec(): it counts the box's activation and then
            // closes it.
            QTimer::singleShot(0, &box, [this, &box] {
                boxesActivated += QTest::qWaitForWindowActive(&box) ? 1 : 0;
                box.accept();
            });
            box.exec();
            // Giving the activation back to the earlier window is the return that the dialog must
            // not treat as a new activation.
            if (before != nullptr) {
                before->activateWindow();
                returnsActivated += QTest::qWaitForWindowActive(before) ? 1 : 0;
            }
        }
        return answer;
    }
};

TEST(OptionsWindowModal, ClosingAMessageBoxIsNoNewActivation) {
    TempDir pool;  // no settings file: every activation reports it
    AppState state;
    state.curPath = pool.path();
    ModalPrompter prompter;
    test::FakeWindows windows;
    Context ctx{state, prompter, windows};
    OptionsWindow window(ctx);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Lets the pending activation and its settings load run before the checks.
    QCoreApplication::processEvents();
    // A single message shows that the reactivation after the box did not load the file again.
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Error loading settings.  No such file or directory"});
    EXPECT_EQ(prompter.boxesActivated, 1);
    EXPECT_EQ(prompter.returnsActivated, 1);
}

}  // namespace
}  // namespace pelmora
