#include "engine/pipeline/parameter_changer_set.h"

#include <stdexcept>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

template <typename T>
void ParameterChangerSet<T>::PushBack(IParameterChanger<T>* changer) {
    if (changer == nullptr) throw std::invalid_argument("ParameterChangerSet::PushBack() NULL pointer.");
    changers_.push_back(changer);
}

template <typename T>
void ParameterChangerSet<T>::SetChange(std::uint64_t index, T value) {
    if (changers_.empty())
        throw SynthesizerException("ParameterChangerSet::GetChange() Cannot set change. No changers.");
    for (IParameterChanger<T>* changer : changers_) changer->SetChange(index, value);
}

template <typename T>
T ParameterChangerSet<T>::GetChange(std::uint64_t index) {
    if (changers_.empty())
        throw SynthesizerException("ParameterChangerSet::GetChange() Cannot get change. No changers.");
    return changers_.front()->GetChange(index);
}

template class ParameterChangerSet<double>;

}  // namespace orvane2
