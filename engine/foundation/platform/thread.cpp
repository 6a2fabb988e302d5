#include "engine/foundation/platform/thread.h"

#include <chrono>
#include <new>
#include <thread>

namespace orvane2::platform {
namespace {

struct Launch {
    NativeThread::Entry entry;
    void* argument;
};

void* RunLaunch(void* raw) {
    Launch launch = *static_cast<Launch*>(raw);
    delete static_cast<Launch*>(raw);
    launch.entry(launch.argument);
    return nullptr;
}

}  // namespace

bool NativeThread::Start(Entry entry, void* argument) noexcept {
    if (started_ || entry == nullptr) return false;
    Launch* launch = new (std::nothrow) Launch{entry, argument};
    if (launch == nullptr) return false;
    if (pthread_create(&handle_, nullptr, &RunLaunch, launch) != 0) {
        delete launch;
        return false;
    }
    started_ = true;
    return true;
}

void NativeThread::Join() noexcept {
    if (!started_) return;
    if (pthread_equal(handle_, pthread_self()))
        pthread_detach(handle_);
    else
        pthread_join(handle_, nullptr);
    started_ = false;
}

void SleepMilliseconds(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace orvane2::platform
