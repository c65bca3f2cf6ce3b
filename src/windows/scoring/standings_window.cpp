/*
 * Shows a pool's standings, computed on a worker thread so the window stays responsive.
 * refreshFromState compares the state's request and computed counters with those last seen: a new
 * request calls start, and new results call showStandings. start launches the thread. The thread
 * runs m_runner with an atomic cancel flag and an atomic progress fraction, which m_poll copies
 * into the progress bar, then posts finished(run) back to the UI thread. finished joins the thread
 * and passes the outcome to standingsDone. m_run numbers each computation so that a late report
 * from a cancelled one is dropped.
 */
#include "windows/scoring/standings_window.h"
#include "windows/shell/design_units.h"
#include "windows/shell/screen_area.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <system_error>
#include <utility>

#include "flows/program/error_trap.h"
#include "flows/scoring/score_all.h"
#include "flows/scoring/standings_page.h"
#include "flows/scoring/what_if.h"
#include "flows/shell/settings_store.h"
#include "flows/shell/stored_size.h"
#include "windows/scoring/pick_bars.h"
#include "windows/scoring/standings_model.h"
#include "windows/shell/widget_kit.h"

namespace pelmora {

namespace {

// Range of the progress bar: a fraction of 0.375 shows as 375, and a run that returns standings
// ends at the full 1000.
constexpr int kProgressSteps = 1000;
// The worker never touches a widget; every 50 ms the timer copies its fraction into the bar on the
// UI thread.
constexpr int kPollMs = 50;
// What a What if game's box shows while no winner is fixed.
const QString kOpenGame = QStringLiteral("(open)");

// A read-only, word-wrapped text page. The parent may be null because adding the page to the tab
// widget gives it one.
QPlainTextEdit* textPage(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* page = new QPlainTextEdit(parent);
    page->setObjectName(QString::fromLatin1(name));
    page->setAccessibleName(accessibleName);
    page->setReadOnly(true);
    page->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return page;
}

// Keeps the order of the pick counts and turns each team name into a QString for its bar.
std::vector<PickBars::Bar> bars(const std::vector<PickCount>& picks) {
    std::vector<PickBars::Bar> out;
    out.reserve(picks.size());
    for (const PickCount& pick : picks) {
        out.push_back({QString::fromStdString(pick.team), pick.count});
    }
    return out;
}

}  // namespace

// Widgets created without a parent here are given one later, by addTab, QScrollArea::setWidget or
// the What if layout. The buttons start at their designed twips rectangles and are moved by
// placeControls on every resize.
StandingsWindow::StandingsWindow(Context& ctx, StandingsRunner runner, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_ctx(ctx),
      m_runner(std::move(runner)),
      m_outcomes(new QLabel(this)),
      m_table(new QTableView(this)),
      m_model(new StandingsModel(this)),
      m_sorted(new QSortFilterProxyModel(this)),
      m_pages(new QTabWidget(this)),
      m_picksArea(new QScrollArea),
      m_picks(new PickBars),
      m_whatIfArea(new QScrollArea),
      m_whatIfNote(new QLabel),
      m_reset(new QPushButton(QStringLiteral("Reset"))),
      m_games(textPage(nullptr, "gamesPage", QStringLiteral("The games that matter most"))),
      m_player(textPage(nullptr, "playerPage", QStringLiteral("The selected player's needs"))),
      m_progress(new QProgressBar(this)),
      m_cancel(addButton(this, "cancelButton", QStringLiteral("Cancel"),
                         twipsRect(7200, 6900, 1215, 375))),
      m_refresh(addButton(this, "refreshButton", QStringLiteral("Refresh"),
                          twipsRect(8610, 6900, 1215, 375))),
      m_close(addButton(this, "closeButton", QStringLiteral("Close"),
                        twipsRect(10020, 6900, 1215, 375))),
      m_poll(new QTimer(this)) {
    setObjectName(QStringLiteral("standingsWindow"));
    setWindowTitle(QString::fromStdString(standingsTitle(ctx.state)));
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    // At least its designed size; as large as the user leaves it, from one run to the next.
    const QSize designed(twipsToPixels(11400), twipsToPixels(7500));
    // With the minimum equal to the designed size, the growth that placeControls computes from the
    // minimum is never negative.
    setMinimumSize(designed);
    resize(designed);
    // A smaller stored size still opens at the designed size: a stored 600×400 below the designed
    // size becomes the designed size.
    if (const auto kept = storedSize(ctx, kStandingsSizeValue)) {
        resize(QSize(kept->width, kept->height).expandedTo(designed));
    }
    centreOnScreen(*this, ctx.state.display);

    m_outcomes->setObjectName(QStringLiteral("outcomesLabel"));
    m_outcomes->setTextFormat(Qt::PlainText);
    m_outcomes->setGeometry(twipsRect(150, 90, 6900, 255));

    m_sorted->setSourceModel(m_model);
    // The proxy sorts by the model's SortRole data rather than by the displayed text.
    m_sorted->setSortRole(StandingsModel::SortRole);
    m_table->setObjectName(QStringLiteral("standingsTable"));
    m_table->setAccessibleName(QStringLiteral("Standings"));
    m_table->setModel(m_sorted);
    m_table->setSortingEnabled(true);
    // This first sort happens before the header's signal is connected, so sortHighestFirst does
    // not see it.
    m_table->sortByColumn(StandingsModel::Rank, Qt::AscendingOrder);
    // A column of numbers where more is better sorts highest first on its first click.
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { sortHighestFirst(column, order); });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    // Tab leaves the table for the next control rather than moving between its cells.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    // Rows are 6 pixels taller than a line of the table's font.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // The name takes what the numbers leave.
    QHeaderView* header = m_table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(30);
    // Pixel widths for the narrow columns. Each column stays resizable by the user, and the Player
    // column alone stretches.
    const std::pair<int, int> widths[] = {{StandingsModel::Rank, 40},
                                          {StandingsModel::Score, 48},
                                          {StandingsModel::MaxPossible, 84},
                                          {StandingsModel::Chance, 100},
                                          {StandingsModel::Eliminated, 66}};
    for (const auto& [column, width] : widths) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        m_table->setColumnWidth(column, width);
    }
    header->setSectionResizeMode(StandingsModel::Player, QHeaderView::Stretch);
    m_table->setGeometry(twipsRect(150, 420, 6900, 6330));

