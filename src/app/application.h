#pragma once

#include <memory>
#include <string>

#include "app/bracket_window.h"
#include "app/qt_prompter.h"
#include "app/qt_window_manager.h"
#include "core/app_state.h"
#include "core/context.h"

namespace pelmora {

// The program as a whole: the one state, the dialogs, the windows and the commands
// wired together. Made after the QApplication and gone before it.
class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Shows the main window.
    void start();

    [[nodiscard]] Context& context() { return m_ctx; }
    [[nodiscard]] QtWindowManager& windows() { return m_windows; }

private:
    [[nodiscard]] BracketWindow::Handlers handlers();
    void registerWindows();
    // Runs a command by its handler name and brings the windows up to date.
    void run(const std::string& handler);
    // What closing the main window does before the program ends.
    void shutDown();

    AppState m_state;
    QtWindowManager m_windows;
    QtPrompter m_prompter;
    Context m_ctx;
    BracketWindow::Handlers m_handlers;
};

}  // namespace pelmora
