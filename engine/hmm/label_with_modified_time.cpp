#include "engine/hmm/label_with_modified_time.h"

#include <stdexcept>

namespace orvane2 {

void LabelWithModifiedTime::Assign(const ILabel& source) {
    source_ = &source;
    const auto* timed = dynamic_cast<const ILabelWithTime*>(&source);
    const std::uint64_t size = source.GetSize();
    times_.clear();
    times_.reserve(size);
    for (std::uint64_t i = 0; i < size; ++i) {
        times_.emplace_back(timed != nullptr ? timed->GetStartTime(i) : -1.0,
                            timed != nullptr ? timed->GetEndTime(i) : -1.0);
    }
}

void LabelWithModifiedTime::Clear() noexcept {
    source_ = nullptr;
    times_.clear();
}

const AnalyzedContext& LabelWithModifiedTime::GetContext(std::uint64_t index) const {
    if (source_ == nullptr || index >= times_.size())
        throw std::out_of_range("LabelWithModifiedTime::GetContext() Index is out of range.");
    return source_->GetContext(index);
}

}  // namespace orvane2
