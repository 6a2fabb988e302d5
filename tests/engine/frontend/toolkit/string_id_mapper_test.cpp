/*
 * Checks the two string-to-id mappers and the string list they are stored with: id assignment,
 * exact byte layout, reading back, and refusal or survival of damaged forms. Keys that share long
 * prefixes are added and compared with a std::map that hands out the expected ids. For stored
 * trees the stored_trie helpers form a second, independent reader: Parse splits the bytes into
 * strings and node integers, and Walk looks a key up in them. A loaded tree must agree with Walk
 * and save the bytes it was read from, whether or not it could be indexed. Parse checks nothing,
 * so it is given only forms whose string list and node count are intact.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/frontend/toolkit/streamable_string_list.h"
#include "engine/frontend/toolkit/string_id_map.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "support/stream_bytes.h"

namespace {

using orvane2::StreamableStringList;
using orvane2::StreamException;
using orvane2::StringIdMap;
using orvane2::StringIdTree;
using toolkit_test::Append;
using toolkit_test::FromBytes;
using toolkit_test::ToBytes;

// Takes the common base class, so one helper serves std::out_of_range and StreamException alike.
template <typename Message>
void ExpectMessage(const std::exception& e, const Message& text) {
    EXPECT_STREQ(e.what(), text);
}

// Keys that stress the bitwise trie: prefixes of each other, keys that end
// where others go on at a byte boundary, keys that differ in one low bit,
// high bytes.
std::vector<std::string> TrickyKeys() {
    // "`" is 0x60 and "a" is 0x61, so they part only at the last bit of the byte. "\xe3\x81" is
    // the start of two longer keys which themselves differ only in their last bit (0x82 and 0x83).
    return {"a",
            "ab",
            "abc",
            "abd",
            "b",
            "`",
            "c",
            "ac",
            "a\x01",
            "a\x80",
            "\xff",
            "\xfe",
            "\x01",
            "abcd",
            "abce",
            "ba",
            "bab",
            "aa",
            "\xe3\x81\x82",
            "\xe3\x81\x83",
            "\xe3\x81",
            "ab c",
            "zzzzzzzzzzzzzzzz"};
}

std::vector<std::string> RandomKeys(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> length(1, 6);
    // Starts at 1 because a key is taken only up to its first NUL; a zero byte would make two
    // different strings the same key.
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> small(0, 3);
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        std::string key;
        const int n = length(random);
        // Few distinct bytes so that keys share long prefixes.
        for (int j = 0; j < n; ++j)
            key.push_back(static_cast<char>(j % 2 ? byte(random) : 'a' + small(random)));
        keys.push_back(key);
    }
    return keys;
}

// The mapper must be empty at the start, since ids are expected to count up from 1 with the number
// of distinct keys. Keys may repeat; a repeat must return the first id and leave the size alone.
template <typename Mapper>
void CheckMapperAgainstModel(Mapper& mapper, const std::vector<std::string>& keys) {
    std::map<std::string, std::uint64_t> model;
    for (const std::string& key : keys) {
        const bool present = model.count(key) != 0;
        if (!present) {
            EXPECT_EQ(mapper.GetId(key), 0u) << "found before added: " << key;
        }
        const std::uint64_t id = mapper.Add(key);
        if (present) {
            EXPECT_EQ(id, model[key]);
        } else {
            // Id 0 belongs to the empty string, so the first new key gets 1 and each further one
            // the next number, without gaps.
            EXPECT_EQ(id, model.size() + 1);
            model[key] = id;
        }
        EXPECT_EQ(mapper.GetSize(), model.size());
    }
    // Everything is looked up again at the end, because a later key can move an earlier one to
    // another node.
    for (const auto& [key, id] : model) {
        EXPECT_EQ(mapper.GetId(key), id) << key;
        EXPECT_EQ(std::string(mapper.GetString(id)), key);
    }
}

TEST(StringIdMappers, NewMapperKnowsOnlyTheEmptyString) {
    StringIdTree tree;
    StringIdMap map;
    // The casts give both pointers one type, without which the braced list could not be deduced
    // for the loop.
    for (orvane2::IStringIdMapper* mapper :
         {static_cast<orvane2::IStringIdMapper*>(&tree), static_cast<orvane2::IStringIdMapper*>(&map)}) {
        EXPECT_TRUE(mapper->IsEmpty());
        EXPECT_EQ(mapper->GetSize(), 0u);
        EXPECT_EQ(mapper->GetId(""), 0u);
        EXPECT_STREQ(mapper->GetString(0), "");
        EXPECT_EQ(mapper->GetId("a"), 0u);
        EXPECT_EQ(mapper->Add(""), 0u);
        EXPECT_TRUE(mapper->IsEmpty());
        EXPECT_EQ(mapper->GetSize(), 0u);
    }
}

TEST(StringIdMappers, TreeGivesDenseIdsToTrickyKeys) {
    StringIdTree tree;
    CheckMapperAgainstModel(tree, TrickyKeys());
    EXPECT_FALSE(tree.IsEmpty());
}

TEST(StringIdMappers, TreeGivesDenseIdsInEveryInsertionOrder) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> keys = TrickyKeys();
        const std::vector<std::string> more = RandomKeys(random, 60);
        keys.insert(keys.end(), more.begin(), more.end());
        std::shuffle(keys.begin(), keys.end(), random);
        // The repeats are copied out first: inserting a range of a vector into that same vector is
        // not allowed, as growing it may invalidate the iterators. They make sure that already
        // known keys are added in every round.
        const std::vector<std::string> repeats(keys.begin(), keys.begin() + 10);
        keys.insert(keys.end(), repeats.begin(), repeats.end());
        StringIdTree tree;
        CheckMapperAgainstModel(tree, keys);
        StringIdMap map;
        CheckMapperAgainstModel(map, keys);
    }
}

TEST(StringIdMappers, TreeTakesLongKeysSharingLongPrefixes) {
    // The first two keys share 1000 bytes, so their paths part only after 8000 bits. The 999-byte
    // and 500-byte prefixes split and end on that same long path.
    const std::string base(1000, 'x');
    StringIdTree tree;
    CheckMapperAgainstModel(tree,
                            {base, base + "y", base.substr(0, 999) + "z", base.substr(0, 500), base + "yy"});
}

TEST(StringIdMappers, KeyIsTakenUpToItsFirstNul) {
    StringIdTree tree;
    // The explicit length puts the NUL and "cd" into the std::string; without it the literal would
    // already end at "ab". In the last line the key starts with a NUL and so counts as the empty
    // string, id 0.
    const std::uint64_t id = tree.Add(std::string("ab\0cd", 5));
    EXPECT_EQ(tree.GetId("ab"), id);
    EXPECT_EQ(tree.Add(std::string("\0x", 2)), 0u);
}

TEST(StringIdMappers, GetStringOutOfRange) {
    StringIdTree tree;
    StringIdMap map;
    tree.Add("x");
    map.Add("x");
    try {
        tree.GetString(2);
        FAIL();
    } catch (const std::out_of_range& e) {
        ExpectMessage(e, "StringIdTree::GetString() Id is out of range.");
    }
    // The map answers an unknown id with an empty string where the tree throws. The largest 64-bit
    // id is asked as well, since a bounds check that adds to the id would wrap there.
    EXPECT_STREQ(map.GetString(2), "");
    EXPECT_STREQ(map.GetString(~0ull), "");
}

TEST(StringIdMappers, TreeRoundTripsAndKeepsGrowing) {
    StringIdTree tree;
    for (const std::string& key : TrickyKeys()) tree.Add(key);
    const auto bytes = ToBytes(tree);
    StringIdTree loaded;
    // Gives the target content of its own, which the read has to replace and not merge.
    loaded.Add("will be cleared");
    FromBytes(loaded, bytes);
    EXPECT_EQ(loaded.GetSize(), tree.GetSize());
    EXPECT_EQ(loaded.GetNodes(), tree.GetNodes());
    for (const std::string& key : TrickyKeys()) EXPECT_EQ(loaded.GetId(key), tree.GetId(key));
    EXPECT_EQ(loaded.GetId("will be cleared"), 0u);
    EXPECT_EQ(loaded.Add("new one"), tree.GetSize() + 1);
    EXPECT_EQ(loaded.GetId("abc"), tree.GetId("abc"));
}

// The node array is a stored form, so its layout is checked exactly: "a"
// and "b" (0x61, 0x62) share their bits down to 0x02, where they part.
TEST(StringIdMappers, TreeNodeLayoutOfTwoKeys) {
    // Integer 0 is a dummy; after it each node takes three integers: id, child for bit 1, child
    // for bit 0. A single key needs no branching, so "a" is a leaf right at the root: id 1 and no
    // children.
    StringIdTree tree;
    tree.Add("a");
    EXPECT_EQ(tree.GetNodes(), (std::vector<std::int32_t>{0, 1, 0, 0}));
    tree.Add("b");
    // The path runs 1, 4, 7, 10, 13, 16, 19, one node per bit from the highest down. At 19 the bit
    // is 1 for "b", leading to 25 with id 2, and 0 for "a", leading to 22 with id 1. The leaf of
    // "a" has thus moved from the root to 22, and 1 + 9 * 3 = 28 integers are in use.
    const std::vector<std::int32_t> expected = {0, 0,  0, 4, 0,  7, 0,  0,  10, 0, 0, 0, 13, 0,
                                                0, 16, 0, 0, 19, 0, 25, 22, 1,  0, 0, 2, 0,  0};
    EXPECT_EQ(tree.GetNodes(), expected);
    // A key that ends where another goes on takes the node at bit 0 of the
    // byte holding its NUL.
    StringIdTree prefix;
    // The longer key goes in first, so its leaf has to move below the node where the shorter key
    // ends, and both must keep their ids.
    prefix.Add("ab");
    prefix.Add("a");
    EXPECT_EQ(prefix.GetId("a"), 2u);
    EXPECT_EQ(prefix.GetId("ab"), 1u);
}

TEST(StringIdMappers, EmptyTreeStoresNoNodes) {
    StringIdTree tree;
    const auto bytes = ToBytes(tree);
    // List of one empty string (8 + 8 + 8 + 1 bytes), then a node count 0.
    ASSERT_EQ(bytes.size(), 29u);
    // OR-ing the four bytes gives 0 only if each is 0, which checks the count without depending on
    // byte order.
    EXPECT_EQ(bytes[25] | bytes[26] | bytes[27] | bytes[28], 0);
    StringIdTree loaded;
    loaded.Add("x");
    FromBytes(loaded, bytes);
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(loaded.GetSize(), 0u);
    EXPECT_EQ(loaded.Add("y"), 1u);
}

TEST(StringIdMappers, MapRebuildsItsIndexWhenRead) {
    StringIdMap map;
    map.Add("one");
    map.Add("two");
    StringIdMap loaded;
    // The index is not part of the stored form, which is just the string list, so lookups work
    // only if reading builds it anew.
    FromBytes(loaded, ToBytes(map));
    EXPECT_EQ(loaded.GetId("two"), 2u);
    EXPECT_EQ(loaded.GetId(""), 0u);
    EXPECT_EQ(loaded.Add("three"), 3u);

    StringIdMap empty;
    StringIdMap reread;
    FromBytes(reread, ToBytes(empty));
    EXPECT_FALSE(reread.IsEmpty());  // the empty string is an entry now
    EXPECT_EQ(reread.GetSize(), 0u);
}

TEST(StringIdMappers, MapRefusesARepeatedString) {
    StreamableStringList list;
    // Starts with the empty string so that the repeat is the only reason to refuse the list. The
    // list type is used because Add of a mapper would return the old id and not store "x" twice.
    list.Add("");
    list.Add("x");
    list.Add("x");
    StringIdMap map;
    map.Add("kept?");
    try {
        FromBytes(map, ToBytes(list));
        FAIL();
    } catch (const StreamException& e) {
        ExpectMessage(e, "StringIdMap::FromStream() Failed to add string to map.");
    }
    // Neither the earlier entry nor the strings read before the repeat may remain.
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetSize(), 0u);
}

TEST(StringIdMappers, MappersRefuseAListWhoseFirstStringIsNotEmpty) {
    StreamableStringList list;
    list.Add("x");
    StringIdTree tree;
    StringIdMap map;
    auto bytes = ToBytes(list);
    // The map is read first because its form ends with the list; the tree also expects a node
    // count, and the 0 appended next supplies it, so the tree fails over the first string and not
    // over missing data.
    EXPECT_THROW(FromBytes(map, bytes), StreamException);
    Append<std::uint32_t>(bytes, 0);
    EXPECT_THROW(FromBytes(tree, bytes), StreamException);
    // After the refusal the tree has to work like a new one, with the empty string at id 0 and the
    // next key at 1.
    EXPECT_STREQ(tree.GetString(0), "");
    EXPECT_EQ(tree.Add("x"), 1u);
}

TEST(StreamableStringListTest, RoundTripKeepsIndices) {
    StreamableStringList list;
    // Indices start at 0 and the empty string is an ordinary entry here; keeping it at index 0 is
    // a rule of the mappers, not of the list.
    EXPECT_EQ(list.Add("alpha"), 0u);
    EXPECT_EQ(list.Add(""), 1u);
    EXPECT_EQ(list.Add("alpha"), 2u);  // no duplicate check
    EXPECT_EQ(list.Add("\xe6\x97\xa5"), 3u);
    StreamableStringList loaded;
    FromBytes(loaded, ToBytes(list));
    ASSERT_EQ(loaded.GetCount(), 4u);
    EXPECT_STREQ(loaded.GetString(0), "alpha");
    EXPECT_STREQ(loaded.GetString(1), "");
    EXPECT_STREQ(loaded.GetString(2), "alpha");
    EXPECT_STREQ(loaded.GetString(3), "\xe6\x97\xa5");
    EXPECT_THROW(loaded.GetString(4), std::out_of_range);

    StreamableStringList empty;
    FromBytes(loaded, ToBytes(empty));
    EXPECT_EQ(loaded.GetCount(), 0u);
}

struct BadList {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

// Writes string count, byte count, offsets and characters exactly as given, without checking that
// they agree, so a case can contradict itself. ListBytes(1, 3, {3}, ab) claims one string starting
// at byte 3, while the three bytes are numbered 0 to 2.
std::vector<std::uint8_t> ListBytes(std::uint64_t n, std::uint64_t m, std::vector<std::uint64_t> offsets,
                                    const std::string& characters) {
    std::vector<std::uint8_t> bytes;
    Append(bytes, n);
    Append(bytes, m);
    for (auto offset : offsets) Append(bytes, offset);
    toolkit_test::AppendText(bytes, characters);
    return bytes;
}

TEST(StreamableStringListTest, HostileFormsAreRefusedAndLeaveTheListEmpty) {
    const std::string ab("ab\0", 3);
    // The fifth case has a valid last offset, so checking only the last one would let it through.
    // In the sixth a string would have no end inside the array, and reading it as a C string would
    // run past the characters.
    const BadList cases[] = {
        {"strings without bytes", ListBytes(1, 0, {0}, "")},
        {"bytes without strings", ListBytes(0, 3, {}, ab)},
        {"last offset at the byte count", ListBytes(1, 3, {3}, ab)},
        {"last offset beyond the bytes", ListBytes(1, 3, {9}, ab)},
        {"earlier offset beyond the bytes", ListBytes(2, 3, {99, 0}, ab)},
        {"bytes not ending in NUL", ListBytes(1, 2, {0}, "ab")},
    };
    for (const BadList& c : cases) {
        StreamableStringList list;
        // Leaves something to lose, so that a count of 0 afterwards proves the list was cleared.
        list.Add("old");
        try {
            FromBytes(list, c.bytes);
            ADD_FAILURE() << c.name;
        } catch (const StreamException& e) {
            ExpectMessage(e, "Failed to read string list. Invalid format.");
        }
        EXPECT_EQ(list.GetCount(), 0u) << c.name;
    }
}

TEST(StreamableStringListTest, HugeCountsInAShortStreamFailWithoutHugeAllocation) {
    StreamableStringList list;
    // Both counts are 2^60 - 1. The offsets alone would take 2^63 - 8 bytes, which still fits in
    // 64 bits, so the size does not wrap to a small number that might be allocated.
    EXPECT_THROW(FromBytes(list, ListBytes(~0ull >> 4, ~0ull >> 4, {0}, "")), StreamException);
    EXPECT_EQ(list.GetCount(), 0u);
    std::vector<std::uint8_t> cut = ListBytes(2, 4, {0, 2}, std::string("a\0b\0", 4));
    // The counts and offsets are valid and only the final NUL is gone, so the failure comes from
    // the reader of the character bytes. Three bytes cannot even fill the first 8-byte count,
    // which gives the other message.
    cut.pop_back();
    try {
        FromBytes(list, cut);
        FAIL();
    } catch (const StreamException& e) {
        ExpectMessage(e, "ByteArrayReader::FromStream() end of stream");
    }
    try {
        FromBytes(list, {1, 0, 0});
        FAIL();
    } catch (const StreamException& e) {
        ExpectMessage(e, "cannot read from IInputStream");
    }
}

TEST(StringIdMappers, TreeStoresItsExactNodeCount) {
    StringIdTree tree;
    tree.Add("a");
    const auto bytes = ToBytes(tree);
    // Two counts, two offsets for "" and "a", and the characters NUL, 'a', NUL make 35 bytes. The
    // tree has 4 integers, so the whole form is 35 + 4 + 16 = 55 bytes, with no spare room stored.
    const std::size_t list_size = 8 + 8 + 2 * 8 + 3;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + list_size, 4);
    EXPECT_EQ(count, tree.GetNodes().size());
    EXPECT_EQ(bytes.size(), list_size + 4 + 4 * count);
}

TEST(StringIdMappers, DamagedTreeFindsNothingAndNeverReadsOutside) {
    std::mt19937 random(11);
    StringIdTree good;
    const std::vector<std::string> keys = TrickyKeys();
    for (const std::string& key : keys) good.Add(key);
    const auto bytes = ToBytes(good);
    // The nodes are the last part of the form, so their start is found from the end. Damage is
    // kept to them, which leaves the strings and counts intact; reading must then succeed, as no
    // exception is caught around it.
    const std::size_t nodes_start = bytes.size() - 4 * good.GetNodes().size();
    std::uniform_int_distribution<std::size_t> where(nodes_start, bytes.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 300; ++round) {
        auto damaged = bytes;
        for (int k = 0; k < 4; ++k) damaged[where(random)] = static_cast<std::uint8_t>(value(random));
        StringIdTree tree;
        FromBytes(tree, damaged);
        for (const std::string& key : keys) {
            const std::uint64_t id = tree.GetId(key);
            // A hit is always the right string.
            if (id != 0) {
                EXPECT_EQ(std::string(tree.GetString(id)), key);
            }
        }
        // Add has to follow the damaged nodes and may refuse them with a std::logic_error. The
        // tree is dropped at the end of the round, so its state after a refusal does not matter.
        try {
            for (const char* key : {"new", "abx", "a\x02"}) tree.Add(key);
        } catch (const std::logic_error&) {
        }
    }
}

}  // namespace

namespace stored_trie {

// A stored tree taken apart: its strings and its node integers.
struct StoredTree {
    // A string's index here is its id, with the empty string at 0.
    std::vector<std::string> strings;
    std::vector<std::int32_t> nodes;
};

StoredTree Parse(const std::vector<std::uint8_t>& bytes) {
    // Copies bytes instead of casting pointers, as the fields follow each other without padding
    // and may be misaligned. It moves the position on, so the order of the calls is the order of
    // the stored fields.
    auto take = [&bytes](std::size_t& at, void* value, std::size_t size) {
        std::memcpy(value, bytes.data() + at, size);
        at += size;
    };
    StoredTree tree;
    std::size_t at = 0;
    std::uint64_t n = 0, m = 0;
    take(at, &n, 8);
    take(at, &m, 8);
    std::vector<std::uint64_t> offsets(n);
    for (auto& offset : offsets) take(at, &offset, 8);
    const char* characters = reinterpret_cast<const char*>(bytes.data() + at);
    // Each string is read up to its NUL, so the offsets must point into NUL-ended characters. The
    // position is moved past all m bytes only afterwards.
    for (auto offset : offsets) tree.strings.emplace_back(characters + offset);
    at += m;
    std::uint32_t count = 0;
    take(at, &count, 4);
    tree.nodes.resize(count);
    for (auto& node : tree.nodes) take(at, &node, 4);
    return tree;
}

// What the stored trie answers for a key, read straight off its integers:
// one node per key bit until a leaf or the key's end, then the node's id
// if that id's string is the key.
std::uint64_t Walk(const StoredTree& tree, const std::string& key) {
    const std::vector<std::int32_t>& nodes = tree.nodes;
    if (key.empty() || nodes.empty()) return 0;
    // The id is tested against the string count before it is used as an index, and the string is
    // compared in full. A leaf can be reached by a key that merely shares the tested bits: in a
    // tree holding only "a", each non-empty key ends at the root.
    auto found = [&](std::int32_t id) -> std::uint64_t {
        const bool held = id > 0 && static_cast<std::size_t>(id) < tree.strings.size();
        return held && tree.strings[id] == key ? static_cast<std::uint64_t>(id) : 0;
    };
    std::size_t position = 1;
    // For "b" in the tree of "a" and "b" the positions are 1, 4, 7, 10, 13, 16, 19, 25, and 25 is
    // a leaf with id 2. The bit number rises with each step, so the key's end stops the loop even
    // if damaged children form a circle.
    for (std::size_t bit = 0;; ++bit) {
        if (position == 0 || position + 2 >= nodes.size()) return 0;
        const std::int32_t id = nodes[position];
        // Comes before the child test, because a key can end at an inner node when a longer key
        // goes on from there, and before key[bit / 8] is read for the next bit.
        if (bit % 8 == 0 && bit / 8 == key.size()) return found(id);
        const std::int32_t one = nodes[position + 1], zero = nodes[position + 2];
        if (one == 0 && zero == 0) return found(id);
        const bool set = (static_cast<std::uint8_t>(key[bit / 8]) >> (7 - bit % 8)) & 1;
        const std::int32_t child = set ? one : zero;
        // 0 means no child and a damaged value may be negative; cast to size_t it would become a
        // huge position.
        if (child <= 0) return 0;
        position = static_cast<std::size_t>(child);
    }
}

std::vector<std::string> Probes() {
    std::vector<std::string> keys = TrickyKeys();
    // Most of these lean on stored keys: "abcde" goes on past "abcd", "ab " stops inside "ab c",
    // "zz" inside the long run of z, and "\xe3" inside the three-byte keys.
    for (const char* absent : {"abcde", "a\x02", "zz", "\xe3", "ab ", "`a", "new"}) keys.emplace_back(absent);
    return keys;
}

// Takes the bytes by value and overwrites the tail of that copy. The new array must have as many
// integers as the stored one, since the count in front of it is not rewritten.
std::vector<std::uint8_t> ReplaceNodes(std::vector<std::uint8_t> bytes, const std::vector<std::int32_t>& nodes) {
    const std::size_t start = bytes.size() - 4 * nodes.size();
    std::memcpy(bytes.data() + start, nodes.data(), 4 * nodes.size());
    return bytes;
}

}  // namespace stored_trie

TEST(StringIdMappers, ReadTreeAnswersAsItsStoredTrieAndSavesTheSameBytes) {
    std::mt19937 random(3);
    for (int round = 0; round < 10; ++round) {
        std::vector<std::string> keys = TrickyKeys();
        const std::vector<std::string> more = RandomKeys(random, 200);
        keys.insert(keys.end(), more.begin(), more.end());
        std::shuffle(keys.begin(), keys.end(), random);
        StringIdTree tree;
        for (const std::string& key : keys) tree.Add(key);
        const auto bytes = ToBytes(tree);
        const stored_trie::StoredTree stored = stored_trie::Parse(bytes);

        StringIdTree loaded;
        FromBytes(loaded, bytes);
        // An undamaged form has to be accepted for indexing; otherwise the comparisons below would
        // only test a tree that still walks its nodes.
        EXPECT_TRUE(loaded.IsIndexed());
        EXPECT_FALSE(loaded.IsEmpty());
        EXPECT_EQ(loaded.GetSize(), tree.GetSize());
        std::vector<std::string> probes = stored_trie::Probes();
        probes.insert(probes.end(), more.begin(), more.end());
        for (const std::string& key : probes) {
            // Two references are used: the walk over the stored integers shows what the form says,
            // and the tree that was never loaded shows what was added. The random keys among the
            // probes make sure of many hits.
            EXPECT_EQ(loaded.GetId(key), stored_trie::Walk(stored, key)) << key;
            EXPECT_EQ(loaded.GetId(key), tree.GetId(key)) << key;
        }
        // An indexed tree must still be able to give back the node array exactly, both when saved
        // and through GetNodes.
        EXPECT_EQ(ToBytes(loaded), bytes);
        EXPECT_EQ(loaded.GetNodes(), tree.GetNodes());
    }
}

TEST(StringIdMappers, AddAfterReadGivesTheIdsAndBytesOfAddBeforeSave) {
    std::mt19937 random(9);
    StringIdTree grown;  // never saved: keeps its trie all along
    for (const std::string& key : RandomKeys(random, 150)) grown.Add(key);
    StringIdTree loaded;
    // Saved halfway: grown goes on from here in memory while loaded starts from the bytes, and
    // both then get the same keys in the same order.
    FromBytes(loaded, ToBytes(grown));
    ASSERT_TRUE(loaded.IsIndexed());
    std::vector<std::string> later = TrickyKeys();
    const std::vector<std::string> more = RandomKeys(random, 150);  // some already there
    later.insert(later.end(), more.begin(), more.end());
    // Comparing the returned ids one by one catches a difference at the key that causes it; the
    // byte comparison afterwards also covers the shape of the trie.
    for (const std::string& key : later) EXPECT_EQ(loaded.Add(key), grown.Add(key)) << key;
    EXPECT_EQ(loaded.GetSize(), grown.GetSize());
    const auto bytes = ToBytes(grown);
    EXPECT_EQ(ToBytes(loaded), bytes);
    const stored_trie::StoredTree stored = stored_trie::Parse(bytes);
    for (const std::string& key : stored_trie::Probes()) {
        EXPECT_EQ(loaded.GetId(key), stored_trie::Walk(stored, key)) << key;
    }
}

// "a" and "b" part at bit 6: root 1 -> 4 -> ... -> 19, whose children are
// 25 (bit 1, "b", id 2) and 22 (bit 0, "a", id 1); see
// TreeNodeLayoutOfTwoKeys.
TEST(StringIdMappers, OddTriesAreKeptAndWalkedAsStored) {
    StringIdTree two;
    two.Add("a");
    two.Add("b");
    const auto bytes = ToBytes(two);
    const std::vector<std::int32_t> good = two.GetNodes();
    struct Case {
        const char* what;
        std::vector<std::int32_t> nodes;
        std::vector<std::uint8_t> bytes;
    };
    // Each pair is an index into the node array and its new value, applied to a fresh copy so that
    // the cases do not add up. {22, 2} puts id 2 on the leaf of "a"; the string of id 2 is "b", so
    // a walk for "a" then finds nothing.
    auto with = [&](std::initializer_list<std::pair<std::size_t, std::int32_t>> changes) {
        std::vector<std::int32_t> nodes = good;
        for (const auto& [at, value] : changes) nodes[at] = value;
        return stored_trie::ReplaceNodes(bytes, nodes);
    };
    std::vector<std::uint8_t> repeated = bytes;  // strings "", "a", "a"
    // Stepping back over the 28 node integers, the 4-byte count and two characters lands on the
    // 'b' in front of the final NUL. With it changed, a walk for "b" still reaches id 2 but finds
    // the string "a" there, so the answer is 0.
    repeated[repeated.size() - 4 * good.size() - 4 - 2] = 'a';
    // Some changes alter answers and some do not. {20, 22} sends "b" to the leaf of "a", where the
    // comparison fails, while integer 0 is never visited by a walk. All must be kept, since the
    // form has to be saved as it was read.
    const Case cases[] = {
        {"a leaf holds another id", {}, with({{22, 2}})},
        {"two parents share a node", {}, with({{20, 22}})},
        {"a child points back to the root", {}, with({{5, 1}})},
        {"a child points outside the array", {}, with({{20, 999}})},
        {"a stray id on an inner node", {}, with({{19, 1}})},
        {"the dummy integer is set", {}, with({{0, 7}})},
        {"a repeated string", {}, repeated},
    };
    for (const Case& c : cases) {
        StringIdTree tree;
        FromBytes(tree, c.bytes);
        // None of these forms may be indexed, yet reading them does not throw: the nodes are kept
        // and lookups follow them as they stand.
        EXPECT_FALSE(tree.IsIndexed()) << c.what;
        const stored_trie::StoredTree stored = stored_trie::Parse(c.bytes);
        for (const std::string& key : stored_trie::Probes()) {
            EXPECT_EQ(tree.GetId(key), stored_trie::Walk(stored, key)) << c.what << ": " << key;
        }
        EXPECT_EQ(ToBytes(tree), c.bytes) << c.what;
    }
}

TEST(StringIdMappers, RandomlyDamagedTriesAnswerAsStoredAndSaveAsStored) {
    std::mt19937 random(17);
    StringIdTree good;
    for (const std::string& key : TrickyKeys()) good.Add(key);
    const auto bytes = ToBytes(good);
    const std::size_t nodes_start = bytes.size() - 4 * good.GetNodes().size();
    std::uniform_int_distribution<std::size_t> where(nodes_start, bytes.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    // Counts the damaged forms that were still accepted for indexing. The count is bounded at the
    // end, so an index built without checking the nodes would show up even in rounds where the
    // probes happen to agree.
    int indexed = 0;
    for (int round = 0; round < 500; ++round) {
        auto damaged = bytes;
        // One to three bytes are overwritten, depending on the round. A drawn byte may equal the
        // old one, so a form can stay unchanged.
        for (int k = 0; k < 1 + round % 3; ++k) damaged[where(random)] = static_cast<std::uint8_t>(value(random));
        StringIdTree tree;
        FromBytes(tree, damaged);
        indexed += tree.IsIndexed();
        const stored_trie::StoredTree stored = stored_trie::Parse(damaged);
        for (const std::string& key : stored_trie::Probes()) {
            ASSERT_EQ(tree.GetId(key), stored_trie::Walk(stored, key)) << round << ": " << key;
        }
        // The damage itself has to survive: writing a repaired or rebuilt trie would fail here
        // even if all lookups agreed.
        ASSERT_EQ(ToBytes(tree), damaged) << round;
    }
    // Most damage breaks a walk; a byte written with its own value does not.
    EXPECT_LT(indexed, 100);
}
