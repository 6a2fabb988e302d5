// Writes the frames of its source into a column range of a wider frame.
#pragma once

#include <cstdint>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

template <typename T>
class ParameterAccessController : public IRandomAccessParameter<T> {
public:
    // The source is not owned. length 0 runs to the end of the caller's frame.
    ParameterAccessController(IRandomAccessParameter<T>* source, std::uint64_t begin, std::uint64_t length = 0) noexcept
        : source_(source), begin_(begin), length_(length) {}

    bool Open(const ILabel& labels) override { return source_->Open(labels); }
    void Close() override { source_->Close(); }
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        return source_->Seek(offset, direction);
    }
    std::uint64_t GetPosition() override { return source_->GetPosition(); }
    std::uint64_t Read(std::uint64_t count, IParameters<T>& parameters) override;

private:
    IRandomAccessParameter<T>* source_;  // not owned
    std::uint64_t begin_;
    std::uint64_t length_;
};

extern template class ParameterAccessController<double>;

}  // namespace orvane2
