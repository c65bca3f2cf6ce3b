/*
 * Checks that, after a display switch, windows are centred on a rectangle of the switched size,
 * not on the size Qt still reports. The rectangle keeps the reported screen's top-left corner.
 * Each case builds a DisplayState, then compares screenArea and screenCentre with the expected
 * rectangle. It then checks where the main window, the first wizard step and the first-run input
 * box land. The last two tests cover screenCaughtUp and awaitSwitchedScreen, both when Qt already
 * reports the switched size and when it never will.
 */
#include "windows/shell/screen_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QScreen>
#include <QTimer>

#include "support/test_context.h"
#include "windows/pool/new_pool_wiz1.h"
#include "windows/shell/bracket_window.h"
#include "windows/shell/qt_prompter.h"

namespace pelmora {
namespace {

// Only the primary screen is used, as Qt reports it.
QRect reportedScreen() {
    return QGuiApplication::primaryScreen()->geometry();
}

// The saved size is fixed at 1280x1024; only the switched size varies between tests.
DisplayState switchedTo(int width, int height) {
    DisplayState display;
    display.savedScreenWidth = 1280;
    display.savedScreenHeight = 1024;
    display.switchedWidth = width;
    display.switchedHeight = height;
    return display;
}

// Where the first-run input box puts its top-left corner.
QPoint inputBoxTopLeft(const DisplayState& display) {
    QtPrompter prompter({}, &display);
    QPoint topLeft;
    // A zero-delay timer fires once the dialog's modal loop is running; it records the dialog's
    // position and accepts it so that input returns.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            topLeft = d->pos();
            d->accept();
        }
    });
    (void)prompter.input("Directory?", "Pelmora Setup", "/tmp/",
                         InputPlacement::TopLeftAtScreenCentre);
    return topLeft;
}

// The offscreen screen stays at its own size, as a window system does for a moment after
// the switch: the windows go on a screen of the size that was set all the same.
TEST(ScreenArea, WindowsAreCentredOnTheSwitchedScreenBeforeQtReportsIt) {
    // If the offscreen screen were already 1024x768, the switched case would match the unswitched
    // one and prove nothing.
    ASSERT_NE(reportedScreen().size(), QSize(1024, 768));
    struct Case {
        const char* name;
        DisplayState display;
        QRect screen;
    };
    const Case cases[] = {
        {"not switched", DisplayState{}, reportedScreen()},
        {"switched", switchedTo(1024, 768), QRect(reportedScreen().topLeft(), QSize(1024, 768))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenArea(c.display), c.screen);
        EXPECT_EQ(screenCentre(c.display), c.screen.center());

        test::TestContext t;
        t.state.display = c.display;
        BracketWindow main(t.ctx, {}, {});
        // Without a switch the main window centres on Qt's available geometry; with one it centres
        // on the whole switched rectangle.
        const QRect free = c.display.switchedWidth > 0
                               ? c.screen
                               : QGuiApplication::primaryScreen()->availableGeometry();
        // Centring uses integer halving: a free width of 1024 and a window width of 600 give a
        // left offset of 212.
        EXPECT_EQ(main.geometry().left() - free.left(), (free.width() - main.width()) / 2);
        EXPECT_EQ(main.geometry().top() - free.top(), (free.height() - main.height()) / 2);
        if (c.display.switchedWidth > 0) {
            EXPECT_TRUE(c.screen.contains(main.geometry()));
        }

        NewPoolWiz1 step1(t.ctx);
        const QRect step1Place(step1.pos(), step1.size());
        // A one-pixel tolerance allows for rounding when a size is odd.
        EXPECT_LE((step1Place.center() - free.center()).manhattanLength(), 1);

        // The input box puts its top-left corner, not its centre, at the screen centre.
        EXPECT_EQ(inputBoxTopLeft(c.display), c.screen.center());
    }
}

TEST(ScreenArea, OnceQtReportsTheSwitchedSizeItsFreeAreaIsUsed) {
    // The switched size equals the reported size, so Qt has already caught up.
    const DisplayState display = switchedTo(reportedScreen().width(), reportedScreen().height());
    EXPECT_TRUE(screenCaughtUp(display));
    EXPECT_TRUE(awaitSwitchedScreen(display, 10000));
    EXPECT_EQ(screenArea(display), reportedScreen());
    EXPECT_EQ(availableScreenArea(display), QGuiApplication::primaryScreen()->availableGeometry());
}

TEST(ScreenArea, WaitingForAScreenQtNeverReportsEndsAtTheDeadline) {
    const DisplayState display = switchedTo(1024, 768);
    EXPECT_FALSE(screenCaughtUp(display));
    EXPECT_FALSE(awaitSwitchedScreen(display, 50));
    // With no switch there is nothing to wait for, so even a zero deadline succeeds.
    EXPECT_TRUE(awaitSwitchedScreen(DisplayState{}, 0));
}

}  // namespace
}  // namespace pelmora
