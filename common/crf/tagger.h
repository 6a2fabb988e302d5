#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace crf {

class Model;

// Tags one sentence at a time with the best label sequence of a model.
// Not thread-safe: one thread at a time per tagger; taggers of one model
// may run in parallel.
class Tagger {
public:
    explicit Tagger(const Model& model);            // borrows the model
    explicit Tagger(std::unique_ptr<Model> model);  // owns it
    ~Tagger();
    Tagger(const Tagger&) = delete;
    Tagger& operator=(const Tagger&) = delete;

    // Switches to another (borrowed) model; the sentence is kept, results reset.
    void set_model(const Model& model);
    const Model& model() const { return *model_; }

    void clear();
    // One token from its columns, copied as they are. False (and nothing
    // added) when there are fewer columns than the model's xsize.
    bool add(std::size_t count, const char* const* columns);
    bool add(const std::vector<std::string>& columns);
    // One token from a text line split on runs of spaces and tabs.
    bool add(std::string_view line);

    // Finds the best labels for the tokens added. False when a template cannot
    // be expanded or the model turns out to be broken; what() says why.
    bool parse();

    std::size_t size() const { return size_; }
    std::size_t xsize() const;
    std::size_t ysize() const;
    const std::string& x(std::size_t token, std::size_t column) const;  // "" when out of range
    std::size_t y(std::size_t token) const;                             // 0 when out of range
    const char* y2(std::size_t token) const;                            // label name of y(token)
    const char* yname(std::size_t label) const;                         // "" when out of range
    // Score of the best path of the last parse (cost factor included).
    double best_score() const { return best_score_; }
    const char* what() const { return error_.c_str(); }

private:
    class Columns;
    bool fail(std::string message);
    bool collect_features();
    bool edge_scores(std::size_t position);
    void step_without_transitions(std::size_t position);

    std::unique_ptr<Model> owned_model_;
    const Model* model_;
    std::string error_;

    // Token storage is reused across sentences: tokens_[0, size_) are live.
    std::vector<std::vector<std::string>> tokens_;
    std::vector<std::uint32_t> result_;
    std::size_t size_ = 0;
    double best_score_ = 0.0;

    // Working storage of parse().
    std::string key_;                         // the feature string being looked up
    std::vector<std::int64_t> unigram_ids_;   // per position, in template order
    std::vector<std::size_t> unigram_begin_;  // size()+1 offsets into unigram_ids_
    std::vector<std::int64_t> bigram_ids_;
    std::vector<std::int64_t> previous_bigram_ids_;
    std::vector<double> node_;  // size() x ysize()
    std::vector<float> sum_;
    std::vector<double> edge_;  // ysize() x ysize(), previous label major
    std::vector<double> delta_;
    std::vector<double> next_delta_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> lowest_;  // lowest index among order_[0..k]
    std::vector<std::int32_t> back_;     // size() x ysize(), -1 for none
};

}  // namespace crf
