// Native threads and sleeping for the platform layer.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace orvane2::platform {

// A joinable native thread, started with the default stack size.
class NativeThread {
public:
    using Entry = void (*)(void* argument);

    NativeThread() noexcept = default;
    // A started thread must be joined before destruction.
    ~NativeThread() = default;
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;

    // Starts entry(argument) at once; false when the thread cannot be made.
    bool Start(Entry entry, void* argument) noexcept;
    // Waits for the thread to end. A thread that joins itself is detached
    // instead, as it cannot wait for its own end.
    void Join() noexcept;

private:
    pthread_t handle_{};
    bool started_ = false;
};

void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace orvane2::platform
