// The labels of an utterance with times of their own: the contexts stay
// those of the source labels (borrowed), the times are a copy that the
// realignment stage may change before the timing chain reads them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/label/analyzed_label.h"

namespace orvane2 {

class LabelWithModifiedTime : public ILabelWithTime {
public:
    // Binds the source (not owned; it must outlive this copy until Clear) and
    // copies its times; labels without times give -1 everywhere.
    void Assign(const ILabel& source);
    void Clear() noexcept;

    std::uint64_t GetSize() const override { return times_.size(); }
    const AnalyzedContext& GetContext(std::uint64_t index) const override;
    double GetStartTime(std::uint64_t index) const override { return times_.at(index).GetStart(); }
    double GetEndTime(std::uint64_t index) const override { return times_.at(index).GetEnd(); }

    void SetStartTime(std::uint64_t index, double time) { times_.at(index).SetStart(time); }
    void SetEndTime(std::uint64_t index, double time) { times_.at(index).SetEnd(time); }

private:
    const ILabel* source_ = nullptr;
    std::vector<LabelTime> times_;
};

}  // namespace orvane2
