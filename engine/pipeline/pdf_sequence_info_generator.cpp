#include "engine/pipeline/pdf_sequence_info_generator.h"

#include "engine/foundation/engine_log.h"
#include "engine/label/analyzed_label.h"

namespace orvane2 {

bool PdfSequenceInfoGenerator::Open(const ILabel& labels) {
    if (states_ == 0 || states_ > 255) return false;
    records_.clear();
    const std::uint64_t phonemes = labels.GetSize();
    // Timing records index phonemes with 16 bits.
    if (phonemes > 65536) {
        OutputLog(kLogError,
                  "PdfSequenceInfoGenerator::Open() %llu labels: one utterance holds at most 65536.",
                  static_cast<unsigned long long>(phonemes));
        return false;
    }
    records_.resize(phonemes * states_);
    for (std::uint64_t j = 0; j < phonemes; ++j) {
        for (std::uint64_t k = 0; k < states_; ++k) {
            TimingInfo& r = records_[j * states_ + k];
            r.phoneme = static_cast<std::uint16_t>(j);
            r.state = static_cast<std::uint8_t>(k);
            r.frame_in_phoneme = static_cast<std::uint32_t>(k);
            r.frame_in_state = 0;
            r.phoneme_length = static_cast<std::uint32_t>(states_);
            r.state_length = 1;
            r.state_count = static_cast<std::uint8_t>(states_);
        }
    }
    return true;
}

const ITimingInfoGetter::TimingInfo& PdfSequenceInfoGenerator::GetTimingInfo(std::uint64_t index) {
    if (index >= records_.size()) return empty_;
    return records_[index];
}

}  // namespace orvane2
