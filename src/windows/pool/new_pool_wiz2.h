#pragma once

#include "windows/pool/new_pool_wiz_window.h"

class QGroupBox;
class QProgressBar;
class QRadioButton;

namespace pelmora {

// Step 2 of the new-pool wizard (newPoolWiz2): download the initial bracket or type it
// in later, with the download's progress.
class NewPoolWiz2 : public NewPoolWizWindow {
    Q_OBJECT

public:
    explicit NewPoolWiz2(Context& ctx, QWidget* parent = nullptr);

    void refreshFromState() override;

private:
    QGroupBox* m_frame = nullptr;
    QRadioButton* m_download = nullptr;
    QRadioButton* m_manual = nullptr;
    QLabel* m_progress = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_next = nullptr;
};

}  // namespace pelmora
