/*
 * Runs the whole program twice under a temporary home folder and checks what a first start creates
 * and what a second start restores. A second test raises SIGTERM and checks that the store file
 * holds what the close box would save. Each test makes a FreshHome before any Application, so
 * every path the program reads or writes lies inside the temporary folder. A DialogAnswerer is
 * made before each start(), because start shows modal dialogs whose nested event loops would
 * otherwise never return.
 */
#include "windows/shell/application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>

#include "support/temp_dir.h"
#include "windows/shell/bracket_window.h"

namespace pelmora {
namespace {

using test::readBytes;
using test::TempDir;

// Answers every dialog the program shows with its default button, and records the texts.
class DialogAnswerer {
public:
    // The timer fires every 20 ms, including inside the event loop a modal dialog runs while it is
    // open, so each dialog the program opens is accepted shortly after it appears. Input dialogs
    // are recorded with an "input: " prefix and message boxes by their text; any other QDialog is
    // accepted without being recorded.
    DialogAnswerer() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                texts.push_back("input: " + input->labelText().toStdString());
                input->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts.push_back(box->text().toStdString());
                box->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->accept();
            }
        });
        m_timer.start();
    }
    // Texts in the order the dialogs appeared; a first run expects exactly three.
    std::vector<std::string> texts;

private:
    QTimer m_timer;
};

// HOME and XDG_CONFIG_HOME pointed at a fresh folder for the length of a test.
class FreshHome {
public:
    // Saves HOME and points it and XDG_CONFIG_HOME into the temporary folder. Unsetting
    // XDG_STATE_HOME makes XDG lookups fall back to a location under the new HOME.
    FreshHome() : m_oldHome(getenv("HOME")) {
        setenv("HOME", dir.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        unsetenv("XDG_STATE_HOME");
    }
    // Puts HOME back and drops XDG_CONFIG_HOME; XDG_STATE_HOME stays unset.
    ~FreshHome() {
        setenv("HOME", m_oldHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    TempDir dir;

private:
    std::string m_oldHome;
};

TEST(Application, FirstRunThenASecondStartReopensThePoolAndBracket) {
    FreshHome home;
    // The data folder the first run is expected to create, with a trailing separator so file names
    // can be appended directly.
    const std::string base = home.dir.path() + "/BracketData/";
    {
        DialogAnswerer answerer;
        Application program;
        program.start();
        auto* main = qobject_cast<BracketWindow*>(program.windows().existing(WindowId::Bracket));
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(program.windows().isVisible(WindowId::Welcome));
        EXPECT_EQ(main->team(0)->text(), "team  0");
        EXPECT_EQ(main->team(63)->text(), "team  63");
        // The first dialog's text is not checked; the second and third report the created folder
        // and the default pool.
        ASSERT_EQ(answerer.texts.size(), 3u);
        EXPECT_EQ(answerer.texts[1], "Created Directory: " + base);
        EXPECT_EQ(answerer.texts[2], "Created Default Season: Season1");
        EXPECT_EQ(readBytes(base + "settings.bkt"), "season1\r\n");
        EXPECT_TRUE(std::filesystem::exists(base + "season1/initial.bkt"));

        // Pick the first-run pool's results bracket, then close as the close box does.
        program.context().state.curPath = base + "season1";
        program.context().state.seasonLabel = "season1";
        program.windows().closeMain();
    }
    {
        DialogAnswerer answerer;
        Application program;
        program.start();
        // A second start over stored settings shows no dialog at all.
        EXPECT_EQ(answerer.texts, std::vector<std::string>{});
        EXPECT_FALSE(program.windows().isVisible(WindowId::Welcome));
        const AppState& state = program.context().state;
        EXPECT_EQ(state.curPath, base + "season1");
        EXPECT_EQ(state.seasonLabel, "season1");
        // The first run stored the caption "Initial"; the pool's initial bracket is reopened.
        EXPECT_EQ(state.bracketName, "initial");
        EXPECT_EQ(state.slots[5], "Team 5");
        EXPECT_FALSE(state.options.advance);
        program.windows().closeMain();
    }
}

// SIGTERM must end in the same shutdown as the close box: the window is hidden and the bracket,
// pool and path are written to the store file.
TEST(Application, ATerminationSignalShutsDownAsTheCloseBoxDoes) {
    FreshHome home;
    {
        DialogAnswerer answerer;
        Application program;
        program.start();
        program.context().state.bracketName = "Ann";
        program.context().state.seasonLabel = "Office";
        program.context().state.curPath = home.dir.path() + "/BracketData/Office";
        ::raise(SIGTERM);
        // Events are processed twice before the check, so the effect of the signal can reach the
        // windows through the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(program.windows().isVisible(WindowId::Bracket));
    }
    // Read only after the program object is destroyed at the end of the block above.
    const std::string store = readBytes(home.dir.file("config/Corvane/bktdat.conf"));
    EXPECT_NE(store.find("LastBracket=1:Ann"), std::string::npos) << store;
    EXPECT_NE(store.find("LastPool=1:Office"), std::string::npos) << store;
    EXPECT_NE(store.find("LastPath=1:" + home.dir.path() + "/BracketData/Office"),
              std::string::npos)
        << store;
}

}  // namespace
}  // namespace pelmora
