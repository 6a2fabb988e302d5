#pragma once
// One decision tree of an HMM model: header patterns that say which labels
// the tree serves, and binary nodes that test questions until a leaf names a
// PDF within the tree.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/hmm/question_table.h"
#include "engine/label/label_pattern.h"

namespace orvane2 {

class AnalyzedContext;
class HmmQuestionTable;
class LabelPatternPool;

class HmmTree : public IStreamReadable, public IStreamWritable {
public:
    HmmTree(LabelPatternPool* pool, HmmQuestionTable* questions);
    ~HmmTree() override;

    // Reads the header token ("{*}[2]") and the body that follows in the text.
    // text_length bounds the node numbers a body may use.
    bool ParseText(const std::string& header, IInputStream& text, uint64_t text_length);
    // Checks the node structure once the tree's PDF count is known: every
    // reachable node is defined, reached once (no cycles), and every leaf
    // names a PDF below pdf_count.
    bool Validate(uint64_t pdf_count) const;

    // The PDF index within the tree that the label reaches.
    uint32_t GetPdfIndex(const AnalyzedContext& label) const;

    uint32_t GetState() const { return state_; }
    void SetState(uint32_t state) { state_ = state; }
    const LabelPatternList& GetHeaderPatterns() const { return header_; }
    const std::vector<uint32_t>& GetQuestions() const { return questions_; }
    // Node k's children are entries 2k (no) and 2k + 1 (yes): a child >= 0 is a
    // leaf's PDF, a negative one the node of that number negated; a tree of
    // one leaf holds only that leaf.
    const std::vector<int32_t>& GetChildren() const { return children_; }

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    bool ParseHeader(const std::string& header);
    bool ReadChild(const std::string& token, int32_t& child) const;

    uint32_t state_ = 0;
    LabelPatternList header_;
    LabelPatternPool* pool_;
    HmmQuestionTable* questions_table_;
    std::vector<int32_t> children_;
    std::vector<uint32_t> questions_;
};

// The digits after the last non-digit character, as a number; 0 when there
// are none or the text is all digits ("mgc_s2_12" gives 12).
uint64_t TrailingNumber(const std::string& text);

}  // namespace orvane2
