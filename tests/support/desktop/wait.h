#pragma once

#include <chrono>
#include <thread>

namespace pelmora::desktop {

using namespace std::chrono_literals;

// How long a test waits for a window, a file or the end of the program before it fails.
inline constexpr std::chrono::milliseconds kWaitLimit = 10s;

// Asks `ready` every 20 ms until it holds or `limit` has passed; true when it held.
template <typename Ready>
bool waitUntil(Ready&& ready, std::chrono::milliseconds limit = kWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ready()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace pelmora::desktop
