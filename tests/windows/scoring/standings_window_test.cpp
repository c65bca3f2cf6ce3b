#include "windows/scoring/standings_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "flows/bracket/bracket_file.h"
#include "flows/scoring/standings_page.h"
#include "flows/shell/settings_store.h"
#include "flows/shell/stored_size.h"
#include "support/fake_prompter.h"
#include "support/final_open_pool.h"
#include "support/temp_dir.h"
#include "windows/scoring/pick_bars.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// Three players of ten outcomes, in no particular order.
Standings sample() {
    Standings s;
    s.outcomes = 10;
    s.rows = {
        {"Zo\u00eb <Co>", 12, 40, 4.0, 0.4, 0.0, false},
        {"bob", 20, 20, 0.0, 0.0, 0.0, true},
        {"Ann & Al", 15, 50, 6.0, 0.6, 0.0, false},
    };
    s.champions = {{"Caf\u00e9 A&M", 2}, {"T1", 1}};
    s.finalFour = {{"Caf\u00e9 A&M", 3}, {"T1", 3}, {"T2", 3}, {"T3", 3}};
    return s;
}

// A computation that reports half its work done and then runs until it is cancelled.
struct EndlessRun {
    std::atomic<bool> started{false};
    std::atomic<bool> returned{false};

    StandingsOutcome operator()(const StandingsRequest& request, const std::atomic<bool>& cancel,
                                const StandingsProgress& progress) {
        started = true;
        progress(0.5);
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!cancel && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(1ms);
        }
        StandingsOutcome outcome;
        outcome.poolDir = request.poolDir;
        outcome.cancelled = cancel;
        returned = true;
        return outcome;
    }
};

// Standings whose one player is named after the pool computed (the last component of its
// path); the pools named in `endless` run until they are cancelled. Runs on the
// computation's thread and keeps what it was asked for.
struct PoolRuns {
    std::set<std::string> endless;
    std::mutex mutex;  // guards the two lists
    std::vector<std::string> started;
    std::vector<std::string> cancelled;

    StandingsOutcome operator()(const StandingsRequest& request, const std::atomic<bool>& cancel,
                                const StandingsProgress&) {
        const std::string pool = std::filesystem::path(request.poolDir).filename().string();
        {
            std::lock_guard lock(mutex);
            started.push_back(pool);
        }
        StandingsOutcome outcome;
        outcome.poolDir = request.poolDir;
        if (endless.count(pool) != 0) {
            const auto limit = std::chrono::steady_clock::now() + 20s;
            while (!cancel && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(1ms);
            }
            std::lock_guard lock(mutex);
            cancelled.push_back(pool);
            outcome.cancelled = true;
            return outcome;
        }
        Standings standings;
        standings.outcomes = 2;
        standings.exact = true;
        standings.rows = {{pool, 1, 2, 1.0, 1.0, 0.0, false}};
        standings.champions = {{"T " + pool, 1}};
        outcome.standings = std::make_shared<const Standings>(std::move(standings));
        return outcome;
    }
    std::vector<std::string> startedSoFar() {
        std::lock_guard lock(mutex);
        return started;
    }
    std::vector<std::string> cancelledSoFar() {
        std::lock_guard lock(mutex);
        return cancelled;
    }
};

// Shows and hides the one window as the program's manager does.
class OneWindow : public WindowManager {
public:
    StandingsWindow* window = nullptr;
    void show(WindowId) override {
        window->refreshFromState();
        window->show();
    }
    void hide(WindowId) override { window->hide(); }
    [[nodiscard]] bool isVisible(WindowId) const override { return window->isVisible(); }
    void repaint(WindowId) override {}
    void closeMain() override {}
    void refreshAll() override { window->refreshFromState(); }
};

