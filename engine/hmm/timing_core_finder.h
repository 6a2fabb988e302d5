#pragma once
// The realignment stage on top of a timing manager. It receives the labels
// first: with core phonemes named by the voice, only the boundaries in front
// of core phonemes stay known, since those are where the realignment model
// anchors the timing; the others are dropped from a copy of the labels with
// modified times, which the manager (and the chain below it) then reads, so
// the durations decide them. Without core phonemes the times stay as given.
// Timing questions pass through to the manager; FindCore gives the core of a
// phoneme: the longest state of a core phoneme.

#include <cstdint>

#include "engine/hmm/label_with_modified_time.h"
#include "engine/pipeline/timing_info_getter.h"

namespace orvane2 {

class DnnRealignmentScore;

class TimingCoreFinder : public ITimingGenerator {
public:
    static constexpr uint64_t kNoCore = ~0ull;

    // Neither the manager nor the score is owned.
    TimingCoreFinder(ITimingGenerator* manager, DnnRealignmentScore* score, uint64_t states);

    // Opens the score on the labels, then the manager on the modified copy.
    bool Open(const ILabel& labels) override;
    void Close() override;
    const TimingInfo& GetTimingInfo(uint64_t frame) override;
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) override;

    // The core state of a phoneme, kNoCore when the phoneme is not a core one.
    uint64_t FindCore(uint64_t phoneme);
    // The labels the manager was opened with (empty while closed).
    const LabelWithModifiedTime& GetModifiedLabels() const noexcept { return modified_; }

private:
    ITimingGenerator* manager_;
    DnnRealignmentScore* score_;
    uint64_t states_;
    LabelWithModifiedTime modified_;
};

}  // namespace orvane2
