#include "engine/foundation/thread.h"

#include "engine/foundation/platform/thread.h"

namespace orvane2 {

struct Thread::StartRecord {
    platform::NativeThread handle;
    Function function = nullptr;
    void* argument = nullptr;
};

Thread::Thread() noexcept = default;

Thread::~Thread() { Join(); }

void Thread::Entry(void* record) {
    auto* start = static_cast<StartRecord*>(record);
    start->function(start->argument);
}

bool Thread::Start(Function function, void* argument) {
    Join();
    auto record = std::make_unique<StartRecord>();
    record->function = function;
    record->argument = argument;
    if (function == nullptr || !record->handle.Start(&Thread::Entry, record.get())) return false;
    record_ = std::move(record);
    return true;
}

void Thread::Join() noexcept {
    if (!record_) return;
    record_->handle.Join();
    record_.reset();
}

}  // namespace orvane2
