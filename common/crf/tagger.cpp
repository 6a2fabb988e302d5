#include "common/crf/tagger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/crf/error.h"
#include "common/crf/feature_template.h"
#include "common/crf/model.h"

namespace crf {
namespace {

constexpr double kMinusInfinity = -1e37;  // start value of every max search
constexpr std::size_t kMaxLineColumns = 8192;
const std::string kEmpty;

}  // namespace

class Tagger::Columns : public FeatureTemplate::Sentence {
public:
    explicit Columns(const Tagger& tagger) : tagger_(tagger) {}
    std::size_t size() const override { return tagger_.size_; }
    std::string_view column(std::size_t token, std::size_t col) const override {
        return tagger_.tokens_[token][col];
    }

private:
    const Tagger& tagger_;
};

Tagger::Tagger(const Model& model) : model_(&model) {}

Tagger::Tagger(std::unique_ptr<Model> model) : owned_model_(std::move(model)), model_(owned_model_.get()) {
    if (model_ == nullptr) throw Error("tagger needs a model");
}

Tagger::~Tagger() = default;

void Tagger::set_model(const Model& model) {
    if (&model != owned_model_.get()) owned_model_.reset();
    model_ = &model;
    std::fill(result_.begin(), result_.end(), 0);
    best_score_ = 0.0;
}

std::size_t Tagger::xsize() const { return model_->xsize(); }
std::size_t Tagger::ysize() const { return model_->ysize(); }

void Tagger::clear() {
    size_ = 0;
    result_.clear();
    best_score_ = 0.0;
    error_.clear();
}

bool Tagger::fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool Tagger::add(std::size_t count, const char* const* columns) {
    if (count < model_->xsize()) {
        return fail("too few columns: " + std::to_string(count) + " given, the model needs " +
                    std::to_string(model_->xsize()));
    }
    if (count > 0 && columns == nullptr) return fail("null column array");
    for (std::size_t j = 0; j < count; ++j) {
        if (columns[j] == nullptr) return fail("null column");
    }
    if (tokens_.size() <= size_) tokens_.resize(size_ + 1);
    std::vector<std::string>& token = tokens_[size_];
    token.resize(count);
    for (std::size_t j = 0; j < count; ++j) token[j].assign(columns[j]);
    ++size_;
    result_.push_back(0);
    return true;
}

bool Tagger::add(const std::vector<std::string>& columns) {
    if (columns.size() < model_->xsize()) {
        return fail("too few columns: " + std::to_string(columns.size()) + " given, the model needs " +
                    std::to_string(model_->xsize()));
    }
    if (tokens_.size() <= size_) tokens_.resize(size_ + 1);
    tokens_[size_].assign(columns.begin(), columns.end());
    ++size_;
    result_.push_back(0);
    return true;
}

bool Tagger::add(std::string_view line) {
    std::vector<std::string> columns;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t start = line.find_first_not_of(" \t", i);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        if (columns.size() == kMaxLineColumns) return fail("too many columns in one line");
        columns.emplace_back(line.substr(start, end - start));
        i = end;
    }
    return add(columns);
}

const std::string& Tagger::x(std::size_t token, std::size_t column) const {
    if (token >= size_ || column >= tokens_[token].size()) return kEmpty;
    return tokens_[token][column];
}

std::size_t Tagger::y(std::size_t token) const { return token < size_ ? result_[token] : 0; }

const char* Tagger::y2(std::size_t token) const { return model_->yname(y(token)); }

const char* Tagger::yname(std::size_t label) const { return model_->yname(label); }

bool Tagger::collect_features() {
    const Model& m = *model_;
    const std::uint64_t y = m.ysize();
    const std::uint64_t maxid = m.dsize();
    Columns columns(*this);
    unigram_ids_.clear();
    unigram_begin_.assign(1, 0);
    for (std::size_t i = 0; i < size_; ++i) {
        for (const FeatureTemplate& t : m.unigram_templates()) {
            if (!t.expand(columns, i, key_)) return fail(t.error());
            const std::int64_t id = m.find(key_);
            if (id < 0) continue;
            if (static_cast<std::uint64_t>(id) + y > maxid)
                return fail("model is broken: feature id out of range");
            unigram_ids_.push_back(id);
        }
        unigram_begin_.push_back(unigram_ids_.size());
    }
    return true;
}

// Fills edge_[prev * Y + cur] for the transition into `position`; keeps the
// previous matrix when the same features fire, as a lone "B" template does.
bool Tagger::edge_scores(std::size_t position) {
    const Model& m = *model_;
    const std::size_t y = m.ysize();
    const std::uint64_t block = static_cast<std::uint64_t>(y) * y;
    Columns columns(*this);
    bigram_ids_.clear();
    for (const FeatureTemplate& t : m.bigram_templates()) {
        if (!t.expand(columns, position, key_)) return fail(t.error());
        const std::int64_t id = m.find(key_);
        if (id < 0) continue;
        if (static_cast<std::uint64_t>(id) + block > m.dsize())
            return fail("model is broken: feature id out of range");
        bigram_ids_.push_back(id);
    }
    // Without features the transition scores are all zero and no matrix is
    // built: its Y*Y size is only known to fit the weights when a feature has
    // been checked against them.
    if (bigram_ids_.empty()) return true;
    if (bigram_ids_ == previous_bigram_ids_) return true;  // edge_ already holds them
    previous_bigram_ids_ = bigram_ids_;
    const float* w = m.weights().data();
    const double cf = m.cost_factor();
    sum_.assign(block, 0.0f);
    for (std::int64_t id : bigram_ids_) {
        const float* row = w + id;
        for (std::size_t k = 0; k < block; ++k) sum_[k] += row[k];
    }
    edge_.resize(block);
    for (std::size_t k = 0; k < block; ++k) edge_[k] = cf * static_cast<double>(sum_[k]);
    return true;
}

