// String ids held in an ordered map beside the packed string list. Only the
// list is stored; the map is rebuilt when read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/streamable_string_list.h"
#include "engine/frontend/toolkit/string_id_mapper.h"

namespace orvane2 {

class StringIdMap : public IStringIdMapper, public IStreamReadable, public IStreamWritable {
public:
    StringIdMap();

    void Clear();

    // After a read the empty string is an entry too, so this is false.
    bool IsEmpty() const override { return index_.empty(); }
    // The empty string for an id that is out of range; never throws.
    const char* GetString(std::uint64_t id) const override;
    std::uint64_t GetId(std::string_view text) const override;
    std::uint64_t Add(std::string_view text) override;
    std::uint64_t GetSize() const override { return strings_.GetCount() - 1; }

    const StreamableStringList& GetStrings() const noexcept { return strings_; }

    // A repeated string clears the map and throws StreamException
    // "StringIdMap::FromStream() Failed to add string to map."; any failure
    // leaves the map cleared.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    StreamableStringList strings_;
    std::map<std::string, std::uint64_t, std::less<>> index_;
};

}  // namespace orvane2
