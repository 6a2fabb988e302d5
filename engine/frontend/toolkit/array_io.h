// Bulk reads and writes of arrays of plain values for the toolkit's stored
// forms. Reading grows the array in bounded blocks as the bytes arrive, so a
// damaged count cannot make us allocate memory the stream does not hold; a
// seekable stream that holds the bytes gets the whole array at once, since
// growing a large array block by block holds it twice at the last step.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2::toolkit_io {

// The bytes left in a seekable stream, or 0 when that cannot be told
// (a plain stream, a position beyond what one seek can return to).
inline std::uint64_t SeekableBytesLeft(IInputStream& stream) {
    auto* seekable = dynamic_cast<IInputStreamRandomAccessor*>(&stream);
    if (seekable == nullptr) return 0;
    try {
        const std::uint64_t here = seekable->GetPosition();
        if (here > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return 0;
        const std::uint64_t end = seekable->Seek(0, FROM_END);
        // A stream that cannot come back fails the read that follows.
        if (seekable->Seek(static_cast<std::int32_t>(here), FROM_BEGIN) != here) return 0;
        return end > here ? end - here : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Replaces `values` with `count` values read from the stream (through
// ByteArrayReader, so a short stream throws "ByteArrayReader::FromStream()
// end of stream").
template <typename T>
void ReadArray(IInputStream& stream, std::uint64_t count, std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr std::uint64_t kBlockBytes = 1 << 20;
    constexpr std::uint64_t kBlock = std::max<std::uint64_t>(1, kBlockBytes / sizeof(T));
    values.clear();
    if (count > kBlock && count <= SeekableBytesLeft(stream) / sizeof(T)) {
        values.reserve(static_cast<std::size_t>(count));
    }
    std::uint64_t done = 0;
    while (done < count) {
        const std::uint64_t step = std::min(kBlock, count - done);
        values.resize(static_cast<std::size_t>(done + step));
        ByteArrayReader(values.data() + done, step * sizeof(T)).FromStream(stream);
        done += step;
    }
}

template <typename T>
void WriteArray(IOutputStream& stream, const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (values.empty()) return;
    ByteArrayWriter(values.data(), values.size() * sizeof(T)).ToStream(stream);
}

}  // namespace orvane2::toolkit_io