bool waitUntil(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(10s);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class StandingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override { state.curPath = pool.path(); }

    // The window, computing with `runner`.
    StandingsWindow& open(StandingsRunner runner) {
        window = std::make_unique<StandingsWindow>(ctx, std::move(runner));
        windows.window = window.get();
        return *window;
    }
    StandingsWindow& openWith(const Standings& standings, std::vector<std::string> messages = {}) {
        return open([standings, messages](const StandingsRequest& request, const std::atomic<bool>&,
                                          const StandingsProgress& p) {
            p(1.0);
            StandingsOutcome outcome;
            outcome.poolDir = request.poolDir;
            outcome.messages = messages;
            outcome.standings = std::make_shared<const Standings>(standings);
            return outcome;
        });
    }
    void request() { standings::open(ctx); }

    template <typename T>
    T* child(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The texts of a column of the table, from the top down.
    std::vector<std::string> column(int c) {
        QAbstractItemModel* model = child<QTableView>("standingsTable")->model();
        std::vector<std::string> texts;
        for (int r = 0; r < model->rowCount(); ++r) {
            texts.push_back(model->index(r, c).data().toString().toStdString());
        }
        return texts;
    }

    TempDir pool;
    AppState state;
    test::FakePrompter prompter;
    OneWindow windows;
    Context ctx{state, prompter, windows};
    std::unique_ptr<StandingsWindow> window;
};

TEST_F(StandingsWindowTest, HasItsControls) {
    openWith(sample());
    EXPECT_EQ(window->objectName(), "standingsWindow");
    EXPECT_EQ(window->windowTitle(), "Standings \u2014 Season1");
    EXPECT_EQ(window->size(), QSize(760, 500));
    QTableView* table = child<QTableView>("standingsTable");
    const char* headers[] = {"Rank",         "Player",        "Score",
                             "Max Possible", "Chance to Win", "Eliminated"};
    ASSERT_EQ(table->model()->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(table->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    }
    EXPECT_TRUE(table->isSortingEnabled());
    EXPECT_NE(child<QScrollArea>("pickBarsScroller"), nullptr);
    EXPECT_NE(child<PickBars>("pickBars"), nullptr);
    EXPECT_NE(child<QProgressBar>("progressBar"), nullptr);
    EXPECT_EQ(child<QPushButton>("cancelButton")->text(), "Cancel");
    EXPECT_EQ(child<QPushButton>("refreshButton")->text(), "Refresh");
    EXPECT_EQ(child<QPushButton>("closeButton")->text(), "Close");
    // Every control lies inside the window.
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(window->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

TEST_F(StandingsWindowTest, ARequestFillsTheTableTheBarsAndThePage) {
    openWith(sample());
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));

    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(child<QLabel>("outcomesLabel")->text(), "10 outcomes, exact");
    EXPECT_EQ(child<QProgressBar>("progressBar")->value(), 1000);
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"Ann & Al", "Zo\u00eb <Co>", "bob"}));
    EXPECT_EQ(column(2), (std::vector<std::string>{"15", "12", "20"}));
    EXPECT_EQ(column(3), (std::vector<std::string>{"50", "40", "20"}));
    EXPECT_EQ(column(4), (std::vector<std::string>{"60.0 %", "40.0 %", "0.0 %"}));
    EXPECT_EQ(column(5), (std::vector<std::string>{"", "", "Yes"}));
    // What the bars draw is there for a screen reader too.
    EXPECT_EQ(
        child<PickBars>("pickBars")->accessibleDescription().toStdString(),
        "Champion picks: Caf\u00e9 A&M 2, T1 1; Final Four picks: Caf\u00e9 A&M 3, T1 3, T2 3, "
        "T3 3");
    EXPECT_TRUE(std::filesystem::exists(pool.file(kStandingsPage)));
    EXPECT_TRUE(child<QPushButton>("refreshButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cancelButton")->isEnabled());

    // A click on a header sorts by that column; names without regard to case, numbers by
    // value, a second click the other way round. The score, the most possible and the
    // chance sort highest first on their first click.
    QHeaderView* header = child<QTableView>("standingsTable")->horizontalHeader();
    const auto clickHeader = [header](int column) {
        const QPoint at(header->sectionViewportPosition(column) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    clickHeader(1);
    EXPECT_EQ(column(1), (std::vector<std::string>{"Ann & Al", "bob", "Zo\u00eb <Co>"}));
    clickHeader(2);
    EXPECT_EQ(column(2), (std::vector<std::string>{"20", "15", "12"}));
    clickHeader(2);
    EXPECT_EQ(column(2), (std::vector<std::string>{"12", "15", "20"}));
    clickHeader(4);
    EXPECT_EQ(column(4), (std::vector<std::string>{"60.0 %", "40.0 %", "0.0 %"}));
    clickHeader(4);
    EXPECT_EQ(column(4), (std::vector<std::string>{"0.0 %", "40.0 %", "60.0 %"}));
    // Equal values keep the order they had.
    header->setSortIndicator(5, Qt::DescendingOrder);
    EXPECT_EQ(column(1), (std::vector<std::string>{"bob", "Zo\u00eb <Co>", "Ann & Al"}));

    // From the keyboard: Ctrl+1 to Ctrl+6 sort by the columns, again the other way round.
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(column(1), (std::vector<std::string>{"Ann & Al", "bob", "Zo\u00eb <Co>"}));
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(column(1), (std::vector<std::string>{"Zo\u00eb <Co>", "bob", "Ann & Al"}));
    QTest::keyClick(window.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(column(2), (std::vector<std::string>{"20", "15", "12"}));
}

// What if on a real pool whose final alone is open (T0 against T32, Ann for T0, bob for
// T32): a winner fixed in the panel gives the standings of that world, the results and
// the page stay as they are, the selected player's page and the games page tell the
// rest, and Reset brings the pool's own standings back.
TEST_F(StandingsWindowTest, WhatIfShowsTheStandingsOfTheWorldChosenAndResetEndsIt) {
    const BracketSlots results = test::writeFinalOpenPool(pool);

    open(runStandings);
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    EXPECT_EQ(column(4), (std::vector<std::string>{"50.0 %", "50.0 %"}));
    const std::string page = test::readBytes(pool.file(kStandingsPage));
    EXPECT_NE(child<QPlainTextEdit>("gamesPage")
                  ->toPlainText()
                  .toStdString()
                  .find("Championship: T0 v T32, swing 100.0 %"),
              std::string::npos);

    auto* final = child<QComboBox>("whatIfGame126");
    ASSERT_NE(final, nullptr);
    ASSERT_EQ(final->count(), 3);
    EXPECT_EQ(final->itemText(0), "(open)");
    EXPECT_FALSE(child<QPushButton>("whatIfResetButton")->isEnabled());
    Q_EMIT final->activated(2);  // T32
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    EXPECT_EQ(column(1), (std::vector<std::string>{"bob", "Ann"}));
    EXPECT_EQ(column(4), (std::vector<std::string>{"100.0 %", "0.0 %"}));
    EXPECT_EQ(child<QLabel>("outcomesLabel")->text().toStdString(),
              "1 outcome, exact \u2014 What if: 1 winner fixed");
    EXPECT_EQ(child<QComboBox>("whatIfGame126")->currentText(), "T32");
    EXPECT_EQ(test::readBytes(pool.file(kStandingsPage)), page);
    EXPECT_EQ(test::readBytes(pool.file("results.bkt")), bracketFileBytes(results));

    // The player chosen in the table: Ann's page.
    QTableView* table = child<QTableView>("standingsTable");
    table->setCurrentIndex(table->model()->index(1, 1));
    EXPECT_EQ(child<QPlainTextEdit>("playerPage")->toPlainText().toStdString(),
              "Ann\nCannot finish first any more.\n");

    child<QPushButton>("whatIfResetButton")->click();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    EXPECT_EQ(column(4), (std::vector<std::string>{"50.0 %", "50.0 %"}));
    EXPECT_EQ(child<QComboBox>("whatIfGame126")->currentText(), "(open)");
    table->setCurrentIndex(table->model()->index(0, 1));
    const std::string first = column(1)[0];
    EXPECT_EQ(child<QPlainTextEdit>("playerPage")->toPlainText().toStdString(),
              first + "\nFinishes first in 1 of 2 outcomes.\nNeeds " +
                  (first == "Ann" ? "T0" : "T32") +
                  " to win the championship.\nRoot for:\n  Championship: " +
                  (first == "Ann" ? "T0" : "T32") + ", 100.0 % if it wins, 0.0 % if " +
                  (first == "Ann" ? "T32" : "T0") + " does\n");
}

// The window grows as the user makes it larger (the table and the bars; the buttons stay
// along the bottom), never below its designed size, and opens next time at the size it
// was left at. A window never resized adds nothing to the store.
TEST_F(StandingsWindowTest, ItsSizeFollowsTheUserAndIsKeptForTheNextTime) {
    TempDir home;
    SettingsStore store(home.file("settings.conf"), prompter);
    ctx.store = &store;
    openWith(sample());
    window->show();
    window->hide();
    EXPECT_FALSE(std::filesystem::exists(home.file("settings.conf")));

    window->show();
    const QRect table = child<QTableView>("standingsTable")->geometry();
    const QRect close = child<QPushButton>("closeButton")->geometry();
    window->resize(1000, 700);
    EXPECT_EQ(child<QTableView>("standingsTable")->geometry(), table.adjusted(0, 0, 240, 200));
    EXPECT_EQ(child<QPushButton>("closeButton")->geometry(), close.translated(240, 200));
    window->hide();
    EXPECT_EQ(storedSize(ctx, kStandingsSizeValue), (StoredSize{1000, 700}));

    openWith(sample());
    EXPECT_EQ(window->size(), QSize(1000, 700));
    window->resize(100, 100);
    EXPECT_EQ(window->size(), QSize(760, 500));
    ctx.store = nullptr;
}

// Large counts are grouped as the user's language groups them; a simulated chance's
// error is in percentage points.
TEST_F(StandingsWindowTest, CountsAreGroupedAndTheErrorIsInPercentagePoints) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Standings simulated = sample();
    simulated.outcomes = 8796093022208u;
    simulated.exact = false;
    simulated.samples = 1000000;
    simulated.rows[0].standardError = 0.0002;
    openWith(simulated);
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    EXPECT_EQ(child<QLabel>("outcomesLabel")->text(),
              "8,796,093,022,208 outcomes, 1,000,000 simulated");
    EXPECT_EQ(column(4)[1], "40.0 % \u00b1 0.02 pp");
    QLocale::setDefault(QLocale::c());
}

// Simulated, a player who won no drawn outcome but is not proven out has a chance below
// the least shown, not none.
TEST_F(StandingsWindowTest, AChanceOfZeroNotProvenIsShownBelowTheLeastShown) {
    Standings simulated = sample();
    simulated.outcomes = std::uint64_t{1} << 40;
    simulated.exact = false;
    simulated.samples = 1000;
    simulated.rows[1].eliminated = false;
    openWith(simulated);
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    EXPECT_EQ(column(1)[2], "bob");
    EXPECT_EQ(column(4)[2], "< 0.1 % \u00b1 0.00 pp");
}

TEST_F(StandingsWindowTest, AWindowMadeForARequestComputesAtOnce) {
    // The menu item asks first; the window is made when it is first shown.
    ++state.standings.requests;
    openWith(sample());
    ASSERT_TRUE(waitUntil([this] { return state.standings.computed == 1; }));
    EXPECT_EQ(column(1).size(), 3u);

    // Showing it again, or bringing it up to date, starts nothing new.
    windows.show(WindowId::Standings);
    windows.refreshAll();
    EXPECT_FALSE(window->computing());
}

TEST_F(StandingsWindowTest, TheBarsShowEachTeamsShareOfThePlayers) {
    openWith(sample());
    window->show();
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));

    PickBars* bars = child<PickBars>("pickBars");
    ASSERT_EQ(bars->sections().size(), 2u);
    EXPECT_EQ(bars->sections()[0].title, "Champion picks");
    EXPECT_EQ(bars->sections()[1].title, "Final Four picks");
    ASSERT_EQ(bars->sections()[0].bars.size(), 2u);
    EXPECT_EQ(bars->sections()[0].bars[0].team, "Caf\u00e9 A&M");
    EXPECT_EQ(bars->sections()[0].bars[0].count, 2);
    EXPECT_EQ(bars->sections()[1].bars.size(), 4u);

    // Each section's most picked team has the full length.
    const QRect two = bars->barRect(0, 0);
    const QRect one = bars->barRect(0, 1);
    const QRect all = bars->barRect(1, 0);
    EXPECT_GT(one.width(), 0);
    EXPECT_NEAR(two.width(), 2 * one.width(), 1);
    EXPECT_EQ(all.width(), two.width());
    EXPECT_EQ(two.left(), all.left());
    EXPECT_LT(two.bottom(), one.top());
    EXPECT_LT(one.bottom(), all.top());
    EXPECT_LE(all.right(), bars->width());
    // The bars are drawn where they are said to be.
    const QImage image = bars->grab().toImage();
    EXPECT_EQ(image.pixelColor(two.center()), QColor(0, 0, 128));
    EXPECT_EQ(image.pixelColor(all.center()), QColor(255, 128, 0));
    EXPECT_NE(image.pixelColor(two.right() + 30, two.center().y()), QColor(0, 0, 128));
}

