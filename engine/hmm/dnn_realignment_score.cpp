#include "engine/hmm/dnn_realignment_score.h"

#include "engine/label/analyzed_label.h"
#include "engine/label/label_pattern.h"

namespace orvane2 {

DnnRealignmentScore::DnnRealignmentScore(ITimingInfoGetter* phonemes, LabelPatternPool* pool)
    : phonemes_(phonemes), pool_(pool), cores_(std::make_unique<LabelPatternList>(pool)) {}

DnnRealignmentScore::~DnnRealignmentScore() = default;

bool DnnRealignmentScore::AddCorePattern(const std::string& pattern) {
    if (pattern.empty()) return false;
    const uint32_t id = LabelPattern::AddPattern(*pool_, pattern);
    if (id == kInvalidPatternId) return false;
    cores_->PushBack(id);
    return true;
}

bool DnnRealignmentScore::HasCorePatterns() const { return !cores_->GetIds().empty(); }

bool DnnRealignmentScore::Open(const ILabel& labels) {
    labels_ = &labels;
    return true;
}

void DnnRealignmentScore::Close() { labels_ = nullptr; }

double DnnRealignmentScore::GetScore(uint64_t line) const {
    if (labels_ == nullptr || line >= labels_->GetSize()) return 0.0;
    return cores_->Match(labels_->GetContext(line)) ? 1.0 : 0.0;
}

}  // namespace orvane2
