#pragma once

#include <QWidget>

#include "flows/program/context.h"
#include "windows/shell/state_view.h"

class QCheckBox;
class QListWidget;
class QLabel;
class QPushButton;
class QStatusBar;

namespace pelmora {

class PreviewArea;

// frmPrint, the print dialog: the preview of the bracket on show, "Print", the list of
// the pool's brackets and the batch commands.
class PrintWindow : public QWidget, public StateView {
public:
    explicit PrintWindow(Context& ctx, QWidget* parent = nullptr);

    // Sets every control from the state.
    void refreshFromState() override;

private:
    void activated();
    void runCommand(void (*command)(Context&));
    void selectionEdited();

    Context& m_ctx;
    QPushButton* m_print;
    QPushButton* m_cancel;
    QListWidget* m_list;
    QPushButton* m_printSelected;
    QPushButton* m_printAll;
    QCheckBox* m_includeScore;
    PreviewArea* m_preview;
    QListWidget* m_files;
    QStatusBar* m_statusBar;
    QLabel* m_outputNote;
};

}  // namespace pelmora
