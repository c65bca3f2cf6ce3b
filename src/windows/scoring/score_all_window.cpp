/*
 * Shows the Score Season window: a totals list, Cancel and Score All buttons, a hidden page view
 * and two hidden lists for the pool's folder and files. Buttons and activation run season_report
 * commands through runCommand. refreshFromState compares the state with copies of what each widget
 * last showed, rebuilds only what changed, and shows the page view only while the state asks for
 * it.
 */
#include "windows/scoring/score_all_window.h"
#include "windows/shell/activation_guard.h"
#include "windows/shell/design_units.h"

#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "core/bracket/cp1252.h"
#include "core/bracket/slot_layout.h"
#include "core/bracket/text_file.h"
#include "flows/program/error_trap.h"
#include "flows/scoring/score_all.h"
#include "windows/shell/widget_kit.h"

namespace pelmora {

namespace {

// Replaces the items of `list` in one go, without repainting in between.
void fillList(QListWidget* list, const std::vector<std::string>& texts) {
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(toQt(texts));
    list->setUpdatesEnabled(true);
}

}  // namespace

ScoreAllWindow::ScoreAllWindow(Context& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_ctx(ctx),
      m_list(new QListWidget(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_score(new QPushButton(QStringLiteral("Score All"), this)),
      m_browser(new QTextBrowser(this)),
      m_dir(new QListWidget(this)),
      m_files(new QListWidget(this)) {
    setObjectName(QStringLiteral("seasonReportWindow"));
    setWindowTitle(QStringLiteral("Score Season"));
    setFixedSize(twipsToPixels(9945), twipsToPixels(7815));

    m_list->setObjectName(QStringLiteral("totalsList"));
    m_list->setAccessibleName(QStringLiteral("Season totals"));
    // With uniform item sizes the list does not have to measure each item separately.
    m_list->setFont(designFont(QStringLiteral("Courier"), 9.75));
    m_list->setUniformItemSizes(true);
    m_list->setGeometry(twipsRect(150, 90, 2265, 6495));

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setGeometry(twipsRect(600, 6810, 1215, 375));

    m_score->setObjectName(QStringLiteral("scoreButton"));
    m_score->setAccessibleName(QStringLiteral("Score All"));
    m_score->setGeometry(twipsRect(600, 7230, 1215, 375));

    m_browser->setObjectName(QStringLiteral("reportView"));
    m_browser->setAccessibleName(QStringLiteral("Season report"));
    // Clicked links are not followed by the browser itself.
    m_browser->setOpenLinks(false);
    m_browser->setGeometry(twipsRect(2520, 60, 7200, 7575));
    m_browser->hide();

    m_dir->setObjectName(QStringLiteral("poolFolderList"));
    m_dir->setGeometry(twipsRect(30, 30, 1815, 315));
    m_dir->hide();
    m_files->setObjectName(QStringLiteral("poolFileList"));
    m_files->setGeometry(twipsRect(30, 420, 2055, 285));
    m_files->setEnabled(false);
    m_files->hide();

    connect(m_score, &QPushButton::clicked, this,
            [this] { runCommand(m_ctx, &season_report::scoreSeason); });
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { runCommand(m_ctx, &season_report::close); });

    new ActivationGuard(*this, [this] { runCommand(m_ctx, &season_report::onActivated); });

    refreshFromState();
}

void ScoreAllWindow::refreshFromState() {
    showList();
    showFiles();
    showPage();
}

void ScoreAllWindow::showList() {
    const auto& list = m_ctx.state.scoreAll.list;
    // The copy in m_shownList decides; an unchanged list is left alone with its selection and
    // scroll position.
    if (list == m_shownList) {
        return;
    }
    fillList(m_list, list);
    m_shownList = list;
}

void ScoreAllWindow::showFiles() {
    const ScoreAllState& view = m_ctx.state.scoreAll;
    if (view.dirPath != m_shownDir) {
        // The folder list holds just the one path.
        fillList(m_dir, {view.dirPath});
        m_shownDir = view.dirPath;
    }
    if (view.files != m_shownFiles) {
        fillList(m_files, view.files);
        m_shownFiles = view.files;
    }
}

void ScoreAllWindow::showPage() {
    const ScoreAllState& view = m_ctx.state.scoreAll;
    // Reloads only while the page is visible and when its path or write counter differs from the
    // last load. m_shownPageWrites starts at -1 to mark that nothing has been loaded.
    if (view.webVisible &&
        (view.pagePath != m_shownPagePath || view.pageWrites != m_shownPageWrites)) {
        // The page is Windows-1252 text without a declared encoding: decode it here.
        std::string bytes;
        if (readFileBytes(view.pagePath, bytes)) {
            bytes.clear();
        }
        // The base URL is the page's own file, so relative links and images resolve beside it.
        m_browser->document()->setBaseUrl(
            QUrl::fromLocalFile(QString::fromStdString(view.pagePath)));
        m_browser->setHtml(QString::fromStdString(cp1252ToUtf8(bytes)));
        m_shownPagePath = view.pagePath;
        m_shownPageWrites = view.pageWrites;
    }
    // Visibility follows webVisible on every refresh. A hidden page keeps its last load, so
    // showing it again with the same path and count does not reload it.
    m_browser->setVisible(view.webVisible);
}

}  // namespace pelmora
