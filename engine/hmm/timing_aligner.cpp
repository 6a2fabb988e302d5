#include "engine/hmm/timing_aligner.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/exceptions.h"
#include "engine/label/analyzed_label.h"

namespace orvane2 {

TimingAligner::TimingAligner(uint64_t states, uint64_t minimum_frames_per_phoneme,
                             IRandomAccessParameter<double>* realignment, double max_duration_rate)
    : states_(states),
      minimum_frames_(minimum_frames_per_phoneme),
      realignment_(realignment),
      max_duration_rate_(max_duration_rate) {}

TimingAligner::~TimingAligner() = default;

void TimingAligner::ReleaseCache() {
    for (Segment& s : segments_) {
        s.aligned_start = -1.0;
        s.aligned_end = -1.0;
    }
    std::fill(aligned_.begin(), aligned_.end(), 0);
}

bool TimingAligner::Open(const ILabel& labels) {
    Close();
    if (realignment_ != nullptr && !realignment_->Open(labels)) return false;
    labels_ = &labels;
    const auto* timed = dynamic_cast<const ILabelWithTime*>(&labels);
    const uint64_t lines = labels.GetSize();
    // Times are frames; a time that is not a finite, non-negative number
    // (-1 for a missing one) counts as none.
    auto frames = [](double time) { return (time >= 0.0 && std::isfinite(time)) ? time : -1.0; };
    for (uint64_t line = 0; line < lines; ++line) {
        const double start = timed ? timed->GetStartTime(line) : -1.0;
        const double end = timed ? timed->GetEndTime(line) : -1.0;
        if (line == 0 || start > 0.0) {
            if (!segments_.empty()) segments_.back().end_line = line;
            Segment segment;
            segment.first_line = line;
            segment.end_line = line + 1;
            segment.given_start = line == 0 ? std::max(0.0, frames(start)) : frames(start);
            segments_.push_back(segment);
        }
        if (line + 1 == lines || end > 0.0) {
            segments_.back().end_line = line + 1;
            segments_.back().given_end = frames(end);
        }
        line_segments_.push_back(segments_.size() - 1);
    }
    aligned_.assign(segments_.size(), 0);
    return true;
}

void TimingAligner::Close() {
    if (labels_ != nullptr && realignment_ != nullptr) realignment_->Close();
    labels_ = nullptr;
    segments_.clear();
    line_segments_.clear();
    aligned_.clear();
}

double TimingAligner::MinimumLength(const Segment& segment) const {
    return static_cast<double>((segment.end_line - segment.first_line) * minimum_frames_);
}

double TimingAligner::ApplyDifference(uint64_t line, double time) {
    if (line > static_cast<uint64_t>(INT32_MAX) ||
        realignment_->Seek(static_cast<int32_t>(line), FROM_BEGIN) != line) {
        throw SynthesizerException(
            "TimingAligner::ApplyDifference() Failed to seek realignment model parameters.");
    }
    double frame[2] = {0.0, 0.0};
    VectorParameterWrapper<double> block(frame, 2);
    if (realignment_->Read(1, block) != 1) {
        throw SynthesizerException("TimingAligner::Read() Failed to read realignment model parameters.");
    }
    return std::max(0.0, frame[0] + time);
}

double TimingAligner::AlignStart(size_t s) {
    Segment& segment = segments_[s];
    if (segment.aligned_start >= 0.0) return segment.aligned_start;
    if (s == 0) {
        segment.aligned_start = segment.given_start;
        return segment.aligned_start;
    }
    Segment& previous = segments_[s - 1];
    const double previous_start = AlignStart(s - 1);
    double start = segment.given_start;
    if (realignment_ != nullptr) {
        const double e = ApplyDifference(segment.first_line, segment.given_start);
        const double minimum = MinimumLength(previous);
        if (e < previous_start + minimum) {
            start = previous_start + minimum;
        } else if (max_duration_rate_ > 0.0 &&
                   e - previous_start >
                       std::max(minimum, (previous.given_end - previous.given_start) * max_duration_rate_)) {
            start = previous_start +
                    std::max(minimum, (previous.given_end - previous.given_start) * max_duration_rate_);
        } else {
            start = e;
        }
    }
    segment.aligned_start = start;
    previous.aligned_end = start;
    return start;
}

void TimingAligner::Align(size_t s) {
    if (aligned_[s]) return;
    AlignStart(s);
    Segment& segment = segments_[s];
    if (s + 1 == segments_.size()) {
        double end = segment.given_end;
        if (end >= 0.0 && s > 0) end = std::max(end, segment.aligned_start + MinimumLength(segment));
        segment.aligned_end = end;
    } else {
        AlignStart(s + 1);
    }
    aligned_[s] = 1;
}

bool TimingAligner::DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& positions) {
    if (labels_ == nullptr)
        throw SynthesizerException("TiomingAligner::Read() Timing realigner is not opened.");
    positions.assign(count, kUnknownPosition);
    for (size_t s = 0; s < segments_.size() && segments_[s].first_line * states_ <= first + count; ++s)
        Align(s);
    for (size_t s = 0; s < segments_.size(); ++s) {
        const Segment& segment = segments_[s];
        if (segment.end_line == 0 || states_ == 0) continue;
        const uint64_t last_state = segment.end_line * states_ - 1;
        if (last_state < first || last_state >= first + count) continue;
        // Far beyond any frame count a position cannot be real (and would not
        // convert); it stays unknown.
        if (!aligned_[s] || !(segment.aligned_end >= 0.0) || segment.aligned_end > 1e15) continue;
        positions[last_state - first] = static_cast<uint64_t>(std::llround(segment.aligned_end));
    }
    return true;
}

}  // namespace orvane2
