// The program with its windows: the same season report as the command line, the icon,
// and the screen kept as it is.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

#include <filesystem>

#include "flows/shell/settings_store.h"
#include "support/fake_prompter.h"
#include "support/run_program.h"
#include "support/season_pool_fixture.h"
#include "support/temp_dir.h"
#include "windows/scoring/standings_window.h"
#include "windows/shell/application.h"

namespace pelmora {
namespace {

// Sends a WindowActivate event straight to the widget, so the window reacts as if it had been
// focused, with no window manager involved; a null window ends the test here instead of reaching
// sendEvent.
void activate(QWidget* window) {
    ASSERT_NE(window, nullptr);
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(window, &e);
}

// Closes every message box the program shows, and keeps its text.
class MessageCloser {
public:
    MessageCloser() {
        // Every 20 ms the timer looks at the active modal widget, but only while an event loop
        // runs, such as a box's own loop; only a QMessageBox is recorded and accepted, so other
        // modal dialogs stay open.
        m_timer.setInterval(20);
        // The timer is also the connection's context object, so the lambda cannot run after the
        // closer and its `texts` are destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->accept();
            }
        });
        m_timer.start();
    }
    std::vector<std::string> texts;

private:
    QTimer m_timer;
};

// A settings store that an earlier run left in the season pool's "Office", under a
// configuration folder of its own for the length of a test.
class ProgramInPool : public ::testing::Test {
protected:
    // Set before defaultSettingsStorePath() is called, so the store path is taken with this test's
    // own configuration folder in place.
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // The fake prompter takes any question the store would ask; the assertion at the end
        // requires that creating the key and writing the values raised none.
        test::FakePrompter quiet;
        SettingsStore store(defaultSettingsStorePath(), quiet);
        store.createKey(HKEY_LOCAL_MACHINE, kSettingsKeyPath);
        const std::pair<const char*, std::string> values[] = {
            {"FirstRun", "no"},          {"installDirectory", season.base()},
            {"LastPath", season.pool()}, {"LastPool", "Office"},
            {"LastBracket", "Ann"},
        };
        for (const auto& [name, value] : values) {
            store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, name, REG_SZ, value);
        }
        ASSERT_TRUE(quiet.shown.empty());
    }
    // The variable is removed rather than restored, so a later test sees no XDG_CONFIG_HOME unless
    // its own SetUp sets one.
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    // Members are built in declaration order, so `config` is computed from `home` only after
    // `home` exists; moving `config` above `home` would read it before construction.
    test::SeasonPool season;
    test::TempDir home;
    const std::string config = home.file("config");
};

// The window path runs first and its page and list are kept; Score.htm is then deleted and the
// command line run with an empty configuration, so an equal page proves the command wrote it
// afresh.
TEST_F(ProgramInPool, CommandAndWindowWriteTheSamePageByteForByte) {
    std::string windowPage;
    std::vector<std::string> windowList;
    {
        // The closer is declared first, so it is destroyed after the program and keeps answering
        // boxes while the program shuts down.
        MessageCloser closer;
        Application program;
        program.start();
        // Options reads the pool's points; Score Season then writes its page.
        program.windows().show(WindowId::Options);
        activate(program.windows().existing(WindowId::Options));
        program.windows().show(WindowId::ScoreAll);
        activate(program.windows().existing(WindowId::ScoreAll));
        // An empty list means no message box came up while either window was shown.
        EXPECT_EQ(closer.texts, std::vector<std::string>{});
        windowPage = season.page();
        windowList = program.context().state.scoreAll.list;
        program.windows().closeMain();
    }
    ASSERT_EQ(windowList.size(), 3u);
    ASSERT_NE(windowPage.find("Spring &amp; Fall"), std::string::npos);
    ASSERT_NE(windowPage.find("Points Available:  183"), std::string::npos);

    // Without this removal the page left by the windows would satisfy the comparison even if the
    // command wrote nothing.
    std::filesystem::remove(season.pool() + "/Score.htm");
    const std::string emptyConfig = home.file("empty config");
    std::filesystem::create_directories(emptyConfig);
    const test::ProgramResult result = test::runProgram(
        PELMORA_EXE, {"score", season.pool()}, test::headlessEnvironment(home.path(), emptyConfig));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(season.page(), windowPage);
    // The command's output must be the window's list with each entry ending in a newline, so three
    // entries give three newline-terminated lines.
    std::string lines;
    for (const std::string& line : windowList) {
        lines += line + "\n";
    }
    EXPECT_EQ(result.out, lines);
    // The command line must leave the empty configuration folder untouched.
    EXPECT_TRUE(std::filesystem::is_empty(emptyConfig));
}

