// The classic back end: filters each frame's excitation samples through an
// MLSA filter driven by the frame's mel-cepstrum and warping factor. Output
// rows hold one frame of samples each.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/mlsa_filter.h"
#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class Vocoder : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    // All pointers are borrowed; the filter must outlive the vocoder. The
    // alpha source may be null: the filter then keeps its alpha.
    Vocoder(IVocoderFilter* filter, IRandomAccessParameter<double>* excitation_source,
            IRandomAccessParameter<double>* filter_parameter_source,
            IRandomAccessParameter<double>* alpha_source, std::uint64_t dimension);
    ~Vocoder() override;

    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;

    // Reads the filter parameters and alpha of up to count frames into the
    // work storage and, when a block is given, their excitation into it;
    // without one the excitation source is moved past those frames.
    std::uint64_t ReadParameters(std::uint64_t count, IParameters<double>* excitation);
    // Filters count caller-supplied samples in place with the parameters of
    // one frame; repeated calls for the same frame read its parameters once.
    std::uint64_t ReadPartOfFrame(std::uint64_t frame_index, std::uint64_t count, double* samples);
    // Forgets the parameters kept for part reads, so that the next part read
    // takes the frame's parameters afresh (after they were changed).
    void ReleaseCache() override;

private:
    bool IsOpen() const noexcept { return labels_ != nullptr; }
    double AlphaOf(std::uint64_t frame) const;

    IVocoderFilter* filter_;
    IRandomAccessParameter<double>* excitation_source_;
    IRandomAccessParameter<double>* filter_parameter_source_;
    IRandomAccessParameter<double>* alpha_source_;
    std::uint64_t dimension_;
    const ILabel* labels_ = nullptr;
    std::uint64_t position_ = 0;
    GeneratedParameters<double> filter_parameters_;
    GeneratedParameters<double> alphas_;
    std::int64_t cached_frame_ = -1;
    std::vector<double> cached_parameters_;
    double cached_alpha_ = 0.0;
};

}  // namespace orvane2
