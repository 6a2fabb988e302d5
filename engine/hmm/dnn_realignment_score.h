#pragma once
// Scores label lines for realignment: a line whose label matches one of the
// voice's core-phoneme patterns is a core phoneme (score 1), any other line
// scores 0. Bound to one utterance between Open and Close.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class ILabel;
class ITimingInfoGetter;
class LabelPatternList;
class LabelPatternPool;

class DnnRealignmentScore : public IParameterOpener {
public:
    // The phoneme timing getter and the pool are not owned.
    DnnRealignmentScore(ITimingInfoGetter* phonemes, LabelPatternPool* pool);
    ~DnnRealignmentScore() override;

    // False when the pool refuses the pattern.
    bool AddCorePattern(const std::string& pattern);
    // Whether the voice named any core phoneme.
    bool HasCorePatterns() const;

    bool Open(const ILabel& labels) override;
    void Close() override;
    // 1 for a core phoneme, 0 otherwise (and for a line past the labels).
    double GetScore(uint64_t line) const;
    ITimingInfoGetter* GetPhonemes() const { return phonemes_; }

private:
    ITimingInfoGetter* phonemes_;
    LabelPatternPool* pool_;
    std::unique_ptr<LabelPatternList> cores_;
    const ILabel* labels_ = nullptr;
};

}  // namespace orvane2
