/*
 * Builds the print dialog at fixed twip positions and keeps it in step with the print state.
 * Button clicks go through runCommand, which runs a flow command on the context and then refreshes
 * this window and every other window. List selection, current row and the score box write straight
 * into m_ctx.state.print. refreshFromState goes the other way: it copies the state into the
 * controls with their signals blocked, so the copy does not come back as an edit. Each activation
 * draws a fresh preview before refreshing.
 */
#include "windows/print/print_window.h"
#include "windows/shell/activation_guard.h"
#include "windows/shell/design_units.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QString>

#include "flows/print/print_flow.h"
#include "flows/program/error_trap.h"
#include "windows/print/preview_area.h"
#include "windows/shell/widget_kit.h"

namespace pelmora {

namespace {

// A horizontal separator line from (left, top) to (right, top), in twips.
void separator(QWidget* parent, const char* name, int left, int top, int right) {
    // Twips are divided by kTwipsPerPixel. The line starts one pixel above the given top and is
    // two pixels tall, so the sunken shadow straddles that top.
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromUtf8(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(left / kTwipsPerPixel, top / kTwipsPerPixel - 1,
                      (right - left) / kTwipsPerPixel, 2);
}

// Compares the list with wanted item by item and rebuilds it only when they differ. An equal list
// keeps its selection and current row, which clear() would drop.
void showItems(QListWidget* widget, const std::vector<std::string>& texts) {
    const QStringList wanted = toQt(texts);
    bool same = widget->count() == wanted.size();
    for (int i = 0; same && i < widget->count(); ++i) {
        same = widget->item(i)->text() == wanted[i];
    }
    if (!same) {
        widget->clear();
        widget->addItems(wanted);
    }
}

}  // namespace

// Size and position are given in twips and converted to pixels; the size is fixed, so the dialog
// cannot be resized.
PrintWindow::PrintWindow(Context& ctx, QWidget* parent) : QWidget(parent, Qt::Window), m_ctx(ctx) {
    setObjectName(QStringLiteral("printWindow"));
    setWindowTitle(QStringLiteral("Print Bracket"));
    setFixedSize(10440 / kTwipsPerPixel, 6690 / kTwipsPerPixel);
    move(2835 / kTwipsPerPixel, 2580 / kTwipsPerPixel);
    // The controls are sized for a small dialog font.
    setFont(designFont(QStringLiteral("Arial"), 8));

    m_print =
        addButton(this, "printButton", QStringLiteral("Print"), twipsRect(60, 120, 1815, 435));
    m_cancel =
        addButton(this, "cancelButton", QStringLiteral("Cancel"), twipsRect(60, 600, 1815, 435));
    separator(this, "printSeparatorTop", 60, 1170, 1800);

    auto* label = new QLabel(QStringLiteral("Select Multiple Brackets:"), this);
    label->setObjectName(QStringLiteral("bracketListLabel"));
    label->setAccessibleName(label->text());
    label->setGeometry(twipsRect(60, 1290, 1875, 285));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("bracketList"));
    m_list->setAccessibleName(QStringLiteral("Brackets"));
    label->setBuddy(m_list);
    // Extended selection lets several brackets be picked with Shift and Ctrl. Sorting stays off,
    // so row i keeps matching print.list[i] and print.selected[i].
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(false);
    m_list->setGeometry(twipsRect(90, 1560, 1815, 2205));

    m_printSelected =
        addButton(this, "printSelectedButton", QStringLiteral("Print Selected Brackets"),
                  twipsRect(90, 3900, 1845, 405));
    separator(this, "printSeparatorBottom", 120, 4440, 1890);
    m_printAll = addButton(this, "printAllButton", QStringLiteral("Print All Brackets"),
                           twipsRect(90, 4620, 1845, 405));

    m_includeScore = new QCheckBox(QStringLiteral("Include Score Summary"), this);
    m_includeScore->setObjectName(QStringLiteral("includeScoreCheck"));
    m_includeScore->setAccessibleName(m_includeScore->text());
    m_includeScore->setGeometry(twipsRect(30, 5400, 2085, 315));

