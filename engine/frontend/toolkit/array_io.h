// Bulk reads and writes of arrays of plain values for the toolkit's stored
// forms. Reading grows the array in bounded blocks as the bytes arrive, so a
// damaged count cannot make us allocate memory the stream does not hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2::toolkit_io {

// Replaces `values` with `count` values read from the stream (through
// ByteArrayReader, so a short stream throws "ByteArrayReader::FromStream()
// end of stream").
template <typename T>
void ReadArray(IInputStream& stream, std::uint64_t count, std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr std::uint64_t kBlockBytes = 1 << 20;
    constexpr std::uint64_t kBlock = std::max<std::uint64_t>(1, kBlockBytes / sizeof(T));
    values.clear();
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
