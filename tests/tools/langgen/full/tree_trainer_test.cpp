/*
 * Trains small decision trees on a hand-made rule and checks that the rule comes back. KnownRule
 * supplies 27 examples; TrainTree turns them into a flat vector of nodes, which PredictTree walks
 * for a row and TreeDescriptionLines prints as text. A second test sets a minimum count above the
 * number of examples, so the tree stays a single leaf.
 */
#include "tools/langgen/full/tree_trainer.h"

#include <gtest/gtest.h>

namespace langgen {
namespace {

// label = "x" when column 0 is "a"; else "y" when column 1 is "b"; else "z".
std::vector<TreeExample> KnownRule() {
    std::vector<TreeExample> examples;
    const char* firsts[] = {"a", "c", "d"};
    const char* seconds[] = {"b", "e", "f"};
    for (int copy = 0; copy < 3; ++copy) {
        for (const char* first : firsts) {
            for (const char* second : seconds) {
                const std::string label = std::string(first) == "a"    ? "x"
                                          : std::string(second) == "b" ? "y"
                                                                       : "z";
                // The third column holds only the copy number, which says nothing about the label;
                // a tree of five nodes has no question to spare for it.
                examples.push_back({{first, second, "noise" + std::to_string(copy)}, label});
            }
        }
    }
    return examples;
}

TEST(TreeTrainer, LearnsTheKnownTreeAndNothingMore) {
    const std::vector<TreeNode> nodes = TrainTree(KnownRule(), 2);
    // Two questions and three leaves, in the stored layout.
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_FALSE(nodes[0].leaf);
    for (const TreeExample& e : KnownRule()) EXPECT_EQ(PredictTree(nodes, e.row), e.label);
    // An empty row has no column to match, so it fails both questions and ends at "z".
    const struct {
        std::vector<std::string> row;
        const char* label;
    } unseen[] = {{{"a", "q", "w"}, "x"}, {{"q", "b", "w"}, "y"}, {{"q", "q", "q"}, "z"}, {{}, "z"}};
    for (const auto& c : unseen) EXPECT_EQ(PredictTree(nodes, c.row), c.label);

    const std::string lines = TreeDescriptionLines(nodes, "onset");
    EXPECT_NE(lines.find("node onset ask 0 a 1\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("node onset leaf x\n"), std::string::npos) << lines;
}

TEST(TreeTrainer, StopsAtTheMinimumCountWithTheMostFrequentLabel) {
    const std::vector<TreeNode> nodes = TrainTree(KnownRule(), 100);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(nodes[0].leaf);
    EXPECT_EQ(nodes[0].value, "z");  // 12 of 27

    EXPECT_EQ(TrainTree({}, 1).size(), 1u);
}

}  // namespace
}  // namespace langgen
