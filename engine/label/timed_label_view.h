// The labels of another sequence with times of their own: the contexts are
// read from the borrowed sequence, never copied, so a long utterance's label
// text is held once. The borrowed sequence must outlive the view's use.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/label/analyzed_label.h"

namespace orvane2 {

class TimedLabelView : public ILabelWithTime {
public:
    // Borrows `labels` and forgets the times; null empties the view.
    void Reset(const ILabel* labels) {
        labels_ = labels;
        times_.clear();
        if (labels_ != nullptr) times_.reserve(labels_->GetSize());
    }
    // The time of the next label of the borrowed sequence.
    void PushTime(const LabelTime& time) { times_.push_back(time); }
    void Clear() noexcept {
        labels_ = nullptr;
        times_.clear();
    }

    // The labels that have a time so far.
    std::uint64_t GetSize() const override { return times_.size(); }
    const AnalyzedContext& GetContext(std::uint64_t index) const override {
        return labels_->GetContext(index);
    }
    double GetStartTime(std::uint64_t index) const override { return times_[index].GetStart(); }
    double GetEndTime(std::uint64_t index) const override { return times_[index].GetEnd(); }

private:
    const ILabel* labels_ = nullptr;
    std::vector<LabelTime> times_;
};

}  // namespace orvane2
