#pragma once
// Known positions from label times: label lines with start or end times cut
// the utterance into segments whose ends are known, optionally corrected by
// a realignment model and limited so that every segment keeps its minimum
// length.

#include <cstdint>
#include <vector>

#include "engine/hmm/timing_decider.h"

namespace orvane2 {

class ILabelWithTime;

class TimingAligner : public ITimingDecider, public IParameterCacheReleaser {
public:
    struct Segment {
        uint64_t first_line = 0;
        uint64_t end_line = 0;
        double given_start = 0.0;
        double given_end = -1.0;
        double aligned_start = -1.0;
        double aligned_end = -1.0;
    };

    // realignment (may be null, not owned): one frame of 2 values per label
    // line. Label times must already be frames: the synthesizer converts them
    // once when it copies the labels.
    TimingAligner(uint64_t states, uint64_t minimum_frames_per_phoneme,
                  IRandomAccessParameter<double>* realignment, double max_duration_rate);
    ~TimingAligner() override;

    // The labels must carry times (ILabelWithTime); others give no segments
    // beyond the whole utterance.
    bool Open(const ILabel& labels) override;
    void Close() override;
    bool DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& positions) override;
    void ReleaseCache() override;

    const std::vector<Segment>& GetSegments() const { return segments_; }

private:
    void Align(size_t segment);
    double AlignStart(size_t segment);
    double ApplyDifference(uint64_t line, double time);
    double MinimumLength(const Segment& segment) const;

    uint64_t states_;
    uint64_t minimum_frames_;
    IRandomAccessParameter<double>* realignment_;
    double max_duration_rate_;
    const ILabel* labels_ = nullptr;
    std::vector<Segment> segments_;
    std::vector<uint64_t> line_segments_;
    std::vector<uint8_t> aligned_;
};

}  // namespace orvane2
