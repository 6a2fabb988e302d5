#include "engine/label/analyzed_label.h"

namespace orvane2 {

void AnalyzedContext::SetField(std::uint64_t index, const std::string& value) {
    if (index >= fields_.size()) fields_.resize(index + 1);
    fields_[index] = value;
}

void AnalyzedLabel::PushBack(const AnalyzedContext& context, const LabelTime& time) {
    entries_.push_back(Entry{context, time});
}

}  // namespace orvane2