TEST_F(StandingsWindowTest, CancelStopsTheComputationAndLeavesTheStateAsItWas) {
    auto run = std::make_shared<EndlessRun>();
    open([run](const auto& request, const auto& cancel, const auto& progress) {
        return (*run)(request, cancel, progress);
    });
    request();
    ASSERT_TRUE(window->computing());
    EXPECT_EQ(child<QLabel>("outcomesLabel")->text(), "Computing...");
    // The window stays responsive and shows the progress.
    ASSERT_TRUE(waitUntil([this] { return child<QProgressBar>("progressBar")->value() == 500; }));
    EXPECT_TRUE(child<QPushButton>("cancelButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("refreshButton")->isEnabled());

    child<QPushButton>("cancelButton")->click();
    EXPECT_FALSE(window->computing());
    EXPECT_TRUE(run->returned);
    EXPECT_EQ(child<QLabel>("outcomesLabel")->text(), "Cancelled.");
    EXPECT_TRUE(child<QPushButton>("refreshButton")->isEnabled());
    // A late report of the cancelled run changes nothing.
    QApplication::processEvents();
    EXPECT_EQ(state.standings.computed, 0);
    EXPECT_EQ(state.standings.standings, nullptr);
    EXPECT_FALSE(std::filesystem::exists(pool.file(kStandingsPage)));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(StandingsWindowTest, ClosingOrDestroyingTheWindowCancels) {
    auto run = std::make_shared<EndlessRun>();
    open([run](const auto& request, const auto& cancel, const auto& progress) {
        return (*run)(request, cancel, progress);
    });
    request();
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(window->computing());
    child<QPushButton>("closeButton")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->computing());
    EXPECT_TRUE(run->returned);

    run->returned = false;
    request();
    ASSERT_TRUE(window->computing());
    window->close();  // the window manager's close box
    EXPECT_FALSE(window->computing());
    EXPECT_TRUE(run->returned);

    run->returned = false;
    request();
    ASSERT_TRUE(window->computing());
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_Escape);  // presses Close
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->computing());
    EXPECT_TRUE(run->returned);

    run->returned = false;
    request();
    ASSERT_TRUE(waitUntil([run] { return run->started.load(); }));
    windows.window = nullptr;
    window.reset();
    EXPECT_TRUE(run->returned);
    EXPECT_EQ(state.standings.computed, 0);
}

