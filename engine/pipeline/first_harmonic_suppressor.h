// Keeps the first harmonic from booming: where the spectral envelope at F0
// stands more than threshold + margin above the envelope at 2 F0, the part
// beyond that is scaled by the factor (1 keeps it, 0 removes it) by
// lowering the envelope from 0 Hz up to F0 and easing back to no change at
// 2 F0. Levels are natural-log amplitudes (nepers). Unvoiced frames pass.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class FirstHarmonicSuppressor : public IRandomAccessParameter<double> {
public:
    FirstHarmonicSuppressor(IRandomAccessParameter<double>* mgc, IRandomAccessParameter<double>* lf0,
                            IRandomAccessParameter<double>* alpha, std::uint64_t dimension,
                            std::uint64_t sampling_frequency, double factor, double threshold, double margin);

    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override { return mgc_->GetPosition(); }

    // Changes one frame of mel-cepstrum in place.
    void SuppressFrame(double* c, double lf0, double alpha) const;

private:
    IRandomAccessParameter<double>* mgc_;
    IRandomAccessParameter<double>* lf0_;
    IRandomAccessParameter<double>* alpha_;
    std::uint64_t dimension_;
    double fs_;
    double factor_;
    double threshold_;
    double margin_;
    GeneratedParameters<double> lf0_buffer_;
    GeneratedParameters<double> alpha_buffer_;
};

}  // namespace orvane2
