// A timing service over fixed phoneme lengths (one state per phoneme), and
// labels whose context field `field` holds the given texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/hmm/timing_info_getter.h"
#include "engine/label/analyzed_label.h"

namespace orvane2::waveform_test {

class FakeTiming : public ITimingInfoGetter {
public:
    explicit FakeTiming(std::vector<std::uint32_t> lengths) : lengths_(std::move(lengths)) {}

    const TimingInfo& GetTimingInfo(std::uint64_t frame) override {
        info_ = TimingInfo();
        std::uint64_t start = 0;
        for (std::size_t i = 0; i < lengths_.size(); ++i) {
            if (frame < start + lengths_[i]) {
                info_.phoneme = static_cast<std::uint16_t>(i);
                info_.frame_in_phoneme = static_cast<std::uint32_t>(frame - start);
                info_.frame_in_state = info_.frame_in_phoneme;
                info_.phoneme_length = lengths_[i];
                info_.state_length = lengths_[i];
                info_.state_count = 1;
                break;
            }
            start += lengths_[i];
        }
        return info_;
    }
    std::uint64_t GetPdfDuration(std::uint64_t phoneme, std::uint64_t) override {
        return phoneme < lengths_.size() ? lengths_[phoneme] : kUnknownDuration;
    }

private:
    std::vector<std::uint32_t> lengths_;
    TimingInfo info_;
};

inline AnalyzedLabel LabelsWithField(std::uint64_t field, const std::vector<std::string>& texts) {
    AnalyzedLabel labels;
    for (const std::string& t : texts) {
        AnalyzedContext context;
        context.SetField(field, t);
        labels.PushBack(context, LabelTime());
    }
    return labels;
}

inline LabelContextExtractor ExtractorAt(std::uint64_t field) {
    LabelContextExtractor e;
    e.SetField(field, "x");
    return e;
}

}  // namespace orvane2::waveform_test
