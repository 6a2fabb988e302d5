#pragma once
// Host-given state end positions for the open utterance, laid over the
// positions the timing aligner takes from label times.

#include <cstdint>
#include <vector>

#include "engine/hmm/timing_decider.h"

namespace orvane2 {

class TimingAligner;

class TimingOverwriter : public ITimingDecider {
 public:
  // The aligner (may be null) is not owned.
  explicit TimingOverwriter(TimingAligner* aligner) : aligner_(aligner) {}

  bool Open(const ILabel& labels) override;
  void Close() override;
  bool DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& positions) override;

  // Given positions by PDF index (kUnknownPosition where not given).
  const std::vector<uint64_t>& GetGivenPositions() const { return given_; }
  void SetGivenPositions(const std::vector<uint64_t>& given) { given_ = given; }
  void ClearGivenPositions() { given_.clear(); }

 private:
  TimingAligner* aligner_;
  std::vector<uint64_t> given_;
};

}  // namespace orvane2