    m_picks->setObjectName(QStringLiteral("pickBars"));
    m_picks->setAccessibleName(QStringLiteral("Champion and Final Four picks"));
    m_picksArea->setObjectName(QStringLiteral("pickBarsScroller"));
    m_picksArea->setWidget(m_picks);
    m_picksArea->setWidgetResizable(true);
    m_picksArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pages->setObjectName(QStringLiteral("standingsPages"));
    m_pages->addTab(m_picksArea, QStringLiteral("&Picks"));

    // What if: a box per open game, the Reset button and a note under them.
    auto* whatIf = new QWidget;
    auto* whatIfLayout = new QVBoxLayout(whatIf);
    whatIfLayout->setContentsMargins(4, 4, 4, 4);
    m_whatIfNote->setObjectName(QStringLiteral("whatIfNote"));
    m_whatIfNote->setWordWrap(true);
    m_whatIfNote->setTextFormat(Qt::PlainText);
    whatIfLayout->addWidget(m_whatIfNote);
    m_whatIfArea->setObjectName(QStringLiteral("whatIfGames"));
    m_whatIfArea->setWidgetResizable(true);
    m_whatIfArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whatIfLayout->addWidget(m_whatIfArea, 1);
    m_reset->setObjectName(QStringLiteral("whatIfResetButton"));
    whatIfLayout->addWidget(m_reset, 0, Qt::AlignRight);
    connect(m_reset, &QPushButton::clicked, this,
            [this] { runCommand(m_ctx, &standings::resetWhatIf); });
    m_pages->addTab(whatIf, QStringLiteral("&What if"));
    m_pages->addTab(m_games, QStringLiteral("&Games"));
    m_pages->addTab(m_player, QStringLiteral("P&layer"));
    m_pages->setGeometry(twipsRect(7200, 90, 4035, 6660));
    // The selection model exists only once setModel has run, so this connection must follow it.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showPlayer(); });
    // A page chosen (Alt and its letter, or a click) takes the focus: on What if, its first
    // game.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        // A tab changed while the window is inactive, such as by addTab during construction, does
        // not pull the focus.
        if (!isActiveWindow()) {
            return;
        }
        QWidget* page = m_pages->currentWidget();
        // findChildren searches the whole page, so on What if it finds the game boxes inside the
        // scroll area; the first one found takes the focus.
        const auto boxes = page->findChildren<QComboBox*>();
        if (!boxes.isEmpty()) {
            boxes.front()->setFocus(Qt::TabFocusReason);
        } else {
            page->setFocus(Qt::TabFocusReason);
        }
    });

    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setAccessibleName(QStringLiteral("Progress of the computation"));
    m_progress->setRange(0, kProgressSteps);
    m_progress->setGeometry(twipsRect(150, 6930, 6900, 315));

    connect(m_cancel, &QPushButton::clicked, this, [this] { stop(); });
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { runCommand(m_ctx, &standings::refresh); });
    connect(m_close, &QPushButton::clicked, this, [this] { runCommand(m_ctx, &standings::close); });
    // Escape presses Close, which goes through the same command as a click.
    pressOnEscape(this, m_close);
    // Ctrl+1 to Ctrl+6 sort by the table's columns, as a click on their headers does.
    for (int column = 0; column < StandingsModel::ColumnCount; ++column) {
        // Qt::Key_1 plus the column number: column 0 gets Ctrl+1, and so on through the model's
        // columns.
        auto* key = new QShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + column)), this);
        connect(key, &QShortcut::activated, this, [this, column] { sortByKey(column); });
    }
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { showProgress(); });
    // comeToFront sets m_frontWhenFree when a modal dialog blocked it, and each focus change
    // retries until no modal dialog is left.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (m_frontWhenFree) {
            comeToFront();
        }
    });

    // A request made before the window existed (the menu item makes it on first use)
    // starts the first computation.
    refreshFromState();
}