TEST_F(ProgramInPool, TheStandingsMenuItemOpensTheWindowWhichWritesThePage) {
    // Three games open: eight outcomes, looked at one by one (a million drawn ones would
    // take long in a sanitizer build).
    season.playUntil(123);
    MessageCloser closer;
    Application program;
    program.start();
    // The standings action is found by object name among the bracket window's children and
    // triggered as a menu click would.
    QWidget* main = program.windows().existing(WindowId::Bracket);
    ASSERT_NE(main, nullptr);
    QAction* item = main->findChild<QAction*>(QStringLiteral("standings"));
    ASSERT_NE(item, nullptr);
    item->trigger();

    auto* window = dynamic_cast<StandingsWindow*>(program.windows().existing(WindowId::Standings));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Events are pumped at most 20 ms at a time for up to 30 s; the assertion after the loop tells
    // a timeout apart from a finished computation.
    QDeadlineTimer deadline(30000);
    while (window->computing() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_FALSE(window->computing());
    EXPECT_EQ(closer.texts, std::vector<std::string>{});
    auto* table = window->findChild<QTableView*>(QStringLiteral("standingsTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->rowCount(), 3);
    // The pool's points (1, 3, 5...): Ann has all 32 first-round games right.
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), "Ann");
    EXPECT_EQ(table->model()->index(0, 2).data().toString(), "32");
    const std::string page = test::readBytes(season.pool() + "/Standings.htm");
    EXPECT_NE(page.find("<title>Standings for Office</title>"), std::string::npos) << page;
    // The names must appear with <, > and & written as HTML entities while their UTF-8 bytes pass
    // through unchanged.
    EXPECT_NE(page.find("Zo\xc3\xab &lt;Co&gt;"), std::string::npos) << page;
    EXPECT_NE(page.find("Caf\xc3\xa9 A&amp;M"), std::string::npos) << page;
    program.windows().closeMain();
}

TEST_F(ProgramInPool, EveryWindowShowsTheProgramsIcon) {
    // The program is only constructed, not started, and the application icon must already be set.
    Application program;
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(48, 48)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.pelmora.Pelmora");
    // The drawing: a rounded tile, transparent in its corners.
    const QImage small = icon.pixmap(QSize(48, 48)).toImage();
    ASSERT_EQ(small.size(), QSize(48, 48));
    // The corner pixel must be fully transparent and the centre pixel fully opaque.
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(24, 24)), 255);

    // window(id) must give a widget for each id even though none was shown.
    for (WindowId id : {WindowId::Bracket, WindowId::Options, WindowId::ScoreAll, WindowId::Print,
                        WindowId::Welcome, WindowId::Wizard1, WindowId::Standings}) {
        SCOPED_TRACE(static_cast<int>(id));
        QWidget* window = program.windows().window(id);
        ASSERT_NE(window, nullptr);
        // Equal cache keys show the window shares the application icon's data, not merely a
        // similar picture.
        EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey());
    }
    // A box created apart from the program's windows must still carry the icon.
    QMessageBox box;
    EXPECT_EQ(box.windowIcon().cacheKey(), icon.cacheKey());
}

// The start option turns keep on, no option leaves it off, and a "keepDisplay" value of "yes" in
// the store turns it on without the option.
TEST_F(ProgramInPool, KeepDisplayFromTheCommandLineOrTheStore) {
    {
        Application program(StartOptions{.keepDisplay = true});
        program.start();
        EXPECT_TRUE(program.context().state.display.keep);
        program.windows().closeMain();
    }
    {
        Application program;
        program.start();
        EXPECT_FALSE(program.context().state.display.keep);
        program.windows().closeMain();
    }
    {
        // The value is written only now, so the first two programs started without it.
        test::FakePrompter quiet;
        SettingsStore store(defaultSettingsStorePath(), quiet);
        store.writeValue(HKEY_LOCAL_MACHINE, kSettingsKeyPath, "keepDisplay", REG_SZ, "yes");
        Application program;
        program.start();
        EXPECT_TRUE(program.context().state.display.keep);
        program.windows().closeMain();
    }
}

}  // namespace
}  // namespace pelmora
