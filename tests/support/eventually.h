// Polling wait for tests of threaded code: a thread that hangs makes the test
// fail after the timeout instead of blocking the whole run.
#pragma once

#include <chrono>
#include <thread>

namespace orvane2::testing {

// True as soon as `done()` holds; false once `timeout` has passed without it.
template <typename F>
bool Eventually(F&& done, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                std::chrono::microseconds poll = std::chrono::milliseconds(1)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace orvane2::testing