// A std::thread destroyed while still joinable terminates the program, so the worker is joined
// before the members go.
StandingsWindow::~StandingsWindow() {
    cancel();
}

// m_shownRequest starts at 0 and m_shownComputed at -1. A request made before construction
// therefore starts a run, and the first call always shows whatever standings the state holds.
void StandingsWindow::refreshFromState() {
    setWindowTitle(QString::fromStdString(standingsTitle(m_ctx.state)));
    const StandingsState& view = m_ctx.state.standings;
    if (view.requests != m_shownRequest) {
        m_shownRequest = view.requests;
        start();
    } else if (m_run > 0 && isVisible() && standingsRequest(m_ctx.state).poolDir != m_poolDir) {
        // Another pool has become the current one: its standings replace the others.
        start();
    }
    if (view.computed != m_shownComputed) {
        m_shownComputed = view.computed;
        showStandings();
    }
    // Called last, because start and cancel change whether a computation runs.
    showButtons();
}

// Also stores the window's size, so it reopens as the user left it.
void StandingsWindow::hideEvent(QHideEvent* event) {
    // A window hidden by the program (or closed by the user) stops its computation; one
    // merely minimised keeps it running.
    if (!event->spontaneous() || !isMinimized()) {
        stop();
        keepSize();
    }
    QWidget::hideEvent(event);
}

void StandingsWindow::resizeEvent(QResizeEvent* event) {
    placeControls();
    QWidget::resizeEvent(event);
}

void StandingsWindow::placeControls() {
    // The table and the bars take what the window has beyond its designed size; the
    // progress bar and the buttons stay along its bottom, the bars along its right.
    const int wider = width() - minimumWidth();
    // Growth beyond the minimum: in a window 100 px wider, the table and outcome label widen by
    // 100 and the pages and buttons move 100 to the right.
    const int taller = height() - minimumHeight();
    // translated moves the designed rectangle, and adjusted grows its bottom-right corner by the
    // given amounts.
    auto place = [](QWidget* w, QRect designed, int right, int down, int growRight, int growDown) {
        w->setGeometry(designed.translated(right, down).adjusted(0, 0, growRight, growDown));
    };
    place(m_outcomes, twipsRect(150, 90, 6900, 255), 0, 0, wider, 0);
    place(m_table, twipsRect(150, 420, 6900, 6330), 0, 0, wider, taller);
    place(m_pages, twipsRect(7200, 90, 4035, 6660), wider, 0, 0, taller);
    place(m_progress, twipsRect(150, 6930, 6900, 315), 0, taller, wider, 0);
    place(m_cancel, twipsRect(7200, 6900, 1215, 375), wider, taller, 0, 0);
    place(m_refresh, twipsRect(8610, 6900, 1215, 375), wider, taller, 0, 0);
    place(m_close, twipsRect(10020, 6900, 1215, 375), wider, taller, 0, 0);
}

