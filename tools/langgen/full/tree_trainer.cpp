/*
 * Grows a classification tree breadth first from a queue of nodes, each holding the indices of the
 * examples that reach it. Strings become dense ids first, so the split search only counts
 * integers; the chosen ids turn back into strings when a node is written. Prediction and the text
 * output both rely on the resulting layout, in which the root is node 0 and the two children of a
 * question sit side by side.
 */
#include "tools/langgen/full/tree_trainer.h"

#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>

namespace langgen {

namespace {

// Zero maps to 0, the limit of x log x; computing it directly would give NaN and spoil every sum
// it enters.
double XLogX(double x) { return x > 0 ? x * std::log(x) : 0.0; }

// Names its node by index because the node vector grows, and may move, while work is waiting.
struct Work {
    std::size_t node;
    std::vector<std::uint32_t> rows;
};

}  // namespace

std::vector<TreeNode> TrainTree(const std::vector<TreeExample>& examples, std::size_t min_count) {
    // Labels and values as dense ids so counting stays cheap.
    std::unordered_map<std::string, std::uint32_t> label_ids;
    // A label's id is its position here, in order of first appearance.
    std::vector<std::string> labels;
    std::vector<std::uint32_t> label_of(examples.size());
    std::size_t columns = 0;
    for (std::size_t e = 0; e < examples.size(); ++e) {
        auto [it, added] = label_ids.emplace(examples[e].label, static_cast<std::uint32_t>(labels.size()));
        if (added) labels.push_back(examples[e].label);
        label_of[e] = it->second;
        columns = std::max(columns, examples[e].row.size());
    }
    std::vector<std::unordered_map<std::string, std::uint32_t>> value_ids(columns);
    std::vector<std::vector<std::string>> values(columns);
    std::vector<std::vector<std::uint32_t>> value_of(columns, std::vector<std::uint32_t>(examples.size()));
    for (std::size_t c = 0; c < columns; ++c) {
        for (std::size_t e = 0; e < examples.size(); ++e) {
            // Rows may differ in length; a column beyond the end of a row counts as an empty
            // string.
            const std::string& v = c < examples[e].row.size() ? examples[e].row[c] : std::string();
            auto [it, added] = value_ids[c].emplace(v, static_cast<std::uint32_t>(values[c].size()));
            if (added) values[c].push_back(v);
            value_of[c][e] = it->second;
        }
    }

    // The root exists even without examples; it then stays a leaf labelled "-".
    std::vector<TreeNode> nodes(1);
    std::deque<Work> queue;
    Work root{0, {}};
    for (std::size_t e = 0; e < examples.size(); ++e) root.rows.push_back(static_cast<std::uint32_t>(e));
    queue.push_back(std::move(root));
    std::vector<double> total(labels.size());
    while (!queue.empty()) {
        Work work = std::move(queue.front());
        queue.pop_front();
        // One buffer serves all nodes, so it must be cleared before each count.
        std::fill(total.begin(), total.end(), 0.0);
        for (std::uint32_t e : work.rows) total[label_of[e]] += 1;
        std::size_t majority = 0;
        std::size_t kinds = 0;
        double sum_total = 0;
        for (std::size_t l = 0; l < labels.size(); ++l) {
            // The strict comparison gives a tie to the label that appears first in the examples.
            if (total[l] > total[majority]) majority = l;
            if (total[l] > 0) ++kinds;
            sum_total += XLogX(total[l]);
        }
        TreeNode& node = nodes[work.node];
        // Each node starts as a finished leaf and is rewritten only if a useful question turns up,
        // so every early exit below leaves it valid.
        node.leaf = true;
        node.value = labels.empty() ? std::string("-") : labels[majority];
        if (kinds <= 1 || work.rows.size() < min_count) continue;

        const double n = static_cast<double>(work.rows.size());
        // n * entropy = n log n - sum x log x; gain compares the children's sums.
        const double parent = XLogX(n) - sum_total;
        // The small threshold keeps rounding noise from passing as a gain.
        double best_gain = 1e-9;
        std::uint32_t best_column = 0, best_value = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            std::unordered_map<std::uint64_t, double> pair_counts;  // value << 32 | label
            std::unordered_map<std::uint32_t, double> value_counts;
            for (std::uint32_t e : work.rows) {
                const std::uint32_t v = value_of[c][e];
                pair_counts[(static_cast<std::uint64_t>(v) << 32) | label_of[e]] += 1;
                value_counts[v] += 1;
            }
            if (value_counts.size() < 2) continue;
            // Per value: sum over labels of x log x on the "yes" side, and the
            // correction of the "no" side for those labels.
            std::unordered_map<std::uint32_t, std::pair<double, double>> sums;
            // Only labels seen with this value change on the "no" side, so the correction swaps
            // their old term for the reduced one; all other labels keep their share of sum_total.
            // This avoids a pass over every label for every value.
            for (const auto& [key, count] : pair_counts) {
                const std::uint32_t l = static_cast<std::uint32_t>(key & 0xffffffffu);
                auto& s = sums[static_cast<std::uint32_t>(key >> 32)];
                s.first += XLogX(count);
                s.second += XLogX(total[l] - count) - XLogX(total[l]);
            }
            for (const auto& [v, yes] : value_counts) {
                const double no = n - yes;
                if (yes < 1 || no < 1) continue;
                const auto& s = sums[v];
                const double yes_part = XLogX(yes) - s.first;
                const double no_part = XLogX(no) - (sum_total + s.second);
                // With labels a, a, b, b and values x, x, y, y, the parent is 4 ln 4 - 4 ln 2,
                // about 2.77. Asking for x leaves both sides pure, so both parts are 0 and the
                // gain is the full 2.77.
                const double gain = parent - yes_part - no_part;
                // On an exactly equal gain the earlier column stays.
                if (gain > best_gain) {
                    best_gain = gain;
                    best_column = static_cast<std::uint32_t>(c);
                    best_value = v;
                }
            }
        }
        if (best_gain <= 1e-9) continue;
        const std::size_t yes_node = nodes.size();
        nodes.resize(nodes.size() + 2);
        // The node is fetched again because the resize may have moved the vector, leaving the
        // earlier reference dangling.
        TreeNode& split = nodes[work.node];
        split.leaf = false;
        split.column = best_column;
        split.value = values[best_column][best_value];
        split.child = static_cast<std::uint32_t>(yes_node);
        Work yes{yes_node, {}}, no{yes_node + 1, {}};
        // Both sides receive at least one row, so each child is smaller than its parent and the
        // growth ends.
        for (std::uint32_t e : work.rows) {
            (value_of[best_column][e] == best_value ? yes : no).rows.push_back(e);
        }
        queue.push_back(std::move(yes));
        queue.push_back(std::move(no));
    }
    return nodes;
}

// Needs at least one node. The result refers into `nodes` and lives only as long as that vector.
// Children have higher indices than their parent, so the walk ends.
const std::string& PredictTree(const std::vector<TreeNode>& nodes, const std::vector<std::string>& row) {
    std::size_t p = 0;
    while (!nodes[p].leaf) {
        const bool holds = nodes[p].column < row.size() && row[nodes[p].column] == nodes[p].value;
        p = nodes[p].child + (holds ? 0 : 1);
    }
    return nodes[p].value;
}

std::string TreeDescriptionLines(const std::vector<TreeNode>& nodes, const std::string& kind) {
    std::string out;
    // The lines carry no node number of their own; the child numbers count positions in this
    // order, so the lines must not be rearranged.
    for (const TreeNode& node : nodes) {
        if (node.leaf) {
            out += "node " + kind + " leaf " + node.value + "\n";
        } else {
            out += "node " + kind + " ask " + std::to_string(node.column) + " " + node.value + " " +
                   std::to_string(node.child) + "\n";
        }
    }
    return out;
}

}  // namespace langgen