TEST_F(StandingsWindowTest, ErrorsAreShownAndLeaveNoStandings) {
    const std::string missing =
        "An error occured in Sub Score_Click(), module ScoreAll. No such file or directory";
    open([missing](const StandingsRequest& request, const std::atomic<bool>&,
                   const StandingsProgress&) {
        StandingsOutcome outcome;
        outcome.poolDir = request.poolDir;
        outcome.messages = {missing};
        return outcome;
    });
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{missing});
    EXPECT_EQ(child<QTableView>("standingsTable")->model()->rowCount(), 0);
    EXPECT_EQ(child<QLabel>("outcomesLabel")->text(), "No standings.");
    EXPECT_EQ(child<QLabel>("whatIfNote")->text(), "No standings.");
    EXPECT_TRUE(window->findChildren<QComboBox*>().isEmpty());
    EXPECT_EQ(child<QProgressBar>("progressBar")->value(), 0);
    EXPECT_FALSE(std::filesystem::exists(pool.file(kStandingsPage)));
}

TEST_F(StandingsWindowTest, AComputationThatThrowsIsReportedAsAFailedRun) {
    open([](const StandingsRequest&, const std::atomic<bool>&,
            const StandingsProgress&) -> StandingsOutcome { throw std::bad_alloc(); });
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(
        prompter.messages()[0].rfind("An error occured in Sub Score_Click(), module ScoreAll. ", 0),
        0u);
}

