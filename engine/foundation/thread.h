// A thread handle: runs one function on a thread of its own and waits for it
// when the next one is started or the handle is destroyed. There is no way to
// stop a thread from outside; the function must return by itself.
#pragma once

#include <memory>

namespace orvane2 {

class Thread {
public:
    // The result is not used.
    using Function = unsigned (*)(void* argument);

    Thread() noexcept;
    // Waits for the thread, if one was started.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Waits for a thread started before, then starts function(argument).
    // False when the thread cannot be started (the object then holds none);
    // std::bad_alloc when its record cannot be allocated.
    bool Start(Function function, void* argument);

    // Waits for the thread to end, if one was started, and releases it.
    void Join() noexcept;

private:
    struct StartRecord;
    static void Entry(void* record);

    std::unique_ptr<StartRecord> record_;
};

}  // namespace orvane2
