/*
 * Tests the welcome window as created and shown through QtWindowManager. The fixture registers a
 * factory for it and shows it. Its start callback records whether the window was still visible
 * when the callback ran. The tests check the fixed layout and flags, that Get Started or Enter
 * runs the callback once and then hides the window, that Escape does nothing, and that closing
 * only hides it.
 */
#include "windows/shell/welcome_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "windows/shell/qt_window_manager.h"

namespace pelmora {
namespace {

class WelcomeWindowTest : public ::testing::Test {
protected:
    WelcomeWindowTest() {
        // The callback reads welcome, which is assigned after show returns, so it must only run
        // later, from a click or key.
        windows.registerWindow(WindowId::Welcome, [this] {
            return new WelcomeWindow([this] { shownWhenStarted.push_back(welcome->isVisible()); });
        });
        windows.show(WindowId::Welcome);
        welcome = static_cast<WelcomeWindow*>(windows.window(WindowId::Welcome));
    }

    // Labels are found by object name, so renaming one in the window breaks these lookups.
    QString text(const char* label) {
        return welcome->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }

    QtWindowManager windows;
    WelcomeWindow* welcome = nullptr;
    std::vector<bool> shownWhenStarted;
};

TEST_F(WelcomeWindowTest, ShowsTheGreetingOnTopAtAFixedSize) {
    EXPECT_EQ(welcome->windowTitle(), "Welcome");
    EXPECT_EQ(text("welcomeLabel"), "Welcome!");
    EXPECT_EQ(text("programNameLabel"), "Pelmora");
    EXPECT_EQ(text("getStartedText"),
              "Need to get started?  Click on the button below to start a new Pool.  Follow the "
              "steps in the \"New Pool Wizard\" and you will have your pool ready to go in just "
              "a few minutes!");
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(welcome->minimumSize(), QSize(356, 263));
    EXPECT_EQ(welcome->maximumSize(), QSize(356, 263));
    const Qt::WindowFlags flags = welcome->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // It takes the focus when shown, so that Enter presses "Get Started".
    EXPECT_FALSE(welcome->testAttribute(Qt::WA_ShowWithoutActivating));
    auto* button = welcome->findChild<QPushButton*>(QStringLiteral("getStartedButton"));
    EXPECT_EQ(button->text(), "Get Started");
    EXPECT_TRUE(button->isDefault());
    EXPECT_EQ(button->geometry(), QRect(240, 218, 95, 27));
}

TEST_F(WelcomeWindowTest, GetStartedOpensTheWizardThenHides) {
    QTest::mouseClick(welcome->findChild<QPushButton*>(QStringLiteral("getStartedButton")),
                      Qt::LeftButton);
    // A single true entry means the callback ran once, before the window hid.
    EXPECT_EQ(shownWhenStarted, std::vector<bool>{true});
    EXPECT_FALSE(windows.isVisible(WindowId::Welcome));
}

TEST_F(WelcomeWindowTest, EnterPressesGetStartedAndEscapeDoesNothing) {
    // Escape must neither hide the window nor start the wizard.
    QTest::keyClick(welcome, Qt::Key_Escape);
    EXPECT_TRUE(windows.isVisible(WindowId::Welcome));
    EXPECT_TRUE(shownWhenStarted.empty());
    QTest::keyClick(welcome, Qt::Key_Return);
    EXPECT_EQ(shownWhenStarted, std::vector<bool>{true});
    EXPECT_FALSE(windows.isVisible(WindowId::Welcome));
}

TEST_F(WelcomeWindowTest, CloseBoxOnlyHides) {
    welcome->close();
    EXPECT_FALSE(windows.isVisible(WindowId::Welcome));
    EXPECT_TRUE(shownWhenStarted.empty());
    // The manager still holds the same object, so closing did not destroy it.
    EXPECT_EQ(windows.existing(WindowId::Welcome), welcome);
}

}  // namespace
}  // namespace pelmora
