#pragma once

#include <functional>

#include "flows/program/app_state.h"
#include "flows/program/prompter.h"
#include "flows/program/window_manager.h"

namespace pelmora {

class SettingsStore;
class DisplayPort;
class NetworkPort;
class PrinterPort;
class PicksRecovery;

// What every flow works with: the state, the Prompter, the windows and the ports
// to the operating system. Ports a flow does not use may be left null.
struct Context {
    Context(AppState& s, Prompter& p, WindowManager& w) : state(s), prompter(p), windows(w) {}

    AppState& state;
    Prompter& prompter;
    WindowManager& windows;
    SettingsStore* store = nullptr;
    DisplayPort* display = nullptr;
    NetworkPort* network = nullptr;
    PrinterPort* printer = nullptr;
    // Where unsaved picks are kept against a crash; none, and none are kept, when null.
    PicksRecovery* recovery = nullptr;
    // A random fraction in [0, 1), for the default player name.
    std::function<double()> random;
};

}  // namespace pelmora
