// Timing records in which every state of every phoneme is one frame: the
// walk over the states of an utterance that the state-level networks and the
// realignment scores read.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pipeline/random_access_parameter.h"
#include "engine/pipeline/timing_info_getter.h"

namespace orvane2 {

class ILabel;

class PdfSequenceInfoGenerator : public IParameterOpener, public ITimingInfoGetter {
public:
    explicit PdfSequenceInfoGenerator(std::uint64_t states_per_phoneme) noexcept
        : states_(states_per_phoneme) {}

    // False with 0 states or when the record phoneme index (16 bits) or the
    // state fields (8 bits) cannot hold the sequence.
    bool Open(const ILabel& labels) override;
    void Close() override { records_.clear(); }
    const TimingInfo& GetTimingInfo(std::uint64_t index) override;
    std::uint64_t GetPdfDuration(std::uint64_t, std::uint64_t) override { return 1; }

    std::uint64_t GetRecordCount() const noexcept { return records_.size(); }

private:
    std::uint64_t states_;
    std::vector<TimingInfo> records_;
    TimingInfo empty_;
};

}  // namespace orvane2
