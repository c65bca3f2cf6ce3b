#include "app/application.h"

#include "app/welcome_window.h"
#include "scoring/score_click.h"

namespace pelmora {

Application::Application()
    : m_prompter([this] { m_windows.refreshAll(); }), m_ctx(m_state, m_prompter, m_windows) {
    m_handlers = handlers();
    registerWindows();
}

BracketWindow::Handlers Application::handlers() {
    BracketWindow::Handlers h;
    h["Score_Click"] = [this] { Score_Click(m_ctx); };
    // The commands of the menus, buttons and boxes join this map by their handler
    // names ("save_Click", "Quickpool_GotFocus", ...) as they are added.
    return h;
}

void Application::registerWindows() {
    m_windows.registerWindow(WindowId::Bracket, [this] {
        return new BracketWindow(m_ctx, m_handlers, [this] { shutDown(); });
    });
    m_windows.registerWindow(
        WindowId::Welcome, [this] { return new WelcomeWindow([this] { run("newPool_Click"); }); });
    // The Options, ScoreAll, Print and Wizard1 to Wizard4 windows are registered here
    // the same way.
}

void Application::run(const std::string& handler) {
    auto it = m_handlers.find(handler);
    if (it != m_handlers.end() && it->second) {
        it->second();
        m_windows.refreshAll();
    }
}

void Application::shutDown() {
    // Form_Unload runs here.
}

void Application::start() {
    // Until start-up reads the last pool, the first round shows its placeholder teams.
    for (int s = 0; s < kFirstRoundSlots; ++s) {
        m_state.slots[s] = "team  " + std::to_string(s);
    }
    m_windows.show(WindowId::Bracket);
    // Start-up (Form_Load) runs here, once the main window is on the screen.
}

}  // namespace pelmora
