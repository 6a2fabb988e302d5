// Small adapter streams: a size limit over another stream, a readable view
// of a string, and a view of a seekable stream shifted to start at its
// current position.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/foundation/stream.h"

namespace orvane2 {

// Delivers at most `limit` bytes of the source, then reports the end.
class SizeRestrictedInputStream : public IInputStream {
public:
    SizeRestrictedInputStream(IInputStream* source, std::uint64_t limit) noexcept
        : source_(source), limit_(limit) {}
    std::uint64_t Read(void* buffer, std::uint64_t size) override;

private:
    IInputStream* source_;  // not owned
    std::uint64_t limit_;
    std::uint64_t consumed_ = 0;
};

// Reads the bytes of its own copy of a string; seeking past the end is
// allowed (reads there deliver 0).
class ConverterFromStringToInputStream : public IInputRandomAccessStream {
public:
    explicit ConverterFromStringToInputStream(std::string text) : text_(std::move(text)) {}
    std::uint64_t Read(void* buffer, std::uint64_t size) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override { return position_; }

private:
    std::string text_;
    std::uint64_t position_ = 0;
};

// Positions count from the source position at construction.
class InputRandomAccessStreamShifter : public IInputRandomAccessStream {
public:
    explicit InputRandomAccessStreamShifter(IInputRandomAccessStream* source);
    std::uint64_t Read(void* buffer, std::uint64_t size) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;
    std::uint64_t GetBase() const noexcept { return base_; }

private:
    IInputRandomAccessStream* source_;  // not owned
    std::uint64_t base_;
};

}  // namespace orvane2
