#pragma once

#include <functional>

#include <QDialog>

#include "windows/shell/state_view.h"

class QKeyEvent;

namespace pelmora {

// `frmWelcome`: the greeting of the first run. Stays above every other window;
// "Get Started" opens the new-pool wizard and hides the greeting.
class WelcomeWindow : public QDialog, public StateView {
    Q_OBJECT

public:
    // `startNewPool` is the main window's "Start A New Pool..." command.
    explicit WelcomeWindow(std::function<void()> startNewPool, QWidget* parent = nullptr);

    // The greeting shows nothing of the state.
    void refreshFromState() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void getStarted();

    std::function<void()> m_startNewPool;
};

}  // namespace pelmora
