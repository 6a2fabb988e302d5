// An element over a source that keeps the most recent `keep length` frames
// it has handed out, so that a reader can look a little way back without
// asking the source again. Its own position moves freely; the source is
// sought only when frames are missing.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/pipeline/parameter_cache.h"
#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class PastParameterCache : public IRandomAccessParameter<double>,
                           public IParameters<double>,
                           public IParameterCacheReleaser {
public:
    PastParameterCache(IRandomAccessParameter<double>* source, std::uint64_t vector_length,
                       std::uint64_t keep_length);
    ~PastParameterCache() override;

    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override { return position_; }

    // The retained vector of an absolute frame, or null outside the range.
    const double* GetVector(std::uint64_t frame) const override;
    double* GetVector(std::uint64_t frame) override;
    std::uint64_t GetVectorLength() const override { return vector_length_; }

    void ReleaseCache() override;

    std::uint64_t GetFirst() const noexcept { return first_; }
    std::uint64_t GetEnd() const noexcept { return first_ + frames_.size(); }

private:
    IRandomAccessParameter<double>* source_;
    std::uint64_t vector_length_;
    ParameterVectorPool<double> pool_;
    std::uint64_t keep_length_;
    std::deque<double*> frames_;  // frames first_ .. first_ + size - 1
    std::uint64_t first_ = 0;
    std::uint64_t position_ = 0;
};

}  // namespace orvane2
