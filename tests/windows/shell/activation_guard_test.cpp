#include "windows/shell/activation_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <map>
#include <string>
#include <vector>

namespace pelmora {
namespace {

// A guarded window, the main window and a box, with the steps a window system takes
// between them sent by hand, in the orders the platforms use.
class ActivationGuardTest : public ::testing::Test {
protected:
    ActivationGuardTest() {
        new ActivationGuard(window, [this] { ++runs; });
        for (QWidget* w : {&window, &other, static_cast<QWidget*>(&box)}) {
            w->winId();  // gives each its window
        }
        box.setModal(true);
        handle = {
            {'W', window.windowHandle()}, {'M', other.windowHandle()}, {'B', box.windowHandle()}};
    }

    // Plays a sequence (blanks between steps are for the eye): W, M or B: that window takes the
    // focus; 0: no window has it (the user is in another program, or between two windows); + and -:
    // the guarded window is activated or deactivated; h: it is hidden.
    void play(const std::string& steps) {
        for (const char step : steps) {
            switch (step) {
                case ' ':
                    break;
                case '+':
                    send(QEvent::WindowActivate);
                    break;
                case '-':
                    send(QEvent::WindowDeactivate);
                    break;
                case 'h':
                    send(QEvent::Hide);
                    break;
                case '0':
                    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
                    break;
                default:
                    Q_EMIT qGuiApp->focusWindowChanged(handle.at(step));
                    break;
            }
        }
    }
    void send(QEvent::Type type) {
        QEvent e(type);
        QApplication::sendEvent(&window, &e);
    }

    QWidget window;
    QWidget other;
    QDialog box;
    std::map<char, QWindow*> handle;
    int runs = 0;
};

TEST_F(ActivationGuardTest, RunsOnEachActivationButNotOnTheReturnFromABox) {
    struct Case {
        const char* name;
        const char* steps;
        int runs;
    };
    const std::vector<Case> cases{
        {"shown from the main window", "M W+", 1},
        {"activation before the focus", "M +W", 1},
        // The work shows a box; closing it gives the focus and the activation back.
        {"box, focus back first (a window manager)", "M W+ -B W+", 1},
        {"box, activation back first", "M W+ -B +W", 1},
        {"box, through no window", "M W+ -B 0 W+", 1},
        {"box, then the main window, then back", "M W+ -B M W+", 2},
        {"box after box", "M W+ -B W+ -B W+ -B W+", 1},
        {"back from the main window", "M W+ -M W+", 2},
        {"back from the main window twice", "M W+ -M W+ -M W+", 3},
        {"hidden and shown again", "M W+ -B h W+", 2},
        {"hidden with the focus kept, shown again", "M W+ - h W+", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runs = 0;
        play("h M");  // a fresh start: the window hidden, the main window in the focus
        play(c.steps);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(ActivationGuardTest, ADeactivationToAModalDialogAloneMarksTheReturn) {
    // Where the focus change comes too late to be seen, the dialog that blocks the window
    // at its deactivation tells the same.
    play("h M W+");
    box.show();
    play("-");
    box.hide();
    play("+");
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace pelmora
