#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/bracket/pool_paths.h"
#include "flows/program/current_pool.h"
#include "support/desktop/desktop.h"
#include "support/fake_windows.h"
#include "support/print_pool_fixture.h"
#include "support/recording_surface.h"
#include "support/temp_dir.h"
#include "windows/print/print_window.h"
#include "windows/shell/qt_prompter.h"

namespace pelmora::desktop {
namespace {

// The print dialog, in this process, on a desktop with a window manager: real message
// boxes, closed by a key press that comes through the X server.
TEST(PrintActivationOnDesktop, TheReturnFromABatchMessageBoxIsNoNewActivation) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ready());
    test::TempDir home;
    for (const std::string& variable : desktop.environment(home.path())) {
        const auto eq = variable.find('=');
        ::setenv(variable.substr(0, eq).c_str(), variable.substr(eq + 1).c_str(), 1);
    }
    int argc = 1;
    char name[] = "print_activation";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    // Without a results bracket the score summary and the scoring of each player's
    // bracket report errors in message boxes; the batch prints the brackets and ends with
    // "Done.".
    test::TempDir pool;
    test::makePool(pool.path());
    std::filesystem::remove(pool.file("results.bkt"));
    AppState state;
    setCurPath(state, pool.path());
    QtPrompter prompter;
    test::FakeWindows windows;
    Context ctx{state, prompter, windows};
    test::RecordingPrinter printer;
    ctx.printer = &printer;

    PrintWindow window(ctx);
    window.show();
    // A busy machine can map the window before the window manager is ready to give it
    // the focus of its own accord: ask for it, as the program's own windows do.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000));
    ASSERT_EQ(state.print.list.size(), 3u);  // Ann, Bob, initial

    // Presses Return in each box once the window manager has given it the focus; a box
    // that does not take the key is dismissed after a while, and the test fails.
    int boxes = 0;
    int stuck = 0;
    QElapsedTimer shownFor;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            return;
        }
        if (!box->property("seen").toBool()) {
            box->setProperty("seen", true);
            ++boxes;
            shownFor.start();
        }
        if (shownFor.elapsed() > 10000) {
            ++stuck;
            box->close();
        } else if (box->isActiveWindow()) {
            desktop.key("Return");
        }
    });
    closer.start(200);
    window.findChild<QCheckBox*>("includeScoreCheck")->setChecked(true);
    window.findChild<QPushButton*>("printAllButton")->click();
    closer.stop();
    ASSERT_GE(boxes, 1);
    ASSERT_EQ(stuck, 0);
    ASSERT_EQ(state.print.status, "Done.");

    // The window manager gives the activation back after the box; an activation would
    // empty the status line and the selection.
    QTest::qWait(2000);
    EXPECT_TRUE(window.isActiveWindow());
    EXPECT_EQ(state.print.status, "Done.");
    EXPECT_EQ(state.print.selected, std::vector<bool>(3, true));

    // Coming back from another window is an activation.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 10000));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000));
    EXPECT_EQ(state.print.status, "");
    EXPECT_EQ(state.print.selected, std::vector<bool>(3, false));
}

}  // namespace
}  // namespace pelmora::desktop
