// The two linear classifiers of pause prediction (pause or not, long pause
// or not) read from "bound/model": feature templates that turn a
// morpheme's feature vector into active feature ids, and sparse weights.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kro {
class IPackage;
}
namespace fe_commlangzu {
class ZuMorph;
}

namespace fe_bound {

inline constexpr std::size_t kPauseFeatureCount = 21;
using PauseFeatures = std::array<std::int64_t, kPauseFeatureCount>;

// Feature vectors of the candidates among the morphemes of one sentence;
// the morpheme list must outlive the maker.
class PauseFeatureMaker {
public:
    explicit PauseFeatureMaker(const std::vector<fe_commlangzu::ZuMorph*>& morphs);
    // All zero outside the sentence.
    PauseFeatures At(std::size_t at) const;

private:
    const std::vector<fe_commlangzu::ZuMorph*>& morphs_;
    std::vector<std::int64_t> morae_;       // of each pron
    std::vector<std::int64_t> moraeAfter_;  // of the prons after each morpheme
};

struct FeatureTemplate {
    enum Type { kCategory, kInt, kBool, kOther };
    Type type = kOther;
    std::vector<std::int64_t> values;
};

class LinearClassifier {
public:
    // Method file: five header lines, then one template line each.
    bool ReadMethod(const std::string& text);
    // Model file: the weight count, then "index<sep>weight" lines. False
    // only when the count does not read.
    bool ReadModel(const std::string& text);

    // Active feature ids, template by template.
    std::vector<std::uint64_t> ActiveIds(const PauseFeatures& features) const;
    // Sum of the weights of the active ids from 1 below the weight count.
    double Score(const PauseFeatures& features) const;

    const std::vector<FeatureTemplate>& templates() const noexcept { return templates_; }
    std::uint64_t weightCount() const noexcept { return weightCount_; }

private:
    std::vector<FeatureTemplate> templates_;
    std::int64_t second_ = 0;  // read, not used
    std::uint64_t weightCount_ = 0;
    std::unordered_map<std::uint64_t, double> weights_;  // the rest are 0
};

class LinearPauseModels {
public:
    // Reads the four files in order; false at the first that fails.
    bool Load(Kro::IPackage& package);

    LinearClassifier pause;
    LinearClassifier longPause;
};

}  // namespace fe_bound
