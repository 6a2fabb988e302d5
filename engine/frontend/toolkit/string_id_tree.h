// String ids held in a bitwise binary trie over the key bits (most
// significant bit of each byte first). The whole trie is one flat integer
// array, so a stored tree loads with a few bulk reads.
//
// A tree read from a stream whose trie finds every string at its own id
// (as every trie that Add builds does) drops the trie and looks strings up
// in a hash index over the string list instead: the same ids for every
// text, in a tenth of the memory; Add then extends the strings and the
// index. Writing it, or asking for its nodes, builds the trie again by
// adding the strings in id order (a fifth of a second for 150,000 words),
// which gives back the stored nodes of a tree that Add built. A trie that
// fails the check is kept and walked as stored.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/streamable_string_list.h"
#include "engine/frontend/toolkit/string_id_mapper.h"
#include "engine/frontend/toolkit/string_list_index.h"

namespace orvane2 {

class StringIdTree : public IStringIdMapper, public IStreamReadable, public IStreamWritable {
public:
    StringIdTree();

    // Back to one string, the empty one, and no trie.
    void Clear();

    // True while no string has been added (since construction, Clear or the
    // read of a stored empty tree).
    bool IsEmpty() const override { return !indexed_ && nodes_.empty(); }
    // Throws std::out_of_range "StringIdTree::GetString() Id is out of
    // range." for an id not below the count of strings.
    const char* GetString(std::uint64_t id) const override;
    std::uint64_t GetId(std::string_view text) const override;
    // Throws std::logic_error "StringIdTree::Add() Failed to add string to
    // string ID tree." when the (stored) trie is damaged.
    std::uint64_t Add(std::string_view text) override;
    std::uint64_t GetSize() const override { return strings_.GetCount() - 1; }

    const StreamableStringList& GetStrings() const noexcept { return strings_; }
    // The trie's node integers (built again when the trie was dropped).
    std::vector<std::int32_t> GetNodes() const;
    // True while lookups go through the hash index rather than the trie.
    bool IsIndexed() const noexcept { return indexed_; }

    // Stored form: the string list, u32 count of node integers, the node
    // integers. The trie is taken as written; every walk checks its
    // positions and ids, so a damaged trie finds nothing rather than
    // reading outside the arrays.
    IInputStream& FromStream(IInputStream& stream) override;
    // Throws std::overflow_error "Failed to save string ID tree. String ID
    // tree is too large." for 0xFFFFFFFF node integers or more (after the
    // string list is written).
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    // Adds string `new_id` (the strings below it already in) to `nodes`.
    bool Insert(std::vector<std::int32_t>& nodes, std::uint64_t new_id, std::string_view new_key) const;
    bool ReadNode(std::uint64_t position, std::int32_t& id, std::int32_t& one, std::int32_t& zero) const;
    std::string_view StringOf(std::uint64_t id) const;
    bool WalksFindEveryString() const;
    std::vector<std::int32_t> BuildNodes() const;

    StreamableStringList strings_;
    // Position 0 is a dummy; each node is (id, child for bit 1, child for
    // bit 0); the root is at 1. Empty while indexed.
    std::vector<std::int32_t> nodes_;
    StringListIndex index_;
    bool indexed_ = false;
};

}  // namespace orvane2
