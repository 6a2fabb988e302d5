// Restores unvoiced frames from a continuous stream whose frames carry a
// voicing weight as their last value: a weight at or above the threshold
// gives the frame's values, a lower one an unset (kParameterNotSet) frame.
#pragma once

#include <cstdint>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

template <typename T>
class ParameterInverseInterpolator : public IRandomAccessParameter<T> {
public:
    // The source is not owned; its frames hold vector_length values and the
    // weight.
    ParameterInverseInterpolator(IRandomAccessParameter<T>* source, std::uint64_t vector_length,
                                 T threshold = T(0.5));

    bool Open(const ILabel& labels) override { return source_->Open(labels); }
    void Close() override { source_->Close(); }
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        return source_->Seek(offset, direction);
    }
    std::uint64_t GetPosition() override { return source_->GetPosition(); }
    std::uint64_t Read(std::uint64_t count, IParameters<T>& parameters) override;

private:
    IRandomAccessParameter<T>* source_;  // not owned
    std::uint64_t vector_length_;
    GeneratedParameters<T> buffer_;  // one source frame
    T threshold_;
};

extern template class ParameterInverseInterpolator<double>;

}  // namespace orvane2
