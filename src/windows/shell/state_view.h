#pragma once

namespace pelmora {

// What every window of the program implements: it shows the shared state.
class StateView {
public:
    virtual ~StateView() = default;
    // Set every widget of the window from AppState.
    virtual void refreshFromState() = 0;
};

}  // namespace pelmora
