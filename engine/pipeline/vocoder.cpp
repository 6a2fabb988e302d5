#include "engine/pipeline/vocoder.h"

#include <stdexcept>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

Vocoder::Vocoder(IVocoderFilter* filter, IRandomAccessParameter<double>* excitation_source,
                 IRandomAccessParameter<double>* filter_parameter_source,
                 IRandomAccessParameter<double>* alpha_source, std::uint64_t dimension)
    : filter_(filter),
      excitation_source_(excitation_source),
      filter_parameter_source_(filter_parameter_source),
      alpha_source_(alpha_source),
      dimension_(dimension) {}

Vocoder::~Vocoder() {
    if (filter_ != nullptr) {
        filter_->Reset();
    }
}

bool Vocoder::Open(const ILabel& labels) {
    if (IsOpen()) {
        Close();
    }
    if (filter_ == nullptr || excitation_source_ == nullptr || filter_parameter_source_ == nullptr) {
        throw std::logic_error("Vocoder::Open() No source.");
    }
    // The filter reads its own number of coefficients from every frame.
    if (const auto* mlsa = dynamic_cast<const MlsaFilter*>(filter_);
        mlsa != nullptr && mlsa->GetSize() > dimension_) {
        throw std::logic_error("Vocoder::Open() Filter is wider than the parameters.");
    }
    labels_ = &labels;
    position_ = 0;
    if (!excitation_source_->Open(labels) || !filter_parameter_source_->Open(labels) ||
        (alpha_source_ != nullptr && !alpha_source_->Open(labels))) {
        labels_ = nullptr;
        return false;
    }
    return true;
}

void Vocoder::Close() {
    if (alpha_source_ != nullptr) alpha_source_->Close();
    if (filter_parameter_source_ != nullptr) filter_parameter_source_->Close();
    if (excitation_source_ != nullptr) excitation_source_->Close();
    position_ = 0;
    labels_ = nullptr;
    if (filter_ != nullptr) filter_->Reset();
    cached_frame_ = -1;
    cached_parameters_.clear();
    cached_alpha_ = 0.0;
}

void Vocoder::ReleaseCache() {
    cached_frame_ = -1;
    cached_parameters_.clear();
    cached_alpha_ = 0.0;
}

double Vocoder::AlphaOf(std::uint64_t frame) const { return alphas_.GetVector(frame)[0]; }

std::uint64_t Vocoder::ReadParameters(std::uint64_t count, IParameters<double>* excitation) {
    filter_parameters_.EnsureShape(count, dimension_);
    std::uint64_t n = filter_parameter_source_->Read(count, filter_parameters_);
    if (n == 0) {
        return 0;
    }
    if (alpha_source_ != nullptr) {
        alphas_.EnsureShape(n, 1);
        const std::uint64_t r = alpha_source_->Read(n, alphas_);
        if (r != n) {
            SeekSourceTo(*filter_parameter_source_, position_ + r);
            n = r;
            if (n == 0) {
                return 0;
            }
        }
    }
    if (excitation != nullptr) {
        const std::uint64_t c = excitation_source_->Read(n, *excitation);
        if (c != n) {
            if (alpha_source_ != nullptr) SeekSourceTo(*alpha_source_, position_ + c);
            SeekSourceTo(*filter_parameter_source_, position_ + c);
            n = c;
            if (n == 0) {
                return 0;
            }
        }
    } else if (!SeekSourceTo(*excitation_source_, position_ + n)) {
        throw SynthesizerException("Vocoder::ReadParameters() Failed to seek excitation.");
    }
    position_ += n;
    return n;
}

std::uint64_t Vocoder::Read(std::uint64_t count, IParameters<double>& parameters) {
    if (!IsOpen()) {
        throw SynthesizerException("Vocoder::Read() Not opened.");
    }
    if (count == 0) {
        return 0;
    }
    const std::uint64_t length = parameters.GetVectorLength();
    if (length == 0) {
        throw SynthesizerException("Vocoder::Read() Dimension of parameters is wrong.");
    }
    const std::uint64_t n = ReadParameters(count, &parameters);
    for (std::uint64_t i = 0; i < n; ++i) {
        if (alpha_source_ != nullptr) {
            filter_->SetAlpha(AlphaOf(i));
        }
        filter_->Filter(filter_parameters_.GetVector(i), length, parameters.GetVector(i));
    }
    return n;
}

std::uint64_t Vocoder::Seek(std::int32_t offset, std::int32_t direction) {
    if (!IsOpen()) {
        throw SynthesizerException("Vocoder::Seek() Not opened.");
    }
    const std::uint64_t target = ComputeSeekPosition(position_, offset, direction);
    if (target != position_) {
        if (filter_parameter_source_->Seek(offset, direction) != target) {
            throw SynthesizerException("Vocoder::Seek() Failed to seek filter parameter generator.");
        }
        if (excitation_source_->Seek(offset, direction) != target) {
            throw SynthesizerException("Vocoder::Seek() Failed to seek excitation generator.");
        }
        if (alpha_source_ != nullptr && alpha_source_->Seek(offset, direction) != target) {
            throw SynthesizerException("Vocoder::Seek() Failed to seek alpha generator.");
        }
        filter_->Reset();
    }
    position_ = target;
    return target;
}

std::uint64_t Vocoder::GetPosition() {
    if (!IsOpen()) {
        throw SynthesizerException("Vocoder::GetPosition() Not opened.");
    }
    return position_;
}

std::uint64_t Vocoder::ReadPartOfFrame(std::uint64_t frame_index, std::uint64_t count, double* samples) {
    if (!IsOpen()) {
        throw SynthesizerException("Vocoder::ReadPartOfFrame() Not opened.");
    }
    if (count == 0) {
        return 0;
    }
    if (static_cast<std::int64_t>(frame_index) != cached_frame_) {
        if (Seek(static_cast<std::int32_t>(frame_index), FROM_BEGIN) != frame_index ||
            ReadParameters(1, nullptr) != 1) {
            return 0;
        }
        const double* values = filter_parameters_.GetVector(0);
        cached_parameters_.assign(values, values + dimension_);
        cached_alpha_ = alpha_source_ != nullptr ? AlphaOf(0) : 0.0;
        cached_frame_ = static_cast<std::int64_t>(frame_index);
    }
    if (alpha_source_ != nullptr) {
        filter_->SetAlpha(cached_alpha_);
    }
    filter_->Filter(cached_parameters_.data(), count, samples);
    return count;
}

}  // namespace orvane2
