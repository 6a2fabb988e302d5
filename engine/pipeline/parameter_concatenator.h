// Joins several streams side by side: the values of each source follow those
// of the sources before it in one frame. The sources move together; a short
// source cuts every read to its length.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

template <typename T>
class ParameterConcatenator : public IRandomAccessParameter<T> {
public:
    // The generator is not owned; null throws std::invalid_argument, a
    // vector length of 0 leaves the generator out.
    void PushBackGenerator(IRandomAccessParameter<T>* generator, std::uint64_t vector_length);

    // Without generators these throw std::logic_error.
    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;
    std::uint64_t Read(std::uint64_t count, IParameters<T>& parameters) override;

private:
    std::vector<IRandomAccessParameter<T>*> generators_;  // not owned
    std::vector<std::uint64_t> vector_lengths_;
};

extern template class ParameterConcatenator<double>;

}  // namespace orvane2
