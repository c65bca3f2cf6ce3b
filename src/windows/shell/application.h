#pragma once

#include <memory>
#include <random>
#include <string>

#include "flows/program/app_state.h"
#include "flows/program/context.h"
#include "windows/shell/bracket_window.h"
#include "windows/shell/qt_prompter.h"
#include "windows/shell/qt_window_manager.h"

namespace pelmora {

class SettingsStore;
class XrandrDisplay;
class QtNetwork;
class QtPrinter;
class SignalCloser;
class PicksRecovery;

// What the command line asks of a run with windows.
struct StartOptions {
    bool keepDisplay = false;  // --keep-display: no switch to 1024 by 768, no switch back
};

// The program as a whole: the one state, the dialogs, the ports to the system, the
// windows and the commands wired together. Made after the QApplication and gone before it.
class Application {
public:
    explicit Application(StartOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The entry routine: switches the display (unless it is to be kept as it is), then
    // loads the main window, which shows itself.
    void start();
    // Runs the event loop until the program ends; the exit status. Ends at once when a
    // signal came during start().
    int exec();

    [[nodiscard]] Context& context() { return m_ctx; }
    [[nodiscard]] QtWindowManager& windows() { return m_windows; }

private:
    void registerWindows();
    // Runs a command and brings the windows up to date.
    void run(Command command);
    // What closing the main window does before the program ends.
    void shutDown();
    // A signal asked the program to end: dialogs and downloads are cancelled, and the
    // program ends as soon as the work they interrupted has wound up.
    void requestEnd();
    void endWhenIdle();
    void endNow();

    StartOptions m_options;
    AppState m_state;
    QtWindowManager m_windows;
    QtPrompter m_prompter;
    Context m_ctx;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<XrandrDisplay> m_display;
    std::unique_ptr<QtNetwork> m_network;
    std::unique_ptr<QtPrinter> m_printer;
    std::unique_ptr<PicksRecovery> m_recovery;
    std::unique_ptr<SignalCloser> m_signals;
    std::mt19937 m_random;
    bool m_shutDown = false;
    bool m_endRequested = false;
    bool m_starting = false;  // inside start()
    bool m_ended = false;
};

}  // namespace pelmora
