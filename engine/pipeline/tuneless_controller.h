// Pulls log F0 towards the pitch of the note named in each label's tone
// context, by a per-frame weight, and more strongly where the contour is
// flat: a steady sung note is tuned, an expressive glide is left alone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/label/label_analyzer.h"
#include "engine/pipeline/past_parameter_cache.h"
#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class ITimingInfoGetter;

class TunelessController : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    static constexpr std::uint64_t kContextFrames = 20;
    static constexpr double kVarianceFloor = 0.0001;

    // The weight source gives one value per frame. All pointers borrowed.
    TunelessController(IRandomAccessParameter<double>* log_f0_source,
                       IRandomAccessParameter<double>* weight_source, ITimingInfoGetter* timing,
                       const LabelContextExtractor& tone_extractor, std::uint64_t vector_length);

    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override {
        return cache_.Seek(offset, direction);
    }
    std::uint64_t GetPosition() override { return cache_.GetPosition(); }
    void ReleaseCache() override { cache_.ReleaseCache(); }

private:
    PastParameterCache cache_;
    IRandomAccessParameter<double>* weight_source_;
    ITimingInfoGetter* timing_;
    LabelContextExtractor tone_extractor_;
    std::uint64_t dimension_ = 0;
    std::uint64_t vector_length_;
    const ILabel* labels_ = nullptr;
    GeneratedParameters<double> work_;
    GeneratedParameters<double> weights_;
    std::vector<double> targets_;
    std::vector<char> has_target_;
};

}  // namespace orvane2
