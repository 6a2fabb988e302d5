#include "engine/frontend/toolkit/streamable_decision_tree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/exceptions.h"
#include "engine/frontend/toolkit/id_converter.h"
#include "support/stream_bytes.h"

namespace {

using orvane2::IdConverter;
using orvane2::StreamableDecisionTree;
using orvane2::StreamException;
using toolkit_test::Append;
using toolkit_test::FromBytes;
using toolkit_test::ToBytes;
using Tree = StreamableDecisionTree;

// 0: row[0] == "vowel" ? 1 : 2
// 1: row[1] < 2.5 ? 3 : 4
// 2: leaf "C"   3: leaf "short"   4: leaf "long"
Tree SmallTree() {
    Tree tree;
    tree.AddStringQuestion(0, "vowel", 1);
    tree.AddNumberQuestion(Tree::kNumberBelow, 1, 2.5f, 3);
    tree.AddLeaf("C");
    tree.AddLeaf("short");
    tree.AddLeaf("long");
    return tree;
}

std::string WalkOf(const Tree& tree, const std::vector<std::string>& row) {
    std::string label;
    return tree.Walk(row, label) ? label : "NONE";
}

TEST(DecisionTreeTest, WalkFollowsTheQuestions) {
    const Tree tree = SmallTree();
    struct Case {
        std::vector<std::string> row;
        const char* label;
    };
    const Case cases[] = {
        {{"vowel", "1"}, "short"},
        {{"vowel", "2.5"}, "long"},
        {{"vowel", " 2.4xyz"}, "short"},  // leading blanks, longest number prefix
        {{"vowel", "abc"}, "short"},      // no number counts as 0
        {{"consonant", "1"}, "C"},
        {{"", "1"}, "C"},
        {{"vowel"}, "NONE"},  // feature 1 beyond the row
        {{}, "NONE"},
    };
    for (const Case& c : cases) EXPECT_EQ(WalkOf(tree, c.row), c.label);
    EXPECT_EQ(WalkOf(Tree(), {"vowel"}), "NONE");
}

TEST(DecisionTreeTest, JudgeByNodeType) {
    Tree tree;
    tree.AddStringQuestion(0, "x", 0);                        // 0
    tree.AddNumberQuestion(Tree::kNumberEqual, 0, 1.5f, 0);   // 1
    tree.AddNumberQuestion(Tree::kNumberBelow, 0, 1.5f, 0);   // 2
    tree.AddNumberQuestion(Tree::kNumberAbove, 0, 1.5f, 0);   // 3
    tree.AddNumberQuestion(Tree::kNumberBelow, 0, -1.0f, 0);  // 4
    tree.AddLeaf("leaf");                                     // 5
    tree.AddStringQuestion(0, "y", 0);                        // 6
    struct Case {
        std::uint64_t node;
        const char* value;
        bool holds;
    };
    const Case cases[] = {
        {0, "x", true},    {0, "", false},   {0, "y", false},   {0, "unknown", false},
        {6, "x", false},   {6, "y", true},   {1, "1.5", true},  {1, "1.50", true},
        {1, "1.4", false}, {2, "1.4", true}, {2, "1.5", false}, {3, "1.6", true},
        {3, "1.5", false}, {2, "abc", true}, {4, "abc", false}, {1, "1.5e0", true},
    };
    for (const Case& c : cases) EXPECT_EQ(tree.Judge(c.node, c.value), c.holds) << c.node << " " << c.value;
    for (std::uint64_t node : {5ull, 7ull, 100ull}) {
        try {
            tree.Judge(node, "x");
            ADD_FAILURE() << node;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "StreamableDecisionTree::Judge() Unknown type.");
        }
    }
}

