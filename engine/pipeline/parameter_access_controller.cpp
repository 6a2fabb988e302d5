#include "engine/pipeline/parameter_access_controller.h"

#include "engine/foundation/exceptions.h"

namespace orvane2 {

template <typename T>
std::uint64_t ParameterAccessController<T>::Read(std::uint64_t count, IParameters<T>& parameters) {
    const std::uint64_t length = parameters.GetVectorLength();
    if (length <= begin_) throw SynthesizerException("Vector length is smaller than begin index.");
    std::uint64_t width = length - begin_;
    if (length_ != 0 && length_ < width) width = length_;
    ParameterAccessor<T> columns(parameters, 0, begin_, width);
    return source_->Read(count, columns);
}

template class ParameterAccessController<double>;

}  // namespace orvane2
