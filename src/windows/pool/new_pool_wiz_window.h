#pragma once

#include <functional>
#include <string>

#include "flows/program/context.h"
#include "windows/shell/state_view.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelmora {

// What the four windows of the new-pool wizard share: the caption "New Pool Wizard",
// a fixed size without minimise, maximise or close button, a place in the centre of
// the screen, and controls placed in twips. A window of the wizard is modeless and
// is only hidden, never destroyed, so its fields keep their contents; Escape does
// nothing. The window manager's close (where it still offers one) does what the
// window's way out does, set with setCloseFlow(), or nothing.
class NewPoolWizWindow : public QDialog, public StateView {
    Q_OBJECT

public:
    // Sets every control from the state.
    void refreshFromState() override = 0;

protected:
    // `widthTwips` x `heightTwips` is the size of the window's inside.
    NewPoolWizWindow(Context& ctx, const char* name, int widthTwips, int heightTwips,
                     Qt::WindowFlags kind, QWidget* parent);

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // What a close request of the window manager runs instead of closing the window.
    void setCloseFlow(std::function<void(Context&)> flow) { m_closeFlow = std::move(flow); }

    QLabel* label(const QString& caption, QWidget* parent, const QRect& place);
    QPushButton* button(const QString& caption, const char* name, const QRect& place,
                        std::function<void(Context&)> flow);
    // A field that writes what is typed into `target` at once.
    QLineEdit* field(const char* name, QWidget* parent, const QRect& place, std::string& target);

    // Runs an event's flow and brings every window up to date.
    void run(const std::function<void(Context&)>& flow);

    static void setTextIfChanged(QLineEdit* edit, const std::string& text);

    Context& m_ctx;

private:
    std::function<void(Context&)> m_closeFlow;
};

}  // namespace pelmora
