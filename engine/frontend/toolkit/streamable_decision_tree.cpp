#include "engine/frontend/toolkit/streamable_decision_tree.h"

#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "engine/foundation/exceptions.h"
#include "engine/frontend/toolkit/array_io.h"

namespace orvane2 {
namespace {

// Formatted stream input: leading blanks skipped, the longest number prefix
// taken; text that is no number counts as 0.
float ReadNumber(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float number = 0.0f;
    if (!(in >> number)) return 0.0f;
    return number;
}

}  // namespace

void StreamableDecisionTree::Clear() {
    labels_.Clear();
    values_.Clear();
    child_.clear();
    type_.clear();
    feature_.clear();
    operand_.clear();
    thresholds_.clear();
}

std::uint64_t StreamableDecisionTree::AddNode(std::uint8_t type, std::uint32_t feature, std::uint32_t operand,
                                              std::uint32_t child) {
    child_.push_back(child);
    type_.push_back(type);
    feature_.push_back(feature);
    operand_.push_back(operand);
    return child_.size() - 1;
}

std::uint64_t StreamableDecisionTree::AddLeaf(std::string_view label) {
    return AddNode(kLeaf, 0, static_cast<std::uint32_t>(labels_.Add(label)), 0);
}

std::uint64_t StreamableDecisionTree::AddStringQuestion(std::uint32_t feature, std::string_view value,
                                                        std::uint32_t child) {
    return AddNode(kStringEqual, feature, static_cast<std::uint32_t>(values_.Add(value)), child);
}

std::uint64_t StreamableDecisionTree::AddNumberQuestion(NodeType type, std::uint32_t feature, float threshold,
                                                        std::uint32_t child) {
    if (type != kNumberEqual && type != kNumberBelow && type != kNumberAbove) {
        throw std::logic_error("StreamableDecisionTree::Judge() Unknown type.");
    }
    thresholds_.push_back(threshold);
    return AddNode(type, feature, static_cast<std::uint32_t>(thresholds_.size() - 1), child);
}

bool StreamableDecisionTree::Judge(std::uint64_t node, const std::string& value) const {
    const std::uint8_t type = node < type_.size() ? type_[node] : 0;
    switch (type) {
        case kStringEqual: {
            const std::uint64_t id = values_.GetId(value);
            return id != 0 && id == operand_[node];
        }
        case kNumberEqual:
        case kNumberBelow:
        case kNumberAbove: {
            // A stored tree may name a threshold it does not hold.
            if (operand_[node] >= thresholds_.size()) return false;
            const float number = ReadNumber(value);
            const float threshold = thresholds_[operand_[node]];
            if (type == kNumberEqual) return number == threshold;
            if (type == kNumberBelow) return number < threshold;
            return number > threshold;
        }
        default:
            throw std::logic_error("StreamableDecisionTree::Judge() Unknown type.");
    }
}

bool StreamableDecisionTree::Walk(const std::vector<std::string>& row, std::string& label) const {
    label.clear();
    const std::uint64_t count = child_.size();
    std::uint64_t node = 0;
    // A well-formed walk visits each node at most once; more steps than
    // nodes means a damaged tree loops.
    for (std::uint64_t steps = 0; count > 0 && steps <= count; ++steps) {
        const std::uint8_t type = type_[node];
        // A leaf's feature index must fit the row too: a tree made for
        // wider rows is not the one the caller meant.
        if (feature_[node] >= row.size()) return false;
        if (type == kLeaf) {
            label = labels_.GetString(operand_[node]);
            return true;
        }
        if (type < kStringEqual || type > kNumberAbove) return false;
        if ((type != kStringEqual) && operand_[node] >= thresholds_.size()) return false;
        const std::uint64_t next =
            static_cast<std::uint64_t>(child_[node]) + (Judge(node, row[feature_[node]]) ? 0 : 1);
        if (next >= count) return false;
        node = next;
    }
    return false;
}

std::string StreamableDecisionTree::GetLabel(std::uint64_t node) const {
    return labels_.GetString(operand_.at(node));
}

IInputStream& StreamableDecisionTree::FromStream(IInputStream& stream) {
    Clear();
    try {
        const auto nodes = stream.ReadValue<std::uint32_t>();
        if (nodes == 0) return stream;
        const auto thresholds = stream.ReadValue<std::uint32_t>();
        labels_.FromStream(stream);
        values_.FromStream(stream);
        toolkit_io::ReadArray(stream, nodes, child_);
        toolkit_io::ReadArray(stream, nodes, type_);
        toolkit_io::ReadArray(stream, nodes, feature_);
        toolkit_io::ReadArray(stream, nodes, operand_);
        if (thresholds > 0) toolkit_io::ReadArray(stream, thresholds, thresholds_);
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& StreamableDecisionTree::ToStream(IOutputStream& stream) {
    if (type_.size() != child_.size() || feature_.size() != child_.size() ||
        operand_.size() != child_.size() || child_.size() > std::numeric_limits<std::uint32_t>::max() ||
        thresholds_.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw StreamException("StreamableDecisionTree::ToStream() Data is invalid.");
    }
    const auto nodes = static_cast<std::uint32_t>(child_.size());
    stream.WriteValue(nodes);
    if (nodes == 0) return stream;
    const auto thresholds = static_cast<std::uint32_t>(thresholds_.size());
    stream.WriteValue(thresholds);
    labels_.ToStream(stream);
    values_.ToStream(stream);
    toolkit_io::WriteArray(stream, child_);
    toolkit_io::WriteArray(stream, type_);
    toolkit_io::WriteArray(stream, feature_);
    toolkit_io::WriteArray(stream, operand_);
    toolkit_io::WriteArray(stream, thresholds_);
    return stream;
}

}  // namespace orvane2
