#pragma once

#include <functional>
#include <string>

#include "app/state_view.h"
#include "core/context.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelmora {

// What the four windows of the new-pool wizard share: the caption "New Pool Wizard",
// a fixed size without minimise, maximise or close button, a place in the centre of
// the screen, and controls placed in twips. A window of the wizard is modeless and
// is only hidden, never destroyed, so its fields keep their contents; Escape does
// nothing.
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

    // A rectangle given in twips, in pixels.
    [[nodiscard]] static QRect twips(int x, int y, int width, int height);

    QLabel* label(const QString& caption, QWidget* parent, const QRect& place);
    QPushButton* button(const QString& caption, const char* name, const QRect& place,
                        std::function<void(Context&)> flow);
    // A field that writes what is typed into `target` at once.
    QLineEdit* field(const char* name, QWidget* parent, const QRect& place, std::string& target);

    // Runs an event's flow and brings every window up to date.
    void run(const std::function<void(Context&)>& flow);

    static void setTextIfChanged(QLineEdit* edit, const std::string& text);

    Context& m_ctx;
};

}  // namespace pelmora
