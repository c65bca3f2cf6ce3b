#include "windows/shell/application.h"

#include "backends/qt_network.h"
#include "backends/qt_printer.h"
#include "backends/signal_closer.h"
#include "backends/xrandr_display.h"
#include "core/bracket/picks_recovery.h"
#include "flows/program/error_trap.h"
#include "flows/shell/command.h"
#include "flows/shell/download_settings.h"
#include "flows/shell/keep_display.h"
#include "flows/shell/settings_store.h"
#include "flows/shell/startup.h"
#include "windows/pool/new_pool_wiz1.h"
#include "windows/pool/new_pool_wiz2.h"
#include "windows/pool/new_pool_wiz3.h"
#include "windows/pool/new_pool_wiz4.h"
#include "windows/print/print_window.h"
#include "windows/scoring/options_window.h"
#include "windows/scoring/score_all_window.h"
#include "windows/scoring/standings_window.h"
#include "windows/shell/program_icon.h"
#include "windows/shell/screen_area.h"
#include "windows/shell/welcome_window.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

namespace pelmora {

namespace {

// How long start-up waits for Qt to report the screen after the display switch.
constexpr int kScreenChangeWaitMs = 3000;

}  // namespace

Application::Application(StartOptions options)
    : m_options(options),
      m_prompter([this] { m_windows.refreshAll(); }, &m_state.display),
      m_ctx(m_state, m_prompter, m_windows),
      m_store(std::make_unique<SettingsStore>(defaultSettingsStorePath(), m_prompter)),
      m_display(std::make_unique<XrandrDisplay>(XrandrDisplay::sessionDisplayName())),
      m_network(std::make_unique<QtNetwork>()),
      m_printer(std::make_unique<QtPrinter>()),
      m_recovery(std::make_unique<PicksRecovery>(PicksRecovery::defaultDirectory())),
      m_random(std::random_device{}()) {
    m_state.toolkitVersion = qVersion();
    m_ctx.store = m_store.get();
    m_ctx.display = m_display.get();
    m_ctx.network = m_network.get();
    m_ctx.printer = m_printer.get();
    m_ctx.recovery = m_recovery.get();
    m_ctx.random = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); };
    applyProgramIdentity();
    registerWindows();
    // SIGINT, SIGTERM and SIGHUP end the program as the main window's close box does, so
    // the settings are stored and the display is switched back; at any moment, also
    // with a dialog open or during start-up.
    m_signals = std::make_unique<SignalCloser>([this] { requestEnd(); });
}

Application::~Application() = default;

void Application::registerWindows() {
    m_windows.registerWindow(WindowId::Bracket, [this] {
        return new BracketWindow(
            m_ctx, [this](Command command) { runCommand(m_ctx, command); }, [this] { shutDown(); });
    });
    m_windows.registerWindow(WindowId::Welcome, [this] {
        return new WelcomeWindow([this] { run(Command::StartNewPool); });
    });
    m_windows.registerWindow(WindowId::Options, [this] { return new OptionsWindow(m_ctx); });
    m_windows.registerWindow(WindowId::ScoreAll, [this] { return new ScoreAllWindow(m_ctx); });
    m_windows.registerWindow(WindowId::Print, [this] { return new PrintWindow(m_ctx); });
    m_windows.registerWindow(WindowId::Standings, [this] { return new StandingsWindow(m_ctx); });
    m_windows.registerWindow(WindowId::Wizard1, [this] { return new NewPoolWiz1(m_ctx); });
    m_windows.registerWindow(WindowId::Wizard2, [this] { return new NewPoolWiz2(m_ctx); });
    m_windows.registerWindow(WindowId::Wizard3, [this] { return new NewPoolWiz3(m_ctx); });
    m_windows.registerWindow(WindowId::Wizard4, [this] { return new NewPoolWiz4(m_ctx); });
}

void Application::run(Command command) {
    runHandler(m_prompter, [&] {
        runCommand(m_ctx, command);
        m_windows.refreshAll();
    });
}

void Application::shutDown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    unloadMainWindow(m_ctx);
}

void Application::requestEnd() {
    if (m_endRequested) {
        return;  // already on its way out
    }
    m_endRequested = true;
    m_state.endRequested = true;
    m_prompter.dismissAll();
    m_network->interrupt();
    endWhenIdle();
}

void Application::endWhenIdle() {
    if (m_starting) {
        return;  // exec() ends the program once start() is done
    }
    if (QThread::currentThread()->loopLevel() > 1) {
        // A dialog or a download that was just cancelled still has its event loop on
        // the stack; the command that opened it winds up first.
        QTimer::singleShot(10, [this] { endWhenIdle(); });
        return;
    }
    endNow();
}

void Application::endNow() {
    if (m_ended) {
        return;
    }
    m_ended = true;
    shutDown();
    m_windows.closeAll();
    QCoreApplication::exit(0);
}

void Application::start() {
    m_starting = true;
    readDownloadSettings(m_ctx);
    readKeepDisplay(m_ctx);
    if (m_options.keepDisplay) {
        m_state.display.keep = true;
    }
    enterProgram(m_ctx);
    // The windows are placed on the switched screen; give Qt a moment to hear of it.
    (void)awaitSwitchedScreen(m_state.display, kScreenChangeWaitMs);
    // Made now, shown by the load at its place in the start-up.
    m_windows.window(WindowId::Bracket);
    runHandler(m_prompter, [this] { loadMainWindow(m_ctx); });
    if (!m_endRequested && !m_windows.isVisible(WindowId::Bracket)) {
        m_windows.show(WindowId::Bracket);
    }
    m_windows.refreshAll();
    if (!m_endRequested) {
        runHandler(m_prompter, [this] { offerRecoveredPicks(m_ctx); });
        m_windows.refreshAll();
    }
    m_starting = false;
}

int Application::exec() {
    if (m_endRequested) {
        endNow();
        return 0;
    }
    return QApplication::exec();
}

}  // namespace pelmora
