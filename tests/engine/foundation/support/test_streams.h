// Streams with controllable behaviour for foundation tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2::testing {

// Delivers its bytes at most `step` at a time and counts Read calls.
class TrickleInputStream : public IInputStream {
public:
    TrickleInputStream(std::string bytes, std::uint64_t step) : bytes_(std::move(bytes)), step_(step) {}
    std::uint64_t Read(void* buffer, std::uint64_t size) override {
        ++calls_;
        const std::uint64_t n = std::min({size, step_, static_cast<std::uint64_t>(bytes_.size() - position_)});
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    int calls() const { return calls_; }
    std::uint64_t position() const { return position_; }

private:
    std::string bytes_;
    std::uint64_t step_;
    std::uint64_t position_ = 0;
    int calls_ = 0;
};

// Accepts at most `capacity` bytes in total, `step` per call.
class LimitedOutputStream : public IOutputStream {
public:
    LimitedOutputStream(std::uint64_t capacity, std::uint64_t step) : capacity_(capacity), step_(step) {}
    std::uint64_t Write(const void* buffer, std::uint64_t size) override {
        const std::uint64_t n = std::min({size, step_, capacity_ - bytes.size()});
        bytes.append(static_cast<const char*>(buffer), n);
        return n;
    }
    std::string bytes;

private:
    std::uint64_t capacity_;
    std::uint64_t step_;
};

// Collects everything written.
class StringOutputStream : public IOutputStream {
public:
    std::uint64_t Write(const void* buffer, std::uint64_t size) override {
        bytes.append(static_cast<const char*>(buffer), size);
        return size;
    }
    std::string bytes;
};

inline std::string Le32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
inline std::string Le64(std::uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

}  // namespace orvane2::testing