void StandingsWindow::keepSize() {
    const StoredSize size{width(), height()};
    // Writes only a changed size. A window at exactly its designed size is written only if the
    // store already holds a text for this value, so a larger size kept earlier is replaced, while
    // nothing new is stored for the default.
    if (storedSize(m_ctx, kStandingsSizeValue) != size &&
        (size != StoredSize{minimumWidth(), minimumHeight()} ||
         storedSizeText(m_ctx, kStandingsSizeValue))) {
        keepStoredSize(m_ctx, kStandingsSizeValue, size);
    }
}

// Only a change of column flips the order. A second click on the same column toggles as usual.
// Setting m_sortColumn before re-sorting makes the signal that the re-sort emits arrive with
// newColumn false, so it does not recurse.
void StandingsWindow::sortHighestFirst(int column, Qt::SortOrder order) {
    const bool moreIsBetter = column == StandingsModel::Score ||
                              column == StandingsModel::MaxPossible ||
                              column == StandingsModel::Chance;
    const bool newColumn = column != m_sortColumn;
    m_sortColumn = column;
    // A click on Score after Rank arrives as ascending and is turned into descending, putting the
    // highest score on top.
    if (newColumn && moreIsBetter && order == Qt::AscendingOrder) {
        m_table->sortByColumn(column, Qt::DescendingOrder);
    }
}

void StandingsWindow::sortByKey(int column) {
    QHeaderView* header = m_table->horizontalHeader();
    const bool again = header->sortIndicatorSection() == column;
    // A key pressed again on a column sorted ascending reverses it; any other press sorts
    // ascending, and sortHighestFirst may then flip a new numeric column to descending.
    const Qt::SortOrder order = again && header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    m_table->sortByColumn(column, order);
}

void StandingsWindow::start() {
    // The earlier worker must be joined before m_worker is assigned again, because assigning to a
    // joinable std::thread terminates.
    const bool cancelled = cancel();
    const StandingsRequest request = standingsRequest(m_ctx.state);
    // Rows of another pool, or of a computation cut short, are not shown meanwhile.
    if (cancelled || request.poolDir != m_poolDir) {
        // For the same pool, after a run that finished, the old rows stay visible while the new
        // ones are computed.
        showRows(Standings{});
    }
    m_poolDir = request.poolDir;
    // Numbers this run; its queued report carries the number, and finished compares it with m_run.
    const int run = ++m_run;
    m_cancelRequested = false;
    m_fraction = 0.0;
    m_outcome.reset();
    m_progress->setValue(0);
    m_outcomes->setText(QStringLiteral("Computing..."));
    // request and run are copied into the thread. The thread writes only m_fraction, m_outcome and
    // the outcome it builds; m_cancelRequested is read by the runner.
    m_worker = std::thread([this, request, run] {
        auto outcome = std::make_unique<StandingsOutcome>();
        // Nothing thrown may leave the thread: it is reported as a failed run.
        const auto caught = catchError([&] {
            *outcome = m_runner(request, m_cancelRequested, [this](double f) { m_fraction = f; });
            return std::error_code();
        });
        if (caught) {
            outcome->messages = {kScoreAllRunError + caught->description};
        }
        // A run whose cancel flag was raised counts as cancelled even if the runner returned
        // normally.
        outcome->cancelled = outcome->cancelled || m_cancelRequested;
        outcome->poolDir = request.poolDir;
        // Read on the UI thread once this thread has been joined.
        m_outcome = std::move(outcome);
        // Queued, so finished runs on the window's thread after the worker has left this lambda.
        QMetaObject::invokeMethod(
            this, [this, run] { finished(run); }, Qt::QueuedConnection);
    });
    m_poll->start();
    showButtons();
}

// Blocks the UI thread until the runner notices the flag and returns, then drops whatever outcome
// it left.
bool StandingsWindow::cancel() {
    if (!m_worker.joinable()) {
        return false;
    }
    m_cancelRequested = true;
    m_worker.join();
    m_outcome.reset();
    // finished(run) for the joined thread may still be queued; raising m_run makes its number
    // stale.
    ++m_run;  // the report of the cancelled run, still queued, is ignored
    m_poll->stop();
    m_progress->setValue(0);
    showButtons();
    return true;
}