TEST_F(StandingsWindowTest, TheTitleNamesTheCurrentPool) {
    openWith(sample());
    const struct {
        const char* seasonLabel;
        std::string curPath;
        const char* title;
    } cases[] = {
        {"Office", pool.path(), "Standings \u2014 Office"},
        {"Zo\u00eb & Co", pool.path(), "Standings \u2014 Zo\u00eb & Co"},
        // Without a pool name, the pool folder's own name.
        {"", "/data/pools/Lunch", "Standings \u2014 Lunch"},
        {"", "/data/pools/Lunch/", "Standings \u2014 Lunch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curPath + " " + c.seasonLabel);
        state.seasonLabel = c.seasonLabel;
        state.curPath = c.curPath;
        windows.refreshAll();
        EXPECT_EQ(window->windowTitle().toStdString(), c.title);
        EXPECT_EQ(standingsTitle(state), c.title);
    }
}

TEST_F(StandingsWindowTest, APoolSwitchWhileShownComputesTheNewPool) {
    auto runs = std::make_shared<PoolRuns>();
    runs->endless = {"Slow"};
    for (const char* name : {"Office", "Slow", "Lunch"}) {
        std::filesystem::create_directory(pool.file(name));
    }
    const auto switchTo = [this](const std::string& name) {
        state.curPath = pool.file(name);
        state.seasonLabel = name;
        windows.refreshAll();  // as after every command
    };
    state.curPath = pool.file("Office");
    state.seasonLabel = "Office";
    open([runs](const auto& request, const auto& cancel, const auto& progress) {
        return (*runs)(request, cancel, progress);
    });
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    EXPECT_EQ(column(1), std::vector<std::string>{"Office"});

    // To a pool whose computation takes long: the rows of the other pool go at once.
    switchTo("Slow");
    EXPECT_TRUE(window->computing());
    EXPECT_EQ(window->windowTitle(), "Standings \u2014 Slow");
    EXPECT_EQ(child<QLabel>("outcomesLabel")->text(), "Computing...");
    EXPECT_TRUE(column(1).empty());
    EXPECT_TRUE(child<PickBars>("pickBars")->sections()[0].bars.empty());

    // On to another pool while that runs: it is cancelled and the new pool computed.
    switchTo("Lunch");
    EXPECT_EQ(runs->cancelledSoFar(), std::vector<std::string>{"Slow"});
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    EXPECT_EQ(column(1), std::vector<std::string>{"Lunch"});
    EXPECT_EQ(child<QLabel>("outcomesLabel")->text(), "2 outcomes, exact");
    EXPECT_TRUE(std::filesystem::exists(pool.file("Lunch/Standings.htm")));
    EXPECT_FALSE(std::filesystem::exists(pool.file("Slow/Standings.htm")));
    EXPECT_TRUE(prompter.shown.empty());

    // Another command in the same pool starts nothing.
    windows.refreshAll();
    EXPECT_FALSE(window->computing());
    // Nor does a switch while the window is hidden: the next request computes.
    window->hide();
    switchTo("Office");
    EXPECT_FALSE(window->computing());
    EXPECT_EQ(runs->startedSoFar(), (std::vector<std::string>{"Office", "Slow", "Lunch"}));
    EXPECT_EQ(state.standings.requests, 1);
}

TEST_F(StandingsWindowTest, ACancelledComputationEmptiesTheTableAndTheBars) {
    // The first computation of each case gives the sample; the second runs until stopped.
    auto endless = std::make_shared<std::atomic<bool>>(false);
    open([endless, run = std::make_shared<EndlessRun>()](const StandingsRequest& request,
                                                         const std::atomic<bool>& cancel,
                                                         const StandingsProgress& progress) {
        if (*endless) {
            return (*run)(request, cancel, progress);
        }
        StandingsOutcome outcome;
        outcome.poolDir = request.poolDir;
        outcome.standings = std::make_shared<const Standings>(sample());
        return outcome;
    });
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Cancel", [this] { child<QPushButton>("cancelButton")->click(); }},
        {"the window manager's close", [this] { window->close(); }},
    };
    for (const auto& [way, stop] : ways) {
        SCOPED_TRACE(way);
        *endless = false;
        request();
        ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
        ASSERT_EQ(column(1).size(), 3u);
        *endless = true;
        request();
        ASSERT_TRUE(window->computing());
        // While the pool is computed again, its last standings stay.
        EXPECT_EQ(column(1).size(), 3u);

        stop();
        EXPECT_FALSE(window->computing());
        EXPECT_EQ(child<QLabel>("outcomesLabel")->text(), "Cancelled.");
        EXPECT_TRUE(column(1).empty());
        const auto& sections = child<PickBars>("pickBars")->sections();
        ASSERT_EQ(sections.size(), 2u);
        EXPECT_TRUE(sections[0].bars.empty());
        EXPECT_TRUE(sections[1].bars.empty());
        // Showing the window again shows the same.
        windows.refreshAll();
        EXPECT_TRUE(column(1).empty());
    }
}

TEST_F(StandingsWindowTest, AMessageOfTheComputationBringsTheWindowBackToTheFront) {
    // Messages are answered while another window is the active one, as a message box
    // that belongs to the main window leaves it.
    QWidget other;
    prompter.onMessage = [&other](const std::string&) {
        other.show();
        other.activateWindow();
    };
    openWith(sample(), {"An error occured in Sub Score_Click(), module ScoreAll. x"});
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window.get(); }));

    // A message shown while another dialog is open: the window comes to the front once
    // that dialog is closed too.
    QDialog dialog;
    prompter.onMessage = [&dialog](const std::string&) {
        dialog.setModal(true);
        dialog.show();
        dialog.activateWindow();
    };
    request();
    ASSERT_TRUE(waitUntil([this] { return !window->computing(); }));
    ASSERT_EQ(prompter.messages().size(), 2u);
    ASSERT_TRUE(waitUntil([&dialog] { return QApplication::activeWindow() == &dialog; }));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
    dialog.hide();
    other.activateWindow();
    EXPECT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window.get(); }));
}

}  // namespace
}  // namespace pelmora
