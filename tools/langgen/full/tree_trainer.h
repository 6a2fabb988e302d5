// Decision trees over rows of feature strings, grown by the binary
// "column == value" question with the largest entropy gain; a node becomes
// a leaf with its most frequent label when it is pure, holds fewer than
// `min_count` rows, or no question gains anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace langgen {

struct TreeExample {
    std::vector<std::string> row;
    std::string label;
};

// Nodes in the stored tree's layout: a question node's "yes" node is
// `child`, its "no" node `child` + 1.
struct TreeNode {
    bool leaf = true;
    std::uint32_t column = 0;
    std::string value;  // question value, or the leaf's label
    std::uint32_t child = 0;
};

std::vector<TreeNode> TrainTree(const std::vector<TreeExample>& examples, std::size_t min_count);

// The label a row reaches.
const std::string& PredictTree(const std::vector<TreeNode>& nodes, const std::vector<std::string>& row);

// Description lines "node KIND ask COLUMN VALUE CHILD" / "node KIND leaf LABEL".
std::string TreeDescriptionLines(const std::vector<TreeNode>& nodes, const std::string& kind);

}  // namespace langgen
