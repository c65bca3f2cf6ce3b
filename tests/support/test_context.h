#pragma once

#include "flows/program/app_state.h"
#include "flows/program/context.h"
#include "support/fake_prompter.h"
#include "support/fake_windows.h"

namespace pelmora::test {

// The state, a scripted Prompter and recorded windows, bundled into a Context.
struct TestContext {
    AppState state;
    FakePrompter prompter;
    FakeWindows windows;
    Context ctx{state, prompter, windows};
};

}  // namespace pelmora::test
