// A packed list of NUL-terminated strings: one byte buffer and the start
// offset of every string. The string id mappers and several models keep
// their strings in it and store it as is.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/compact_array.h"

namespace orvane2 {

class StreamableStringList : public IStreamReadable, public IStreamWritable {
public:
    // Appends the text (up to its first NUL) and returns its index. No
    // duplicate check.
    std::uint64_t Add(std::string_view text);

    std::uint64_t GetCount() const noexcept { return offsets_.size(); }
    // Throws std::out_of_range "StreamableStringList::GetString() Index is
    // out of range." for an index not below the count.
    const char* GetString(std::uint64_t index) const;

    const CompactArray<std::uint64_t>& GetOffsets() const noexcept { return offsets_; }
    const std::vector<char>& GetCharacters() const noexcept { return characters_; }

    // Empties both arrays; no empty string is put back.
    void Clear() noexcept;

    // Stored form: u64 string count n, u64 byte count m, n u64 offsets, m
    // bytes. A list whose offsets or final NUL do not fit its bytes throws
    // StreamException "Failed to read string list. Invalid format."; any
    // failure leaves the list empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    CompactArray<std::uint64_t> offsets_;  // as narrow as the byte count allows
    std::vector<char> characters_;
};

}  // namespace orvane2
