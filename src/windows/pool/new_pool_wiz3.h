#pragma once

#include "windows/pool/new_pool_wiz_window.h"

class QListWidget;

namespace pelmora {

// Step 3 of the new-pool wizard (newPoolWiz3): players are added one at a time, each
// with a bracket file of their own; the list shows the files of the new pool.
class NewPoolWiz3 : public NewPoolWizWindow {
    Q_OBJECT

public:
    explicit NewPoolWiz3(Context& ctx, QWidget* parent = nullptr);

    void refreshFromState() override;

private:
    QLineEdit* m_newPlayer = nullptr;
    QPushButton* m_addPlayer = nullptr;
    QListWidget* m_files = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_next = nullptr;
};

}  // namespace pelmora
