/*
 * Builds the third wizard window, where players are added one at a time. The name box writes into
 * wizard.newPlayer as it is typed, and Add Player, the default button, runs addWizardPlayer. Each
 * refresh lists wizard.fileListDirectory afresh, enables Next from step3NextEnabled, and replaces
 * the list's rows only when the names differ.
 */
#include "windows/pool/new_pool_wiz3.h"

#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/bracket/directory_listing.h"
#include "flows/pool/wizard_flow.h"
#include "windows/shell/design_units.h"

namespace pelmora {

NewPoolWiz3::NewPoolWiz3(Context& ctx, QWidget* parent)
    : NewPoolWizWindow(ctx, "newPoolWiz3", 5445, 3930, Qt::Dialog, parent) {
    // Runs before any control exists and before the first refresh, so what it sets in the state is
    // what the window first shows.
    onWizardPlayersStepShown(m_ctx);

    label(
        "Add players to the pool by filling in thier names in the box on the left and then "
        "pressing the ADD PLAYER button.  A blank bracket will be created for each player you "
        "add.",
        this, twipsRect(480, 120, 4215, 735));
    m_newPlayer =
        field("newPlayer", this, twipsRect(840, 1680, 1815, 285), m_ctx.state.wizard.newPlayer);
    m_addPlayer = button("Add Player --->", "addPlayerButton", twipsRect(1080, 2160, 1335, 495),
                         addWizardPlayer);
    m_addPlayer->setDefault(true);
    m_files = new QListWidget(this);
    m_files->setObjectName("playerList");
    m_files->setGeometry(twipsRect(3000, 1080, 1695, 1845));
    m_cancel =
        button("Cancel", "cancelButton", twipsRect(2310, 3360, 1335, 375), wizardPlayersStepCancel);
    setCloseFlow(wizardPlayersStepCancel);
    m_next =
        button("Next >>", "nextButton", twipsRect(3720, 3360, 1335, 375), wizardPlayersStepNext);

    refreshFromState();
}

void NewPoolWiz3::refreshFromState() {
    const WizardState& wizard = m_ctx.state.wizard;
    setTextIfChanged(m_newPlayer, wizard.newPlayer);
    m_next->setEnabled(wizard.step3NextEnabled);

    // A fresh listing each time: the list shows what is on disk now.
    const auto listed = listFiles(wizard.fileListDirectory);
    // A directory that cannot be listed shows as an empty list.
    const std::vector<std::string> names = listed ? *listed : std::vector<std::string>();
    QStringList items;
    for (const auto& name : names) {
        items << QString::fromStdString(name);
    }
    QStringList shown;
    for (int row = 0; row < m_files->count(); ++row) {
        shown << m_files->item(row)->text();
    }
    // Leaving an unchanged list alone keeps its selection and scroll position, which clear() would
    // lose.
    if (shown != items) {
        m_files->clear();
        m_files->addItems(items);
    }
}

}  // namespace pelmora
