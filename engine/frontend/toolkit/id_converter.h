// A map from one 64-bit id to another (detailed POS to POS, word to word
// class), stored as the generic 64-bit key/value map form.
#pragma once

#include <cstdint>
#include <map>

#include "engine/foundation/stream.h"

namespace orvane2 {

class IdConverter : public IStreamReadable, public IStreamWritable {
public:
    // False when the key is already present (the old value stays).
    bool Add(std::uint64_t key, std::uint64_t value);
    // The value of the key, 0 when absent.
    std::uint64_t Convert(std::uint64_t key) const;
    bool Find(std::uint64_t key, std::uint64_t& value) const;
    std::uint64_t GetSize() const noexcept { return map_.size(); }
    const std::map<std::uint64_t, std::uint64_t>& GetMap() const noexcept { return map_; }
    void Clear() noexcept { map_.clear(); }

    // u64 pair count, then (u64 key, u64 value) in ascending key order. A
    // repeated key empties the map and throws StreamException
    // "StreamReadableMap::FromStream() Cannot insert key-value pair to map.".
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    std::map<std::uint64_t, std::uint64_t> map_;
};

}  // namespace orvane2