// The step for a position without transition features, in O(Y log Y)
// instead of O(Y^2) (a damaged model may have a huge label set and no
// transition weights). Every candidate is delta[prev] + node, which does not
// decrease as delta[prev] grows, so the best value is max(delta) + node and
// the winner is the lowest index whose rounded sum reaches it; those indices
// lead the order of delta from high to low.
void Tagger::step_without_transitions(std::size_t position) {
    const std::size_t y = model_->ysize();
    order_.resize(y);
    for (std::size_t k = 0; k < y; ++k) order_[k] = static_cast<std::uint32_t>(k);
    // NaN (from overflowing sums of a damaged model) sorts last and, as in
    // the full search, never wins.
    auto key = [this](std::uint32_t k) {
        return std::isnan(delta_[k]) ? -std::numeric_limits<double>::infinity() : delta_[k];
    };
    std::sort(order_.begin(), order_.end(), [&key](std::uint32_t a, std::uint32_t b) {
        const double ka = key(a), kb = key(b);
        return ka > kb || (ka == kb && a < b);
    });
    lowest_.resize(y);
    for (std::size_t k = 0; k < y; ++k) lowest_[k] = k == 0 ? order_[0] : std::min(lowest_[k - 1], order_[k]);
    const double top = delta_[order_[0]];
    for (std::size_t cur = 0; cur < y; ++cur) {
        const double node = node_[position * y + cur];
        const double best = (top + 0.0) + node;
        std::int32_t best_prev = -1;
        if (best > kMinusInfinity) {
            // The sums reaching `best` form a prefix of the order; find its end.
            std::size_t lo = 1, hi = y;
            while (lo < hi) {
                std::size_t mid = lo + (hi - lo) / 2;
                if ((delta_[order_[mid]] + 0.0) + node == best) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            best_prev = static_cast<std::int32_t>(lowest_[lo - 1]);
        }
        next_delta_[cur] = best_prev < 0 ? node : best;
        back_[position * y + cur] = best_prev;
    }
    delta_.swap(next_delta_);
}

bool Tagger::parse() {
    error_.clear();
    const std::size_t n = size_;
    if (n == 0) return true;
    const Model& m = *model_;
    const std::size_t y = m.ysize();
    const float* w = m.weights().data();
    const double cf = m.cost_factor();

    // Tokens were checked when added, but possibly against another model.
    for (std::size_t i = 0; i < n; ++i) {
        if (tokens_[i].size() < m.xsize())
            return fail("too few columns for the model in token " + std::to_string(i));
    }
    if (!collect_features()) return false;

    node_.resize(n * y);
    sum_.resize(y);
    for (std::size_t i = 0; i < n; ++i) {
        std::fill(sum_.begin(), sum_.end(), 0.0f);
        // Label-inner order still adds each label's weights in feature order,
        // so the single-precision sums come out the same.
        for (std::size_t k = unigram_begin_[i]; k < unigram_begin_[i + 1]; ++k) {
            const float* row = w + unigram_ids_[k];
            for (std::size_t label = 0; label < y; ++label) sum_[label] += row[label];
        }
        for (std::size_t label = 0; label < y; ++label)
            node_[i * y + label] = cf * static_cast<double>(sum_[label]);
    }

    back_.assign(n * y, -1);
    delta_.assign(node_.begin(), node_.begin() + static_cast<std::ptrdiff_t>(y));
    next_delta_.resize(y);
    previous_bigram_ids_.clear();
    for (std::size_t i = 1; i < n; ++i) {
        if (!edge_scores(i)) return false;
        if (bigram_ids_.empty()) {
            step_without_transitions(i);
            continue;
        }
        for (std::size_t cur = 0; cur < y; ++cur) {
            const double node = node_[i * y + cur];
            double best = kMinusInfinity;
            std::int32_t best_prev = -1;
            for (std::size_t prev = 0; prev < y; ++prev) {
                const double v = (delta_[prev] + edge_[prev * y + cur]) + node;
                if (v > best) {
                    best = v;
                    best_prev = static_cast<std::int32_t>(prev);
                }
            }
            next_delta_[cur] = best_prev < 0 ? node : best;
            back_[i * y + cur] = best_prev;
        }
        delta_.swap(next_delta_);
    }

    double best = kMinusInfinity;
    std::size_t last = 0;
    for (std::size_t label = 0; label < y; ++label) {
        if (delta_[label] > best) {
            best = delta_[label];
            last = label;
        }
    }
    best_score_ = delta_[last];

    std::fill(result_.begin(), result_.end(), 0);
    std::size_t label = last;
    for (std::size_t i = n; i-- > 0;) {
        result_[i] = static_cast<std::uint32_t>(label);
        if (i == 0) break;
        std::int32_t prev = back_[i * y + label];
        if (prev < 0) break;  // no predecessor: earlier tokens keep label 0
        label = static_cast<std::size_t>(prev);
    }
    return true;
}

}  // namespace crf
