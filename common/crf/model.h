#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/crf/double_array.h"
#include "common/crf/feature_index.h"
#include "common/crf/feature_template.h"

namespace crf {

class Tagger;
struct TextModel;

// A loaded model: labels, compiled templates, the feature index and the
// weights. Immutable once built, so any number of taggers on any threads may
// share one; it must outlive every tagger that uses it.
class Model {
public:
    // Reads a binary model, or a text model when the bytes start with
    // "version:". Every size, count and index is checked against the bytes
    // given. Throws crf::Error.
    static std::unique_ptr<Model> from_bytes(std::string_view bytes, double cost_factor = 1.0);
    static std::unique_ptr<Model> from_file(const std::string& path, double cost_factor = 1.0);
    static std::unique_ptr<Model> from_text(const TextModel& text, double cost_factor = 1.0);

    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    std::unique_ptr<Tagger> create_tagger() const;

    std::size_t xsize() const { return xsize_; }
    std::size_t ysize() const { return labels_.size(); }
    std::size_t dsize() const { return weights_.size(); }
    double cost_factor() const { return cost_factor_; }
    const char* yname(std::size_t label) const;  // "" when out of range
    const std::vector<std::string>& labels() const { return labels_; }
    const std::vector<FeatureTemplate>& unigram_templates() const { return unigram_; }
    const std::vector<FeatureTemplate>& bigram_templates() const { return bigram_; }
    // Unigram lines then bigram lines, each followed by LF.
    std::string template_text() const;
    const std::vector<float>& weights() const { return weights_; }

    // First weight index of a feature, or -1 when the model does not know it.
    // A found index may still lie outside the weights in a damaged binary
    // model; the tagger checks the block before reading it.
    std::int64_t find(std::string_view key) const { return trie_.empty() ? index_.find(key) : trie_.find(key); }
    // The features as the model holds them: the index, or, for a stored
    // array that is no plain tree, that array itself (and an empty index).
    const FeatureIndex& index() const { return index_; }
    const DoubleArray& trie() const { return trie_; }

private:
    Model() = default;
    template <typename Reader>
    static std::unique_ptr<Model> from_binary(Reader& in, double cost_factor);
    void set_templates(const std::vector<std::string>& lines, double cost_factor);

    std::size_t xsize_ = 0;
    double cost_factor_ = 1.0;
    std::vector<std::string> labels_;
    std::vector<FeatureTemplate> unigram_;
    std::vector<FeatureTemplate> bigram_;
    std::vector<float> weights_;
    void set_features(std::vector<DoubleArray::Unit> units);

    FeatureIndex index_;
    DoubleArray trie_;
};

// Factories in the form the callers use. The arguments start with a program
// name (ignored); "-m FILE" names the model, "-c X" sets the cost factor.
// They return null on failure and leave the reason in last_error().
std::unique_ptr<Model> create_model(int argc, const char* const* argv);
std::unique_ptr<Model> create_model(const std::vector<std::string>& arguments);
// Same, with the model bytes given in memory (-m is then ignored).
std::unique_ptr<Model> create_model_from_array(int argc, const char* const* argv, const void* data,
                                               std::size_t size);
std::unique_ptr<Model> create_model_from_array(const std::vector<std::string>& arguments, const void* data,
                                               std::size_t size);
// A tagger owning the model it loads.
std::unique_ptr<Tagger> create_tagger(int argc, const char* const* argv);
std::unique_ptr<Tagger> create_tagger(const std::vector<std::string>& arguments);

// The reason of the calling thread's last factory failure.
const char* last_error();

}  // namespace crf
