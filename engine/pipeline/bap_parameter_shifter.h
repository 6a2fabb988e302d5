// Makes the voice breathier or clearer: adds a per-frame shift (the negated
// husky stream, limited to [-1, 1]) to the voicing strengths of the bands
// [begin, end), keeping each strength within [0, 1]. Band delays are left
// alone.
#pragma once

#include <cstdint>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class BapParameterShifter : public IRandomAccessParameter<double> {
public:
    static constexpr std::uint64_t kStrengthCount = 11;

    // begin >= end throws std::logic_error.
    BapParameterShifter(IRandomAccessParameter<double>* bap, IRandomAccessParameter<double>* shift,
                        std::uint64_t begin, std::uint64_t end);

    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override { return bap_->GetPosition(); }

private:
    IRandomAccessParameter<double>* bap_;
    IRandomAccessParameter<double>* shift_;
    std::uint64_t begin_;
    std::uint64_t end_;
    GeneratedParameters<double> shifts_;
};

}  // namespace orvane2
