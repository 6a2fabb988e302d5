// Stored form of strings and maps.
//   string: u32 length, then the bytes.
//   map:    u64 entry count, then key and value of each entry in key order
//           (strings as above, 64-bit numbers as 8 bytes).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/foundation/stream.h"

namespace orvane2 {

// Reads a stored string into the target (cleared first). The bytes are taken
// up to the first NUL, as the stored form has no room for embedded NULs.
// Storage grows as bytes arrive, so a damaged length cannot force a huge
// allocation before the data is there.
class StreamReadableString : public IStreamReadable {
public:
    explicit StreamReadableString(std::string& target) noexcept : target_(target) {}
    IInputStream& FromStream(IInputStream& stream) override;

private:
    std::string& target_;
};

class StreamWritableString : public IStreamWritable {
public:
    explicit StreamWritableString(const std::string& source) noexcept : source_(source) {}
    // Throws StreamException for a string longer than 0xFFFFFFFF bytes.
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    const std::string& source_;
};

// Instances: <std::string, std::string> and <std::uint64_t, std::uint64_t>.
// Entries are added to the target without emptying it first; a key already
// present empties the map and throws StreamException.
template <typename K, typename V>
class StreamReadableMap : public IStreamReadable {
public:
    explicit StreamReadableMap(std::map<K, V>& target) noexcept : target_(target) {}
    IInputStream& FromStream(IInputStream& stream) override;

private:
    std::map<K, V>& target_;
};

template <typename K, typename V>
class StreamWritableMap : public IStreamWritable {
public:
    explicit StreamWritableMap(const std::map<K, V>& source) noexcept : source_(source) {}
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    const std::map<K, V>& source_;
};

extern template class StreamReadableMap<std::string, std::string>;
extern template class StreamReadableMap<std::uint64_t, std::uint64_t>;
extern template class StreamWritableMap<std::string, std::string>;
extern template class StreamWritableMap<std::uint64_t, std::uint64_t>;

}  // namespace orvane2
