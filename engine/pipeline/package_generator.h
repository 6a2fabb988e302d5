// Reads its source one package at a time: the utterance is cut at labels
// that match a dividing pattern (and no non-dividing pattern); each such
// label is a package of its own, and each run of labels between them is
// one package. The source is asked for whole packages only, so an element
// whose effect depends on where a read starts and ends (vibrato fades) sees
// phrase boundaries instead of arbitrary request sizes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class ITimingInfoGetter;
class LabelAnalyzer;
class LabelPatternPool;

class PackageGenerator : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    PackageGenerator(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                     const LabelAnalyzer* analyzer, std::uint64_t vector_length);
    ~PackageGenerator() override;

    // Comma-separated label patterns (empty items skipped); false when the
    // analyzer refuses one (those before it stay added).
    bool AddDividingPatterns(const std::string& patterns);
    bool AddNonDividingPatterns(const std::string& patterns);

    bool Open(const ILabel& labels) override;
    void Close() override;
    std::uint64_t Read(std::uint64_t count, IParameters<double>& parameters) override;
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override { return position_; }
    void ReleaseCache() override;

    // The package [begin, end) holding frame; false when the frame has no
    // timing.
    bool FindPackage(std::uint64_t frame, std::uint64_t& begin, std::uint64_t& end);

private:
    bool AddPatterns(const std::string& patterns, std::vector<std::uint32_t>& ids);
    bool Divides(std::uint64_t label) const;

    IRandomAccessParameter<double>* source_;
    ITimingInfoGetter* timing_;
    std::uint64_t vector_length_;
    std::unique_ptr<LabelPatternPool> pool_;
    std::vector<std::uint32_t> dividing_;
    std::vector<std::uint32_t> non_dividing_;
    std::vector<char> divides_;  // per label of the open utterance
    const ILabel* labels_ = nullptr;
    std::uint64_t position_ = 0;
    GeneratedParameters<double> package_;
    std::uint64_t package_begin_ = 0;
    std::uint64_t package_frames_ = 0;  // 0: nothing cached
};

}  // namespace orvane2
