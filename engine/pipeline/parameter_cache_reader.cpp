#include "engine/pipeline/parameter_cache_reader.h"

namespace orvane2 {

template <typename T>
bool ParameterCacheReader<T>::Open(const ILabel& labels) {
    position_ = 0;
    cache_->ReleaseCache();
    return feeder_ == nullptr || feeder_->Open(labels);
}

template <typename T>
void ParameterCacheReader<T>::Close() {
    position_ = 0;
    cache_->ReleaseCache();
    if (feeder_ != nullptr) feeder_->Close();
}

template <typename T>
std::uint64_t ParameterCacheReader<T>::Seek(std::int32_t offset, std::int32_t direction) {
    position_ = ComputeSeekPosition(position_, offset, direction);
    return position_;
}

template <typename T>
std::uint64_t ParameterCacheReader<T>::Read(std::uint64_t count, IParameters<T>& parameters) {
    const std::uint64_t n = cache_->Get(position_, count, parameters);
    position_ += n;
    return n;
}

template class ParameterCacheReader<double>;

}  // namespace orvane2
