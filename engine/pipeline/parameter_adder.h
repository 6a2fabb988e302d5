// Sums the frames of several sources of the same width, value by value (a
// base value plus host shifts). A value unset in any source stays unset.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class ParameterAdder : public IRandomAccessParameter<double> {
public:
    ParameterAdder() = default;
    explicit ParameterAdder(const std::vector<IRandomAccessParameter<double>*>& sources);

    // A null source throws std::invalid_argument "ParameterAdder::PushBack() Null pointer.".
    void PushBack(IRandomAccessParameter<double>* source);

    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;

private:
    std::vector<IRandomAccessParameter<double>*> sources_;
    GeneratedParameters<double> buffer_;
};

}  // namespace orvane2