// Only a run that was actually stopped changes the label; with no worker, stop does nothing.
void StandingsWindow::stop() {
    if (cancel()) {
        showRows(Standings{});
        m_outcomes->setText(QStringLiteral("Cancelled."));
    }
}

void StandingsWindow::finished(int run) {
    // A stale run number, or a worker already joined by cancel, means this report has no thread
    // behind it.
    if (run != m_run || !m_worker.joinable()) {
        return;
    }
    m_worker.join();
    m_poll->stop();
    // Moved out so that the next run starts with m_outcome empty.
    std::unique_ptr<StandingsOutcome> outcome = std::move(m_outcome);
    // The bar reaches full only when standings came back; a failed or empty outcome shows 0.
    m_progress->setValue(outcome && outcome->standings ? kProgressSteps : 0);
    showButtons();
    bool told = false;
    // When standingsDone returns true, told brings the window forward once the handler is done.
    // refreshAll runs even with no outcome, so the windows show the finished state.
    runHandler(m_ctx.prompter, [this, &outcome, &told] {
        if (outcome) {
            told = standingsDone(m_ctx, std::move(*outcome));
        }
        m_ctx.windows.refreshAll();
    });
    if (told) {
        comeToFront();
    }
}

void StandingsWindow::comeToFront() {
    // A message box gives the focus back to the window it belonged to, which need not be
    // this one. When it was shown over another box, that one is answered first.
    m_frontWhenFree = QApplication::activeModalWidget() != nullptr;
    if (!m_frontWhenFree && isVisible() && !isMinimized()) {
        raise();
        activateWindow();
    }
}

void StandingsWindow::showProgress() {
    // A fraction of 0.42 sets the bar to 420.
    m_progress->setValue(static_cast<int>(m_fraction.load() * kProgressSteps));
}

void StandingsWindow::showStandings() {
    // An empty Standings that stands in when the state holds none, so the table, bars and pages
    // are cleared.
    static const Standings kNone;
    const auto& shared = m_ctx.state.standings.standings;
    const Standings& standings = shared ? *shared : kNone;
    showRows(standings);
    // While a run is going, the label keeps "Computing..." and only the table and pages update.
    if (!computing()) {
        // Groups digits by the locale: 1234567 becomes "1,234,567" in an English locale.
        const CountText grouped = [](std::uint64_t n) {
            return QLocale().toString(static_cast<qulonglong>(n)).toStdString();
        };
        QString text = shared ? QString::fromStdString(outcomesText(standings, grouped))
                              : QStringLiteral("No standings.");
        // Two fixed winners add "— What if: 2 winners fixed"; one adds "1 winner".
        const std::size_t fixed = standingsRequest(m_ctx.state).whatIf.size();
        if (shared && fixed > 0) {
            text += QStringLiteral(" — What if: %1 %2 fixed")
                        .arg(fixed)
                        .arg(fixed == 1 ? QStringLiteral("winner") : QStringLiteral("winners"));
        }
        m_outcomes->setText(text);
    }
    showWhatIf();
    m_games->setPlainText(QString::fromStdString(gamesText(standings)));
    showPlayer();
}

