// Shared pieces of the fuzz targets: a read-only stream over the input bytes
// and an allocation budget tied to the input size.
//
// The budget counts the bytes a single input keeps allocated at once (through
// the sanitizer allocator's hooks, so malloc, new and the containers are all
// seen) and stops the run with a stack trace as soon as the peak passes
// factor * input size + slack. A reader that trusts a stored count and
// reserves for it is caught at the allocation, not later by the RSS limit.
#pragma once

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/stream.h"

namespace fuzz {

// Reads straight from the fuzzer's buffer, so a reader that runs past the
// input is seen by the address sanitizer rather than by a padded copy.
class SpanInputStream : public orvane2::IInputStream {
public:
    SpanInputStream(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}
    std::uint64_t Read(void* buffer, std::uint64_t size) override {
        const std::uint64_t n = std::min<std::uint64_t>(size, size_ - position_);
        if (n != 0) std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(n));
        position_ += static_cast<std::size_t>(n);
        return n;
    }
    std::size_t GetPosition() const noexcept { return position_; }
    std::size_t GetRemaining() const noexcept { return size_ - position_; }
    const std::uint8_t* GetRest() const noexcept { return data_ + position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A path under TMPDIR (or /tmp) that is this process's own, for readers
// that take a file name: "<dir>/sorvel_<name>_<pid>".
inline std::string ScratchPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/sorvel_" + name + "_" +
           std::to_string(static_cast<long>(getpid()));
}

// Up to 64 lines of `data` (the last one may lack its line feed), for
// targets that look up or add keys after a stored form.
inline std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> keys;
    std::string key;
    for (std::size_t i = 0; i < size && keys.size() < 64; ++i) {
        if (data[i] == '\n') {
            keys.push_back(key);
            key.clear();
        } else {
            key.push_back(static_cast<char>(data[i]));
        }
    }
    if (!key.empty() && keys.size() < 64) keys.push_back(key);
    return keys;
}

namespace detail {
inline std::atomic<std::int64_t> live_bytes{0};
inline std::atomic<std::int64_t> base_bytes{0};
inline std::atomic<std::int64_t> limit_bytes{-1};  // -1: not measuring
inline std::atomic<std::int64_t> peak_bytes{0};
inline std::atomic<bool> reported{false};

inline void OnMalloc(const volatile void* pointer, std::size_t size) {
    if (pointer == nullptr) return;
    const std::int64_t now =
        live_bytes.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    const std::int64_t limit = limit_bytes.load(std::memory_order_relaxed);
    if (limit < 0) return;
    const std::int64_t used = now - base_bytes.load(std::memory_order_relaxed);
    if (used > peak_bytes.load(std::memory_order_relaxed)) peak_bytes.store(used, std::memory_order_relaxed);
    if (used > limit && !reported.exchange(true)) {
        char message[160];
        const int length = std::snprintf(message, sizeof message,
                                         "==fuzz== allocation budget exceeded: %lld bytes live, budget %lld "
                                         "(allocation of %zu bytes)\n",
                                         static_cast<long long>(used), static_cast<long long>(limit), size);
        if (length > 0) (void)!write(2, message, static_cast<std::size_t>(length));
        __sanitizer_print_stack_trace();
        std::abort();
    }
}

inline void OnFree(const volatile void* pointer) {
    if (pointer == nullptr) return;
    live_bytes.fetch_sub(
        static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer))));
}

inline bool InstallHooks() {
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    return true;
}
}  // namespace detail

// Measures the allocations of one input while alive. Budget: factor bytes per
// input byte plus a fixed slack for the readers' small fixed tables.
class AllocationBudget {
public:
    AllocationBudget(std::size_t input_size, std::int64_t factor, std::int64_t slack) {
        static const bool installed = detail::InstallHooks();
        (void)installed;
        detail::reported.store(false);
        detail::peak_bytes.store(0);
        detail::base_bytes.store(detail::live_bytes.load());
        detail::limit_bytes.store(static_cast<std::int64_t>(input_size) * factor + slack);
    }
    ~AllocationBudget() { detail::limit_bytes.store(-1); }
    AllocationBudget(const AllocationBudget&) = delete;
    AllocationBudget& operator=(const AllocationBudget&) = delete;

    static std::int64_t GetPeak() noexcept { return detail::peak_bytes.load(); }
};

// A container error thrown by a reader means it sized storage from an
// unchecked count; that is a finding, not a refusal of the input.
[[noreturn]] inline void ReportUncheckedSize(const std::exception& error) {
    std::fprintf(stderr, "==fuzz== reader sized storage from an unchecked count: %s\n", error.what());
    std::abort();
}

// Runs `body` on one input: refusals (any exception a reader throws for bad
// data) end the input quietly; container length errors abort.
template <typename Body>
void Guarded(Body&& body) {
    try {
        body();
    } catch (const std::length_error& error) {
        ReportUncheckedSize(error);
    } catch (const std::exception&) {
    }
}

}  // namespace fuzz
