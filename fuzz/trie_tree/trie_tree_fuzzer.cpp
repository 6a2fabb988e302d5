// Stored tries. The bytes after the trie are keys (one per line) that are
// looked up and then added: an added key must be found with its value, also
// after the trie has been stored and loaded again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/memory_stream.h"
#include "engine/foundation/trie_tree.h"
#include "fuzz/common/fuzz_support.h"

namespace {

void Check(const orvane2::TrieTree<std::uint32_t>& trie, const std::vector<std::string>& keys,
           const std::vector<std::uint32_t>& values) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::uint32_t value = 0;
        if (!trie.Get(keys[i], &value) || value != values[i]) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvane2::TrieTree<std::uint32_t> trie;
    fuzz::SpanInputStream input(data, size);
    bool loaded = false;
    {
        // Only the load is held to the input size; the keys added below
        // grow the trie by design.
        fuzz::AllocationBudget budget(size, 16, 1 << 20);
        fuzz::Guarded([&] {
            trie.FromStream(input);
            loaded = true;
        });
    }
    if (!loaded) return 0;
    const std::vector<std::string> keys = fuzz::SplitLines(input.GetRest(), input.GetRemaining());
    // A damaged trie may refuse a lookup or an insert (std::logic_error);
    // what it must not do is read out of bounds or lose an accepted key.
    fuzz::Guarded([&] {
        std::vector<std::string> present;
        std::vector<std::uint32_t> values;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::uint32_t old_value = 0;
            const bool found = trie.Get(keys[i], &old_value);
            const bool added = trie.Add(keys[i], static_cast<std::uint32_t>(i));
            if (found == added) __builtin_trap();
            std::uint32_t value = 0;
            if (!trie.Get(keys[i], &value)) __builtin_trap();
            if (value != (added ? static_cast<std::uint32_t>(i) : old_value)) __builtin_trap();
            present.push_back(keys[i]);
            values.push_back(value);
        }
        Check(trie, present, values);
        orvane2::MemoryStream stored;
        trie.ToStream(stored);
        stored.Seek(0, orvane2::FROM_BEGIN);
        orvane2::TrieTree<std::uint32_t> back;
        back.FromStream(stored);
        Check(back, present, values);
    });
    return 0;
}