TEST(DecisionTreeTest, StoredForms) {
    Tree empty;
    EXPECT_EQ(ToBytes(empty), std::vector<std::uint8_t>(4, 0));
    Tree loaded = SmallTree();
    FromBytes(loaded, std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(loaded.GetNodeCount(), 0u);
    EXPECT_EQ(WalkOf(loaded, {"vowel", "1"}), "NONE");

    Tree tree = SmallTree();
    FromBytes(loaded, ToBytes(tree));
    EXPECT_EQ(loaded.GetNodeCount(), 5u);
    EXPECT_EQ(loaded.GetType(1), Tree::kNumberBelow);
    EXPECT_EQ(loaded.GetLabel(4), "long");
    EXPECT_EQ(WalkOf(loaded, {"vowel", "9"}), "long");
    EXPECT_EQ(WalkOf(loaded, {"z", "9"}), "C");

    // No thresholds: m = 0 and no threshold block.
    Tree strings_only;
    strings_only.AddStringQuestion(0, "a", 1);
    strings_only.AddLeaf("yes");
    strings_only.AddLeaf("no");
    const auto bytes = ToBytes(strings_only);
    std::uint32_t m = 1;
    std::memcpy(&m, bytes.data() + 4, 4);
    EXPECT_EQ(m, 0u);
    orvane2::StringIdMap labels, values;
    labels.Add("yes");
    labels.Add("no");
    values.Add("a");
    const std::size_t maps = ToBytes(labels).size() + ToBytes(values).size();
    EXPECT_EQ(bytes.size(), 8 + maps + 3 * (4 + 1 + 4 + 4));
    FromBytes(loaded, bytes);
    EXPECT_EQ(WalkOf(loaded, {"a"}), "yes");
    EXPECT_EQ(WalkOf(loaded, {"b"}), "no");
}

// A stored tree whose nodes are given directly.
std::vector<std::uint8_t> StoredTree(std::vector<std::uint32_t> child, std::vector<std::uint8_t> type,
                                     std::vector<std::uint32_t> feature, std::vector<std::uint32_t> operand,
                                     std::vector<float> thresholds) {
    std::vector<std::uint8_t> bytes;
    Append<std::uint32_t>(bytes, static_cast<std::uint32_t>(child.size()));
    Append<std::uint32_t>(bytes, static_cast<std::uint32_t>(thresholds.size()));
    orvane2::StringIdMap labels, values;
    labels.Add("L");
    values.Add("v");
    auto l = ToBytes(labels);
    auto v = ToBytes(values);
    bytes.insert(bytes.end(), l.begin(), l.end());
    bytes.insert(bytes.end(), v.begin(), v.end());
    for (auto x : child) Append(bytes, x);
    for (auto x : type) Append(bytes, x);
    for (auto x : feature) Append(bytes, x);
    for (auto x : operand) Append(bytes, x);
    for (auto x : thresholds) Append(bytes, x);
    return bytes;
}

TEST(DecisionTreeTest, DamagedTreesEndTheWalkWithoutResult) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"loop back to the root", StoredTree({0, 0}, {2, 1}, {0, 0}, {1, 1}, {})},
        {"child beyond the last node", StoredTree({7, 0}, {2, 1}, {0, 0}, {1, 1}, {})},
        {"child + 1 beyond the last node", StoredTree({1, 0}, {2, 1}, {0, 0}, {9, 1}, {})},
        {"unknown type", StoredTree({1, 0, 0}, {9, 1, 1}, {0, 0, 0}, {1, 1, 1}, {})},
        {"threshold that is not there", StoredTree({1, 0, 0}, {4, 1, 1}, {0, 0, 0}, {3, 1, 1}, {1.0f})},
        {"feature beyond the row", StoredTree({1, 0, 0}, {2, 1, 1}, {5, 0, 0}, {1, 1, 1}, {})},
        {"leaf feature beyond the row", StoredTree({0}, {1}, {20}, {0}, {})},
        {"reached leaf feature beyond the row", StoredTree({1, 0, 0}, {2, 1, 1}, {0, 3, 0}, {1, 1, 1}, {})},
    };
    for (const Case& c : cases) {
        Tree tree;
        FromBytes(tree, c.bytes);
        std::string label = "old";
        EXPECT_FALSE(tree.Walk({"v"}, label)) << c.name;
        EXPECT_EQ(label, "") << c.name;
    }
    // A leaf naming a label the map lacks gives the empty label.
    Tree tree;
    FromBytes(tree, StoredTree({0}, {1}, {0}, {42}, {}));
    std::string label;
    EXPECT_TRUE(tree.Walk({"v"}, label));
    EXPECT_EQ(label, "");
    // A one-leaf tree whose feature index lies beyond an 11-column row.
    FromBytes(tree, StoredTree({0}, {1}, {20}, {1}, {}));
    EXPECT_FALSE(tree.Walk(std::vector<std::string>(11, "v"), label));
    EXPECT_TRUE(tree.Walk(std::vector<std::string>(21, "v"), label));
    EXPECT_EQ(label, "L");
    // A short stream clears the tree.
    auto cut = ToBytes(*std::make_unique<Tree>(SmallTree()));
    cut.pop_back();
    EXPECT_THROW(FromBytes(tree, cut), StreamException);
    EXPECT_EQ(tree.GetNodeCount(), 0u);
}

TEST(IdConverterTest, LookupAndStoredForm) {
    IdConverter converter;
    EXPECT_EQ(ToBytes(converter), std::vector<std::uint8_t>(8, 0));
    EXPECT_TRUE(converter.Add(9, 90));
    EXPECT_TRUE(converter.Add(2, 20));
    EXPECT_FALSE(converter.Add(2, 21));
    EXPECT_EQ(converter.Convert(2), 20u);
    EXPECT_EQ(converter.Convert(3), 0u);
    const auto bytes = ToBytes(converter);
    ASSERT_EQ(bytes.size(), 8u + 2 * 16);
    std::uint64_t first_key = 0;
    std::memcpy(&first_key, bytes.data() + 8, 8);
    EXPECT_EQ(first_key, 2u);  // ascending key order
    IdConverter loaded;
    loaded.Add(5, 5);
    FromBytes(loaded, bytes);
    EXPECT_EQ(loaded.GetSize(), 2u);
    EXPECT_EQ(loaded.Convert(9), 90u);
    EXPECT_EQ(loaded.Convert(5), 0u);
}

TEST(IdConverterTest, RepeatedKeyEmptiesTheMap) {
    std::vector<std::uint8_t> bytes;
    Append<std::uint64_t>(bytes, 2);
    for (int i = 0; i < 2; ++i) {
        Append<std::uint64_t>(bytes, 4);
        Append<std::uint64_t>(bytes, 40 + i);
    }
    IdConverter converter;
    try {
        FromBytes(converter, bytes);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
    }
    EXPECT_EQ(converter.GetSize(), 0u);
    // A count beyond the data ends at the data.
    std::vector<std::uint8_t> huge;
    Append<std::uint64_t>(huge, ~0ull);
    Append<std::uint64_t>(huge, 1);
    EXPECT_THROW(FromBytes(converter, huge), StreamException);
    EXPECT_EQ(converter.GetSize(), 0u);
}

}  // namespace
