// Copies a run of values out of each frame of its source.
#pragma once

#include <cstdint>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

template <typename T>
class ParameterSlicer : public IRandomAccessParameter<T> {
public:
    // The source is not owned.
    ParameterSlicer(IRandomAccessParameter<T>* source, std::uint64_t source_vector_length);

    // Throws SynthesizerException when begin + length passes the source's
    // vector length.
    void Set(std::uint64_t begin, std::uint64_t length);

    bool Open(const ILabel& labels) override { return source_->Open(labels); }
    void Close() override { source_->Close(); }
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        return source_->Seek(offset, direction);
    }
    std::uint64_t GetPosition() override { return source_->GetPosition(); }
    std::uint64_t Read(std::uint64_t count, IParameters<T>& parameters) override;

private:
    IRandomAccessParameter<T>* source_;  // not owned
    std::uint64_t begin_ = 0;
    std::uint64_t length_ = 0;
    GeneratedParameters<T> buffer_;  // one source frame
};

extern template class ParameterSlicer<double>;

}  // namespace orvane2
