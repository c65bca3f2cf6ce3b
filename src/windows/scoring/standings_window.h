#pragma once

// The state comes before any Qt header: AppState has a member named like Qt's "slots"
// keyword macro.
#include "flows/program/context.h"
#include "flows/scoring/standings_report.h"
#include "windows/shell/state_view.h"

#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QTimer;

namespace pelmora {

class PickBars;
class StandingsModel;

// "Standings — POOL": who can still win. A sortable table of every player's rank, score,
// the most points still reachable, chance to win and whether they are eliminated, beside
// pages of the pick distribution drawn as bars, the What if panel (a winner fixed for any
// open game; the standings are those of that world until "Reset"), the games that move
// the chances most, and the selected player's needs and teams to root for. The computation runs on
// a thread of its own, with a progress bar and "Cancel"; the window stays responsive throughout.
// Each request of the menu item starts a computation, and so does a switch to another pool while
// the window is shown; hiding the window cancels one that runs. A cancelled computation leaves the
// table and the bars empty.
class StandingsWindow : public QWidget, public StateView {
    Q_OBJECT

public:
    // `runner` computes the standings off the UI thread (tests pass their own).
    explicit StandingsWindow(Context& ctx, StandingsRunner runner = runStandings,
                             QWidget* parent = nullptr);
    ~StandingsWindow() override;
    StandingsWindow(const StandingsWindow&) = delete;
    StandingsWindow& operator=(const StandingsWindow&) = delete;

    // Shows the last standings computed and the current pool's name in the title; starts
    // a computation when the state holds a new request for one, or when the window is
    // shown and the current pool is another than the one computed.
    void refreshFromState() override;

    // True while a computation runs.
    [[nodiscard]] bool computing() const { return m_worker.joinable(); }

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();
    // Stops the computation that runs; false when none ran.
    bool cancel();
    // Cancels the computation that runs and says so, with the table and the bars empty.
    void stop();
    void finished(int run);
    // Raises and activates the window, once no dialog is open.
    void comeToFront();
    void showProgress();
    void showStandings();
    void showRows(const Standings& standings);
    // The What if panel: the open games with the teams that can win each.
    void showWhatIf();
    // The page of the player selected in the table.
    void showPlayer();
    void showButtons();
    // Lays the controls out for the window's size.
    void placeControls();
    // Keeps the window's size in the settings store for the next time it opens.
    void keepSize();
    // A first sort by the score, the most possible or the chance puts the highest first.
    void sortHighestFirst(int column, Qt::SortOrder order);
    // A sort key: by `column`, or the other way round when the table is sorted by it.
    void sortByKey(int column);

    Context& m_ctx;
    StandingsRunner m_runner;
    QLabel* m_outcomes;
    QTableView* m_table;
    StandingsModel* m_model;
    QSortFilterProxyModel* m_sorted;
    QTabWidget* m_pages;
    QScrollArea* m_picksArea;
    PickBars* m_picks;
    QScrollArea* m_whatIfArea;
    QLabel* m_whatIfNote;
    QPushButton* m_reset;
    QPlainTextEdit* m_games;
    QPlainTextEdit* m_player;
    // The row of Standings::rows that each row of the table shows.
    std::vector<std::size_t> m_rowIndex;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QPushButton* m_refresh;
    QPushButton* m_close;
    QTimer* m_poll;

    std::thread m_worker;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<double> m_fraction{0.0};
    // What the worker leaves for the UI thread; read only after it has been joined.
    std::unique_ptr<StandingsOutcome> m_outcome;
    int m_sortColumn = 0;   // the column the table was last sorted by (at first the rank)
    int m_run = 0;          // numbers the computations, so a late report of an old one is ignored
    std::string m_poolDir;  // the pool of the computation that runs or was last started
    bool m_frontWhenFree = false;  // to come to the front when the open dialog is answered
    int m_shownRequest = 0;
    int m_shownComputed = -1;
};

}  // namespace pelmora