    m_preview = new PreviewArea(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAccessibleName(QStringLiteral("Preview of the bracket"));
    m_preview->setGeometry(twipsRect(2040, 90, 8295, 6015));

    // The pool's file list stays hidden, but refreshFromState still fills it from print.files.
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("poolFileList"));
    m_files->setGeometry(twipsRect(5730, 5670, 1545, 285));
    m_files->hide();

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setGeometry(twipsRect(0, 6405, 10440, 285));
    m_outputNote = new QLabel(m_statusBar);
    m_outputNote->setObjectName(QStringLiteral("outputNote"));
    // The note gets at most two thirds of the window's width, and refreshFromState elides the path
    // to exactly this width.
    m_outputNote->setMaximumWidth(width() * 2 / 3);
    m_statusBar->addPermanentWidget(m_outputNote);

    // Each command runs through runCommand, so the state is copied back into the windows after it.
    connect(m_print, &QPushButton::clicked, this, [this] { runCommand(&printBracketOnShow); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { runCommand(&closePrintDialog); });
    pressOnEscape(this, m_cancel);
    connect(m_printSelected, &QPushButton::clicked, this,
            [this] { runCommand(&printSelectedBrackets); });
    connect(m_printAll, &QPushButton::clicked, this, [this] { runCommand(&printAllBrackets); });
    // The box and the current row write the state directly without a refresh, because the control
    // already shows the new value.
    connect(m_includeScore, &QCheckBox::toggled, this,
            [this](bool on) { m_ctx.state.print.includeScore = on; });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { selectionEdited(); });
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_ctx.state.print.currentEntry = row; });
    new ActivationGuard(*this, [this] { activated(); });

    // Fills the controls from whatever print state already exists.
    refreshFromState();
}

void PrintWindow::refreshFromState() {
    const PrintState& print = m_ctx.state.print;
    // Blocking the list's signals keeps the selection changes below from reaching selectionEdited.
    // That handler would otherwise reassign print.selected while this loop reads it.
    const QSignalBlocker listBlocker(m_list);
    showItems(m_list, print.list);
    for (int i = 0; i < m_list->count(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A row past the end of print.selected counts as unselected; with 5 rows and 3 flags, rows
        // 3 and 4 end up cleared.
        m_list->item(i)->setSelected(index < print.selected.size() && print.selected[index]);
    }
    if (m_list->currentRow() != print.currentEntry) {
        // NoUpdate moves the current row without disturbing the selection just set.
        m_list->setCurrentRow(print.currentEntry, QItemSelectionModel::NoUpdate);
    }

    // Blocked so that setChecked does not run the toggled handler and write the same value back.
    const QSignalBlocker boxBlocker(m_includeScore);
    m_includeScore->setChecked(print.includeScore);

    showItems(m_files, print.files);

    const QString status = QString::fromStdString(print.status);
    // A message is set only when it changed; an empty status clears the bar instead of showing an
    // empty message.
    if (m_statusBar->currentMessage() != status) {
        if (status.isEmpty()) {
            m_statusBar->clearMessage();
        } else {
            m_statusBar->showMessage(status);
        }
    }
    // A long path is shortened in the middle; the whole of it is the tool tip.
    const QString note = QString::fromStdString(print.outputNote);
    m_outputNote->setText(m_outputNote->fontMetrics().elidedText(note, Qt::ElideMiddle,
                                                                 m_outputNote->maximumWidth()));
    m_outputNote->setToolTip(note);
}

// The surface lives in its own block, so it is destroyed, and its drawing shown, before the
// windows refresh.
void PrintWindow::activated() {
    runHandler(m_ctx.prompter, [this] {
        {
            const std::unique_ptr<PrintSurface> preview = m_preview->newDrawing();
            onPrintDialogActivated(m_ctx, *preview);
        }
        refreshFromState();
        m_ctx.windows.refreshAll();
    });
}

// Takes a plain function pointer, so only capture-free commands on a Context fit. This window
// refreshes first, then all windows.
void PrintWindow::runCommand(void (*command)(Context&)) {
    runHandler(m_ctx.prompter, [this, command] {
        command(m_ctx);
        refreshFromState();
        m_ctx.windows.refreshAll();
    });
}

// Rebuilds print.selected from scratch with one flag per row, so its size matches the list after
// every selection change.
void PrintWindow::selectionEdited() {
    PrintState& print = m_ctx.state.print;
    print.selected.assign(static_cast<std::size_t>(m_list->count()), false);
    for (int i = 0; i < m_list->count(); ++i) {
        print.selected[static_cast<std::size_t>(i)] = m_list->item(i)->isSelected();
    }
}

}  // namespace pelmora
