// Lets one setting drive several changers: a change is stored in every one,
// and read back from the first.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

template <typename T>
class ParameterChangerSet : public IParameterChanger<T> {
public:
    // The changer is not owned; null throws std::invalid_argument.
    void PushBack(IParameterChanger<T>* changer);
    // Both throw SynthesizerException without changers.
    void SetChange(std::uint64_t index, T value) override;
    T GetChange(std::uint64_t index) override;

private:
    std::vector<IParameterChanger<T>*> changers_;  // not owned
};

extern template class ParameterChangerSet<double>;

}  // namespace orvane2
