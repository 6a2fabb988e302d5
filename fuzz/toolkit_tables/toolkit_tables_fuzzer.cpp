// The stored tables of the language dictionaries: the first byte picks a
// reader (string id tree, string list, id table, candidate table, n-gram
// counts, word dictionary), the rest is its stored form. A table that
// reads must write back exactly the bytes it read (they are held packed,
// not as stored; trees may only give an empty list its empty string), and
// a string id tree must answer the keys that follow its stored form with
// no string but the key, also once they are added, and the same after it
// has been stored and read again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/memory_stream.h"
#include "engine/frontend/toolkit/candidate_table.h"
#include "engine/frontend/toolkit/full_ngrammar.h"
#include "engine/frontend/toolkit/id_table.h"
#include "engine/frontend/toolkit/streamable_string_list.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/word_dictionary.h"
#include "fuzz/common/fuzz_support.h"

namespace {

// Reads `table` from the input; when it reads, writes it and checks that
// the bytes are the ones read, or, with `exact` false (a string id tree
// gives a stored list without strings its empty string back), that they
// read back into a table that writes the same bytes again. True when it
// read.
template <typename Table>
bool ReadAndWriteBack(Table& table, fuzz::SpanInputStream& input, const std::uint8_t* begin, bool exact = true) {
    bool loaded = false;
    {
        // The readers take arrays in blocks of 1 MB, so one block (and the
        // packed copy beside it) is allowed whatever the input's length.
        fuzz::AllocationBudget budget(input.GetRemaining(), 16, 3 << 20);
        fuzz::Guarded([&] {
            table.FromStream(input);
            loaded = true;
        });
    }
    if (!loaded) return false;
    const std::size_t read = static_cast<std::size_t>(input.GetRest() - begin);
    fuzz::Guarded([&] {
        orvane2::MemoryStream out;
        table.ToStream(out);
        if (exact) {
            if (out.GetSize() != read || (read != 0 && std::memcmp(out.GetData(), begin, read) != 0)) __builtin_trap();
            return;
        }
        out.Seek(0, orvane2::FROM_BEGIN);
        Table back;
        back.FromStream(out);
        orvane2::MemoryStream again;
        back.ToStream(again);
        if (again.GetBuffer() != out.GetBuffer()) __builtin_trap();
    });
    return true;
}

void CheckTree(const orvane2::StringIdTree& tree, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        const std::uint64_t id = tree.GetId(key);
        if (id != 0 && std::string_view(tree.GetString(id)) != key) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t kind = data[0] % 6;
    fuzz::SpanInputStream input(data + 1, size - 1);
    const std::uint8_t* begin = data + 1;
    switch (kind) {
    case 0: {
        orvane2::StringIdTree tree;
        if (!ReadAndWriteBack(tree, input, begin, false)) return 0;
        // The string list keeps a text up to its first NUL.
        std::vector<std::string> keys = fuzz::SplitLines(input.GetRest(), input.GetRemaining());
        for (std::string& key : keys) std::erase(key, '\0');
        fuzz::Guarded([&] {
            CheckTree(tree, keys);
            // A damaged trie is walked as stored: it may miss a string it was
            // given, but never answer with another one.
            for (const std::string& key : keys) {
                const std::uint64_t id = tree.Add(key);
                if (std::string_view(tree.GetString(id)) != key) __builtin_trap();
            }
            CheckTree(tree, keys);
            orvane2::MemoryStream stored;
            tree.ToStream(stored);
            stored.Seek(0, orvane2::FROM_BEGIN);
            orvane2::StringIdTree back;
            back.FromStream(stored);
            for (const std::string& key : keys) {
                if (back.GetId(key) != tree.GetId(key)) __builtin_trap();
            }
        });
        break;
    }
    case 1: {
        orvane2::StreamableStringList list;
        ReadAndWriteBack(list, input, begin);
        break;
    }
    case 2: {
        orvane2::IdTable table;
        if (!ReadAndWriteBack(table, input, begin)) return 0;
        fuzz::Guarded([&] {
            for (std::uint64_t e = 0; e < table.GetEntryCount() && e < 64; ++e) {
                const orvane2::IdTable::ResultList results = table.GetResults(e);
                for (std::uint64_t i = 0; i < results.GetSize() && i < 16; ++i) {
                    (void)results.GetResult(i).GetFirstValue();
                    (void)results.GetResult(i).GetSecondValue();
                }
            }
        });
        break;
    }
    case 3: {
        orvane2::CandidateTable table;
        if (!ReadAndWriteBack(table, input, begin)) return 0;
        std::vector<orvane2::CandidateTable::Candidate> candidates;
        for (std::uint64_t k = 0; k < table.GetKeyCount() && k < 64; ++k) table.GetCandidate(k, candidates);
        break;
    }
    case 4: {
        orvane2::FullNgrammar counts;
        if (!ReadAndWriteBack(counts, input, begin)) return 0;
        const std::uint8_t* rest = input.GetRest();
        const std::size_t n = std::min<std::size_t>(input.GetRemaining(), 8);
        std::vector<std::uint64_t> ids(rest, rest + n);
        fuzz::Guarded([&] {
            for (std::size_t length = 0; length <= ids.size(); ++length) (void)counts.GetCount(ids.data(), length);
        });
        break;
    }
    default: {
        orvane2::WordDictionary dictionary;
        if (!ReadAndWriteBack(dictionary, input, begin, false)) return 0;
        fuzz::Guarded([&] {
            for (std::uint64_t id = 0; id < 64; ++id) {
                const orvane2::WordDictionary::CandidateList list = dictionary.GetCandidates(id);
                for (std::uint64_t i = 0; i < list.GetSize() && i < 8; ++i) {
                    (void)list.GetCandidate(i).GetText();
                    (void)list.GetCandidate(i).GetValue("pos");
                }
            }
        });
        break;
    }
    }
    return 0;
}
