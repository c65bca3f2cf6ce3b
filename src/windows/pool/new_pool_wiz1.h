#pragma once

#include <array>

#include "windows/pool/new_pool_wiz_window.h"

class QGroupBox;

namespace pelmora {

// Step 1 of the new-pool wizard (newPoolWiz1): the pool's name and its points for each
// round.
class NewPoolWiz1 : public NewPoolWizWindow {
    Q_OBJECT

public:
    explicit NewPoolWiz1(Context& ctx, QWidget* parent = nullptr);

    void refreshFromState() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* m_poolName = nullptr;
    QGroupBox* m_frame = nullptr;
    std::array<QLineEdit*, 6> m_points{};
    QPushButton* m_cancel = nullptr;
    QPushButton* m_next = nullptr;
};

}  // namespace pelmora
