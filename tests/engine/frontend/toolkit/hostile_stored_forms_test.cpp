// Every reader of a stored toolkit form is fed damaged copies of a valid
// form; it must either refuse the data with an exception or load something
// that can be used without reading outside its arrays (run under the
// sanitizers to see the difference).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/toolkit/candidate_table.h"
#include "engine/frontend/toolkit/full_ngrammar.h"
#include "engine/frontend/toolkit/id_converter.h"
#include "engine/frontend/toolkit/streamable_decision_tree.h"
#include "engine/frontend/toolkit/string_id_map.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/wfst_decoder.h"
#include "engine/frontend/toolkit/wfst_network.h"
#include "engine/frontend/toolkit/word_dictionary.h"
#include "support/stream_bytes.h"

namespace {

using namespace orvane2;
using toolkit_test::FromBytes;
using toolkit_test::ToBytes;
using Bytes = std::vector<std::uint8_t>;

// Damaged copies: bytes overwritten, 8-byte runs replaced by large numbers
// (counts), cut short, or grown by junk.
std::vector<Bytes> Damaged(const Bytes& good, std::uint32_t seed, int count = 400) {
    // The seed is fixed, so a run repeats the same damage and a failing copy can be produced
    // again. Each caller passes its own seed.
    std::mt19937 random(seed);
    std::vector<Bytes> out;
    for (int i = 0; i < count; ++i) {
        Bytes bytes = good;
        const int kind = static_cast<int>(random() % 4);
        // Without this byte, size() - 1 below would wrap to the largest size_t and the chosen
        // positions would lie far outside the vector.
        if (bytes.empty()) bytes.push_back(0);
        std::uniform_int_distribution<std::size_t> where(0, bytes.size() - 1);
        if (kind == 0) {
            for (int k = 0; k < 3; ++k) bytes[where(random)] = static_cast<std::uint8_t>(random());
        } else if (kind == 1) {
            const std::size_t at = where(random);
            const std::uint64_t values[] = {0xFFFFFFFFull, 1ull << 40, ~0ull, 3, 0x7FFFFFFF, 1000};
            const std::uint64_t value = values[random() % 6];
            // Writes the value lowest byte first and stops at the end of the form, so a run near
            // the end is cut instead of growing it. For 1 << 40 the byte at + 5 becomes 1 and the
            // other seven become 0.
            for (std::size_t b = 0; b < 8 && at + b < bytes.size(); ++b) {
                bytes[at + b] = static_cast<std::uint8_t>(value >> (8 * b));
            }
        } else if (kind == 2) {
            // The new size is at most the old size less one, so at least one byte goes, and the
            // form may end up empty.
            bytes.resize(where(random));
        } else {
            // The distribution was made for the old size, so the flipped bit below falls in the
            // original bytes and not in the junk. XOR with a single set bit also guarantees a real
            // change.
            for (int k = 0; k < 16; ++k) bytes.push_back(static_cast<std::uint8_t>(random()));
            bytes[where(random)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        }
        out.push_back(std::move(bytes));
    }
    return out;
}

// Any std::exception while loading counts as a refusal, but once a copy is accepted only
// std::logic_error may come out of use. Anything else, such as a std::bad_alloc, leaves the
// function and fails the test.
template <typename T>
void Survive(const Bytes& good, std::uint32_t seed, const std::function<void(T&)>& use) {
    int loaded = 0;
    for (const Bytes& bytes : Damaged(good, seed)) {
        // A new object for each copy keeps what one damaged form left behind from helping or
        // spoiling the next load.
        T object;
        try {
            FromBytes(object, bytes);
        } catch (const std::exception&) {
            continue;
        }
        ++loaded;
        try {
            use(object);
        } catch (const std::logic_error&) {
            // refused by a checked operation (e.g. a damaged trie on Add)
        }
    }
    EXPECT_GT(loaded, 0) << "no damaged copy was ever accepted; the test checks nothing";
}

TEST(HostileStoredForms, StringIdMappers) {
    StringIdTree tree;
    StringIdMap map;
    for (const char* word : {"a", "ab", "abc", "b", "\xe3\x81\x82", "zz"}) {
        tree.Add(word);
        map.Add(word);
    }
    // The lambda takes the interface, so the same checks serve both mappers; std::function accepts
    // it for either derived type.
    auto use = [](IStringIdMapper& mapper) {
        for (const char* word : {"a", "ab", "abc", "b", "q", "zzz"}) {
            const std::uint64_t id = mapper.GetId(word);
            // Id 0 means not found, which damage may well cause. A non-zero id is a promise that
            // the stored string equals the word asked for.
            if (id != 0) {
                EXPECT_STREQ(mapper.GetString(id), word);
            }
        }
        // GetSize() leaves out the empty string at id 0, so it is itself the last valid id and the
        // loop has to include it.
        for (std::uint64_t id = 0; id < mapper.GetSize() + 1; ++id) (void)mapper.GetString(id);
        // Growing comes last, because a refusal thrown by Add ends use for this copy and would
        // skip lookups placed after it.
        mapper.Add("new");
        mapper.Add("abd");
    };
    Survive<StringIdTree>(ToBytes(tree), 1, use);
    Survive<StringIdMap>(ToBytes(map), 2, use);
}

TEST(HostileStoredForms, WfstNetworkAndDecoder) {
    WfstNetwork network;
    StringIdTree symbols;
    ConverterFromStringToInputStream text(
        "0 1 a x 1\n0 0 <eps> y 0.5\n1 2 b y\n1 1 <eps> z 2\n2 0 a x -1\n2 1\n1\n");
    ASSERT_TRUE(WfstNetwork::ReadText(network, text, symbols, symbols));
    Survive<WfstNetwork>(ToBytes(network), 3, [](WfstNetwork& loaded) {
        for (std::uint8_t policy : {WfstDecoder::kMinimum, WfstDecoder::kMaximum}) {
            WfstDecoder decoder(loaded, policy);
            decoder.SetSearchBandWidth(4);
            // The text names at most six different symbols, so 7 is an id it never gave out; the
            // steps around it check that decoding goes on after an unknown symbol.
            for (std::uint64_t symbol : {1, 2, 1, 7, 2}) decoder.Step(symbol);
            decoder.Finish();
        }
    });
}

TEST(HostileStoredForms, WordDictionary) {
    WordDictionary dictionary;
    StringIdTree words;
    ConverterFromStringToInputStream text(";;; h\na [x] k=v,j=w\nb [y]\na [z] k=u\n");
    ASSERT_TRUE(dictionary.LoadText(text, words));
    Survive<WordDictionary>(ToBytes(dictionary), 4, [](WordDictionary& loaded) {
        // Ids from 0 to 5 are asked whether or not the damaged form still holds them, so unknown
        // words are looked up as well as known ones.
        for (std::uint64_t word = 0; word < 6; ++word) {
            const auto list = loaded.GetCandidates(word);
            for (std::uint64_t i = 0; i < list.GetSize(); ++i) {
                (void)list.GetCandidate(i).GetText();
                (void)list.GetCandidate(i).GetValue("k");
                (void)list.GetCandidate(i).GetValue("j");
            }
        }
    });
}

TEST(HostileStoredForms, NgramAndCandidates) {
    FullNgrammar model({3, 3});
    const std::uint64_t pair[] = {1, 2};
    model.Add(pair, 2, 1.0);
    Survive<FullNgrammar>(ToBytes(model), 5, [](FullNgrammar& loaded) {
        for (std::uint64_t a = 0; a < 4; ++a) {
            for (std::uint64_t b = 0; b < 4; ++b) {
                const std::uint64_t ids[] = {a, b};
                // Damage can shrink a width below the ids asked for, which throws. Catching it
                // here skips one pair; left to Survive, it would end the probing of the whole
                // copy.
                try {
                    (void)loaded.GetProbability(ids, 2);
                    (void)loaded.GetCount(ids + 1, 1);
                } catch (const std::logic_error&) {
                }
            }
        }
    });
    CandidateTable table;
    table.Add(1, 5, 0.5);
    table.Add(1, 6, 0.25);
    table.Add(3, 7, 1.0);
    Survive<CandidateTable>(ToBytes(table), 6, [](CandidateTable& loaded) {
        std::vector<CandidateTable::Candidate> out;
        // Only keys 1 and 3 were given candidates, so the loop also asks for keys before, between
        // and after them.
        for (std::uint64_t key = 0; key < 5; ++key) loaded.GetCandidate(key, out);
    });
}

TEST(HostileStoredForms, DecisionTreeAndIdConverter) {
    StreamableDecisionTree tree;
    tree.AddStringQuestion(0, "v", 1);
    tree.AddNumberQuestion(StreamableDecisionTree::kNumberAbove, 1, 1.0f, 3);
    tree.AddLeaf("c");
    tree.AddLeaf("big");
    tree.AddLeaf("small");
    Survive<StreamableDecisionTree>(ToBytes(tree), 7, [](StreamableDecisionTree& loaded) {
        std::string label;
        // The rows hold two, one and no strings, so a walk can reach a question about a string the
        // row does not have.
        for (const auto& row : std::vector<std::vector<std::string>>{{"v", "2"}, {"v", "0"}, {"x"}, {}}) {
            loaded.Walk(row, label);
        }
        // The node type is read first because only a leaf is asked for its label; a damaged type
        // or label reference is met here even if no walk reaches the node.
        for (std::uint64_t node = 0; node < loaded.GetNodeCount(); ++node) {
            if (loaded.GetType(node) == StreamableDecisionTree::kLeaf) (void)loaded.GetLabel(node);
        }
    });
    IdConverter converter;
    converter.Add(1, 10);
    converter.Add(2, 20);
    Survive<IdConverter>(ToBytes(converter), 8, [](IdConverter& loaded) { (void)loaded.Convert(1); });
}

}  // namespace
