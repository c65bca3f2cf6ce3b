/*
 * Builds a one-button tool window that stays on top and is shown without being activated, so the
 * focus stays where the teams are typed. The button takes no focus, and onWizardInitialStepShown
 * runs before it is made. Nothing in the window follows the state.
 */
#include "windows/pool/new_pool_wiz4.h"

#include <QEvent>
#include <QPushButton>

#include "flows/pool/wizard_flow.h"
#include "windows/shell/design_units.h"

namespace pelmora {

NewPoolWiz4::NewPoolWiz4(Context& ctx, QWidget* parent)
    : NewPoolWizWindow(ctx, "newPoolWiz4", 2895, 600, Qt::Tool | Qt::WindowStaysOnTopHint, parent) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    onWizardInitialStepShown(m_ctx);
    m_save = button("Save as Initial Bracket", "saveAsInitialButton", twipsRect(0, 0, 2895, 615),
                    saveWizardInitialBracket);
    m_save->setDefault(true);
    m_save->setFocusPolicy(Qt::NoFocus);
}

void NewPoolWiz4::refreshFromState() {}

bool NewPoolWiz4::event(QEvent* e) {
    // Raised again whenever it is activated; every event still goes on to the base class.
    if (e->type() == QEvent::WindowActivate) {
        // Keep floating above the main window, where the teams are typed.
        raise();
    }
    return NewPoolWizWindow::event(e);
}

}  // namespace pelmora
