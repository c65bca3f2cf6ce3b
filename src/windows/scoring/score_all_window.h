#pragma once

// The state comes before any Qt header: AppState has a member named like Qt's "slots"
// keyword macro.
#include "flows/program/context.h"
#include "windows/shell/state_view.h"

#include <QWidget>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTextBrowser;

namespace pelmora {

// season_report, "Score Season": the list of every player's score beside the season page.
class ScoreAllWindow : public QWidget, public StateView {
    Q_OBJECT

public:
    explicit ScoreAllWindow(Context& ctx, QWidget* parent = nullptr);

    // Sets every widget from the state. Cheap when nothing changed: the list and the
    // page are only rebuilt when the state holds new ones.
    void refreshFromState() override;

private:
    void showList();
    void showFiles();
    void showPage();

    Context& m_ctx;
    QListWidget* m_list;
    QPushButton* m_cancel;
    QPushButton* m_score;
    QTextBrowser* m_browser;
    QListWidget* m_dir;
    QListWidget* m_files;

    std::vector<std::string> m_shownList;
    std::vector<std::string> m_shownFiles;
    std::string m_shownDir;
    std::string m_shownPagePath;
    int m_shownPageWrites = -1;
};

}  // namespace pelmora
