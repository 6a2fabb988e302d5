#include "engine/foundation/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace orvane2 {

IInputStream& MemoryStream::FromStream(IInputStream& source) {
    buffer_.clear();
    position_ = 0;
    for (;;) {
        const std::size_t filled = buffer_.size();
        buffer_.resize(filled + kLoadStep);  // vector growth keeps this amortised
        std::uint64_t got = 0;
        try {
            got = source.Read(buffer_.data() + filled, kLoadStep);
        } catch (...) {
            buffer_.resize(filled);
            throw;
        }
        got = std::min<std::uint64_t>(got, kLoadStep);
        buffer_.resize(filled + static_cast<std::size_t>(got));
        if (got < kLoadStep) break;
    }
    return source;
}

IOutputStream& MemoryStream::ToStream(IOutputStream& destination) {
    if (!buffer_.empty()) ByteArrayWriter(buffer_.data(), buffer_.size()).ToStream(destination);
    return destination;
}

std::uint64_t MemoryStream::Read(void* buffer, std::uint64_t size) {
    if (position_ >= buffer_.size()) return 0;
    const std::uint64_t count = std::min<std::uint64_t>(size, buffer_.size() - position_);
    std::memcpy(buffer, buffer_.data() + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

std::uint64_t MemoryStream::Write(const void* buffer, std::uint64_t size) {
    if (size == 0) return 0;
    // The buffer reserves twice the end, so the end must stay below half the
    // address space (a seek far past the end cannot wrap it around).
    constexpr std::uint64_t kHalf = std::numeric_limits<std::size_t>::max() / 2;
    if (position_ > kHalf || size > kHalf - position_) throw std::bad_alloc();
    const std::uint64_t end = position_ + size;
    if (buffer_.capacity() < end) buffer_.reserve(static_cast<std::size_t>(2 * end));
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    if (position_ == buffer_.size()) {
        // Appending, the common case: one copy, no zero fill first.
        buffer_.insert(buffer_.end(), bytes, bytes + size);
    } else {
        if (end > buffer_.size()) buffer_.resize(static_cast<std::size_t>(end), 0);
        std::memcpy(buffer_.data() + position_, bytes, static_cast<std::size_t>(size));
    }
    position_ = end;
    return size;
}

std::uint64_t MemoryStream::Seek(std::int32_t offset, std::int32_t direction) {
    std::int64_t target = 0;
    if (direction == FROM_BEGIN) {
        target = offset;
    } else if (direction == FROM_CURRENT) {
        target = static_cast<std::int64_t>(position_) + offset;
    } else {
        throw std::logic_error("Failed to seek memory stream. Unknown base.");
    }
    if (target < 0) throw std::range_error("Failed to seek memory stream. Out of range.");
    position_ = static_cast<std::uint64_t>(target);
    return position_;
}

}  // namespace orvane2
