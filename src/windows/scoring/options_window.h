#pragma once

#include <array>

#include <QWidget>

#include "flows/program/context.h"
#include "windows/shell/state_view.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pelmora {

// The Options dialog (options_dialog): the points for each round of the current pool, with
// the hidden advance flag and season name. Modeless; it reloads the pool settings file
// each time it becomes the active window.
class OptionsWindow : public QWidget, public StateView {
    Q_OBJECT

public:
    explicit OptionsWindow(Context& ctx, QWidget* parent = nullptr);

    // Sets every field from the state.
    void refreshFromState() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void activate();

    Context& m_ctx;
    QLabel* m_baseDirectory = nullptr;
    QGroupBox* m_frame = nullptr;
    std::array<QLineEdit*, 6> m_points{};
    QCheckBox* m_advance = nullptr;
    QCheckBox* m_keepScreenSize = nullptr;
    QLabel* m_seasonLabel = nullptr;
    QLineEdit* m_seasonDir = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

}  // namespace pelmora