void StandingsWindow::showWhatIf() {
    const StandingsState& view = m_ctx.state.standings;
    // A fresh list of boxes each time: the teams of later games follow the winners fixed.
    auto* list = new QWidget;
    auto* form = new QFormLayout(list);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    std::size_t open = 0;
    // Without results there are no boxes, and the note says "No standings.".
    if (view.results) {
        for (const WhatIfGame& game :
             whatIfGames(*view.results, standingsRequest(m_ctx.state).whatIf)) {
            // A game with fewer than two possible teams has nothing to choose, so it gets no box
            // and does not count as open.
            if (game.teams.size() < 2) {
                continue;
            }
            ++open;
            auto* box = new QComboBox(list);
            box->setObjectName(QStringLiteral("whatIfGame%1").arg(game.slot));
            box->setAccessibleName(QString::fromStdString(game.label));
            // Item 0 means no winner fixed; the teams follow it in the order whatIfGames gives.
            box->addItem(kOpenGame);
            for (const std::string& team : game.teams) {
                box->addItem(QString::fromStdString(team));
            }
            box->setCurrentIndex(
                game.chosen.empty() ? 0 : box->findText(QString::fromStdString(game.chosen)));
            const int slot = game.slot;
            // activated fires only on a user's choice, not on setCurrentIndex above. Index 0 sends
            // an empty team to chooseWinner.
            connect(box, &QComboBox::activated, this, [this, box, slot](int index) {
                const std::string team =
                    index <= 0 ? std::string() : box->itemText(index).toStdString();
                runHandler(m_ctx.prompter, [this, slot, team] {
                    standings::chooseWinner(m_ctx, slot, team);
                    m_ctx.windows.refreshAll();
                });
            });
            form->addRow(QString::fromStdString(game.label), box);
        }
    }
    // The game that had the focus keeps it in the new list.
    QWidget* focused = QApplication::focusWidget();
    const QString focusedGame = focused != nullptr && m_whatIfArea->isAncestorOf(focused)
                                    ? focused->objectName()
                                    : QString();
    // takeWidget returns null on the first call, and deleting null does nothing.
    delete m_whatIfArea->takeWidget();
    m_whatIfArea->setWidget(list);
    if (!focusedGame.isEmpty()) {
        if (auto* box = list->findChild<QComboBox*>(focusedGame)) {
            box->setFocus(Qt::OtherFocusReason);
        }
    }
    // Tab runs from the page's tab to the games, one after the other, then to Reset.
    QWidget* previous = m_pages->findChild<QTabBar*>();
    for (QComboBox* box : list->findChildren<QComboBox*>()) {
        QWidget::setTabOrder(previous, box);
        previous = box;
    }
    QWidget::setTabOrder(previous, m_reset);
    // Reset is enabled only while at least one winner is fixed.
    m_reset->setEnabled(!standingsRequest(m_ctx.state).whatIf.empty());
    m_whatIfNote->setText(
        !view.results ? QStringLiteral("No standings.")
        : open == 0   ? QStringLiteral("No open game has two teams that can still win it.")
                      : QStringLiteral("Fix the winner of any open game: the standings are then "
                                         "those of that world. The results are not changed."));
}

void StandingsWindow::showPlayer() {
    const auto& shared = m_ctx.state.standings.standings;
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // With no standings or no current row, the page shows the hint instead of a scenario.
    if (!shared || !current.isValid()) {
        m_player->setPlainText(
            QStringLiteral("Select a player in the table to see what the player needs and "
                           "which team to root for in each game."));
        return;
    }
    // The current index belongs to the sorting proxy; mapping it to the source gives the model
    // row, and m_rowIndex gives the row of Standings.
    const int row = m_sorted->mapToSource(current).row();
    // A row outside m_rowIndex leaves the page's text as it was.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rowIndex.size()) {
        return;
    }
    m_player->setPlainText(QString::fromStdString(
        playerScenarioText(*shared, m_rowIndex[static_cast<std::size_t>(row)])));
}

void StandingsWindow::showRows(const Standings& standings) {
    std::vector<StandingsModel::Row> rows;
    rows.reserve(standings.rows.size());
    m_rowIndex.clear();
    // The model's rows follow rankedRows, and m_rowIndex is rebuilt in the same loop so showPlayer
    // maps model row i to standings.rows[m_rowIndex[i]].
    for (const RankedRow& ranked : rankedRows(standings)) {
        m_rowIndex.push_back(ranked.index);
        const StandingsRow& r = standings.rows[ranked.index];
        rows.push_back({ranked.rank, QString::fromStdString(r.name), r.score, r.maxPossible,
                        r.chance, QString::fromStdString(chanceText(r, standings.exact, " pp")),
                        r.eliminated});
    }
    m_model->setRows(std::move(rows));
    m_picks->setSections({{QStringLiteral("Champion picks"), bars(standings.champions)},
                          {QStringLiteral("Final Four picks"), bars(standings.finalFour)}});
}

void StandingsWindow::showButtons() {
    // Exactly one of Cancel and Refresh is enabled at a time, depending on whether a worker is
    // joinable.
    const bool busy = computing();
    m_cancel->setEnabled(busy);
    m_refresh->setEnabled(!busy);
}

}  // namespace pelmora
