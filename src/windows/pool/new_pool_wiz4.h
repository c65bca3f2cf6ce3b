#pragma once

#include "windows/pool/new_pool_wiz_window.h"

namespace pelmora {

// Step 4 of the new-pool wizard (newPoolWiz4), on the hand-typed path only: a small
// tool window that floats above every window, without taking the focus, while the 64
// teams are typed into the main window. Its one button saves them.
class NewPoolWiz4 : public NewPoolWizWindow {
    Q_OBJECT

public:
    explicit NewPoolWiz4(Context& ctx, QWidget* parent = nullptr);

    void refreshFromState() override;

protected:
    bool event(QEvent* e) override;

private:
    QPushButton* m_save = nullptr;
};

}  // namespace pelmora
