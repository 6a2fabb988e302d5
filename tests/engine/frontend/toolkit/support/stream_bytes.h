// Round trips of stored forms through memory, for the toolkit tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream.h"

namespace toolkit_test {

// Moves an object's stored form into a plain byte vector and back by way of a memory stream, so
// that a test can compare, cut or hand-build the bytes in between.
inline std::vector<std::uint8_t> ToBytes(orvane2::IStreamWritable& object) {
    orvane2::MemoryStream stream;
    object.ToStream(stream);
    return stream.GetBuffer();
}

inline void FromBytes(orvane2::IStreamReadable& object, const std::vector<std::uint8_t>& bytes) {
    orvane2::MemoryStream stream;
    if (!bytes.empty()) stream.Write(bytes.data(), bytes.size());
    // Reading must begin at the first byte, not where the write stopped.
    stream.Seek(0, orvane2::FROM_BEGIN);
    object.FromStream(stream);
}

// Little-endian pieces for hand-made stored forms.
template <typename T>
void Append(std::vector<std::uint8_t>& bytes, T value) {
    // The width follows T, so a caller with a literal names the type: Append<std::uint64_t>(bytes,
    // 0) adds eight bytes, a bare 0 only an int's.
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

inline void AppendText(std::vector<std::uint8_t>& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace toolkit_test
