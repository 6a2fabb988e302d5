#include "engine/pipeline/parameter_adder.h"

#include <algorithm>
#include <stdexcept>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

ParameterAdder::ParameterAdder(const std::vector<IRandomAccessParameter<double>*>& sources) {
    for (auto* s : sources) PushBack(s);
}

void ParameterAdder::PushBack(IRandomAccessParameter<double>* source) {
    if (source == nullptr) {
        throw std::invalid_argument("ParameterAdder::PushBack() Null pointer.");
    }
    sources_.push_back(source);
}

bool ParameterAdder::Open(const ILabel& labels) {
    if (sources_.empty()) {
        throw std::logic_error("ParameterAdder::Open() No generator.");
    }
    for (auto* s : sources_) {
        if (!s->Open(labels)) return false;
    }
    return true;
}

void ParameterAdder::Close() {
    for (auto* s : sources_) s->Close();
}

std::uint64_t ParameterAdder::Read(std::uint64_t count, IParameters<double>& parameters) {
    if (sources_.empty()) {
        throw std::logic_error("ParameterAdder::Read() No generator.");
    }
    const std::uint64_t p = sources_[0]->GetPosition();
    const std::uint64_t width = parameters.GetVectorLength();
    std::uint64_t n = sources_[0]->Read(count, parameters);
    buffer_.EnsureShape(count, width);
    for (std::size_t s = 1; s < sources_.size() && n != 0; ++s) {
        n = std::min(n, sources_[s]->Read(n, buffer_));
        for (std::uint64_t i = 0; i < n; ++i) {
            double* out = parameters.GetVector(i);
            const double* add = buffer_.GetVector(i);
            for (std::uint64_t k = 0; k < width; ++k) {
                out[k] = (out[k] == kParameterNotSet || add[k] == kParameterNotSet) ? kParameterNotSet
                                                                                    : out[k] + add[k];
            }
        }
    }
    for (auto* s : sources_) {
        if (s->GetPosition() != p + n) s->Seek(static_cast<std::int32_t>(p + n), FROM_BEGIN);
    }
    return n;
}

std::uint64_t ParameterAdder::Seek(std::int32_t offset, std::int32_t direction) {
    if (sources_.empty()) {
        throw std::logic_error("ParameterAdder::Seek() No generator.");
    }
    const std::uint64_t target = sources_[0]->Seek(offset, direction);
    for (std::size_t s = 1; s < sources_.size(); ++s) {
        if (!SeekSourceTo(*sources_[s], target)) {
            throw SynthesizerException("ParameterAdder::Seek() Failed to seek.");
        }
    }
    return target;
}

std::uint64_t ParameterAdder::GetPosition() {
    if (sources_.empty()) {
        throw std::logic_error("ParameterAdder::GetPosition() No generator.");
    }
    return sources_[0]->GetPosition();
}

}  // namespace orvane2
