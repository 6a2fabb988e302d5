// An endless stream of one identical frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

template <typename T>
class ConstantParameterGenerator : public IRandomAccessParameter<T> {
public:
    explicit ConstantParameterGenerator(const std::vector<T>& frame) : frame_(frame) {}

    bool Open(const ILabel& labels) override;
    void Close() override { position_ = 0; }
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override { return position_; }
    // Always gives count frames.
    std::uint64_t Read(std::uint64_t count, IParameters<T>& parameters) override;

private:
    std::vector<T> frame_;
    std::uint64_t position_ = 0;
};

extern template class ConstantParameterGenerator<double>;

}  // namespace orvane2
