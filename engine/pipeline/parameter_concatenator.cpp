#include "engine/pipeline/parameter_concatenator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

template <typename T>
void ParameterConcatenator<T>::PushBackGenerator(IRandomAccessParameter<T>* generator,
                                                 std::uint64_t vector_length) {
    if (generator == nullptr)
        throw std::invalid_argument("ParameterConcatenator::PushBackGenerator() Null pointer.");
    if (vector_length == 0) return;
    generators_.push_back(generator);
    vector_lengths_.push_back(vector_length);
}

template <typename T>
bool ParameterConcatenator<T>::Open(const ILabel& labels) {
    if (generators_.empty()) throw std::logic_error("ParameterConcatenator::Open() No generator.");
    for (IRandomAccessParameter<T>* generator : generators_)
        if (!generator->Open(labels)) return false;
    return true;
}

template <typename T>
void ParameterConcatenator<T>::Close() {
    for (IRandomAccessParameter<T>* generator : generators_) generator->Close();
}

template <typename T>
std::uint64_t ParameterConcatenator<T>::Read(std::uint64_t count, IParameters<T>& parameters) {
    if (generators_.empty()) throw std::logic_error("ParameterConcatenator::Read() No generator.");
    std::uint64_t total = 0;
    for (std::uint64_t length : vector_lengths_) total += length;
    // The sources' columns must all lie inside the caller's frame.
    if (parameters.GetVectorLength() < total)
        throw SynthesizerException("ParameterConcatenator::Read() Vector length is wrong.");
    const std::uint64_t p = GetPosition();
    std::uint64_t c = count;
    std::uint64_t offset = 0;
    for (std::uint64_t i = 0; i < generators_.size(); ++i) {
        ParameterAccessor<T> columns(parameters, 0, offset, vector_lengths_[i]);
        c = std::min(c, generators_[i]->Read(c, columns));
        offset += vector_lengths_[i];
    }
    if (c < count) {
        // Sources that gave more than the shortest must stand with it.
        Seek(static_cast<std::int32_t>(p + c), FROM_BEGIN);
    }
    return c;
}

template <typename T>
std::uint64_t ParameterConcatenator<T>::Seek(std::int32_t offset, std::int32_t direction) {
    if (generators_.empty()) throw std::logic_error("ParameterConcatenator::Seek() No generator.");
    // The first source settles the target; the others follow it from the
    // beginning, since an offset from their own positions would count twice.
    std::uint64_t result = generators_[0]->Seek(offset, direction);
    for (std::uint64_t i = 1; i < generators_.size(); ++i) {
        const std::uint64_t asked = result;
        result = generators_[i]->Seek(static_cast<std::int32_t>(asked), FROM_BEGIN);
        if (result != asked)
            for (std::uint64_t k = 0; k < i; ++k)
                generators_[k]->Seek(static_cast<std::int32_t>(result), FROM_BEGIN);
    }
    return result;
}

template <typename T>
std::uint64_t ParameterConcatenator<T>::GetPosition() {
    if (generators_.empty()) throw std::logic_error("ParameterConcatenator::GetPosition() No generator.");
    return generators_.front()->GetPosition();
}

template class ParameterConcatenator<double>;

}  // namespace orvane2
