#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/foundation/thread.h"

namespace orvane2 {
namespace {

struct ThreadRun {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> previous_finished_at_start{false};
    ThreadRun* previous = nullptr;
    int sleep_ms = 0;
};

unsigned RunBody(void* argument) {
    auto* run = static_cast<ThreadRun*>(argument);
    run->started = true;
    if (run->previous != nullptr) run->previous_finished_at_start = run->previous->finished.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(run->sleep_ms));
    run->finished = true;
    return 7;
}

TEST(Thread, DestructorWaitsForTheFunction) {
    ThreadRun run;
    run.sleep_ms = 30;
    {
        Thread thread;
        ASSERT_TRUE(thread.Start(&RunBody, &run));
    }
    EXPECT_TRUE(run.finished);
}

TEST(Thread, SecondStartWaitsForTheFirstThread) {
    ThreadRun first;
    first.sleep_ms = 50;
    ThreadRun second;
    second.previous = &first;
    Thread thread;
    ASSERT_TRUE(thread.Start(&RunBody, &first));
    ASSERT_TRUE(thread.Start(&RunBody, &second));
    thread.Join();
    EXPECT_TRUE(second.finished);
    EXPECT_TRUE(second.previous_finished_at_start);
}

TEST(Thread, NeverStartedOrNullFunctionHoldsNoThread) {
    { Thread idle; }  // destroying an idle handle returns at once
    Thread thread;
    EXPECT_FALSE(thread.Start(nullptr, nullptr));
    thread.Join();
}

}  // namespace
}  // namespace orvane2
