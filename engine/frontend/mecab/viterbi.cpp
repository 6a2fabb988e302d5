#include "engine/frontend/mecab/viterbi.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/frontend/mecab/check_message.h"
#include "engine/frontend/mecab/mecab.h"
#include "engine/frontend/mecab/nbest_generator.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/utils.h"

namespace orvane2::open_jtalk::MeCab {

namespace {

std::int32_t Saturate(long long v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

double LogSumExp(double x, double y, bool first) {
    if (first) return y;
    const double vmin = std::min(x, y);
    const double vmax = std::max(x, y);
    if (vmax > vmin + 50.0) return vmax;
    return vmax + std::log(std::exp(vmin - vmax) + 1.0);
}

template <bool kPaths>
bool Connect(std::size_t pos, mecab_node_t* rnode, mecab_node_t** end_table, const Connector& connector,
             LatticeAllocator* allocator, bool append = true) {
    for (; rnode != nullptr; rnode = rnode->begin_link) {
        long long best_cost = std::numeric_limits<long long>::max();
        mecab_node_t* best = nullptr;
        for (mecab_node_t* lnode = end_table[pos]; lnode != nullptr; lnode = lnode->end_link) {
            const int lcost = connector.cost(lnode->right_id, rnode->left_id);
            const long long cost = static_cast<long long>(lnode->total_cost) + lcost + rnode->word_cost;
            if (cost < best_cost) {
                best = lnode;
                best_cost = cost;
            }
            if constexpr (kPaths) {
                mecab_path_t* path = allocator->newPath();
                path->cost = lcost + rnode->word_cost;
                path->probability = 0;
                path->left_node = lnode;
                path->right_node = rnode;
                path->right_next = lnode->right_paths;
                lnode->right_paths = path;
                path->left_next = rnode->left_paths;
                rnode->left_paths = path;
            }
        }
        if (best == nullptr) return false;
        rnode->prev = best;
        rnode->next = nullptr;
        rnode->total_cost = Saturate(best_cost);
        // The sentence end joins no end list: of an empty sentence, that
        // list is the one holding the sentence start.
        if (!append) continue;
        const std::size_t x = pos + rnode->real_length;
        rnode->end_link = end_table[x];
        end_table[x] = rnode;
    }
    return true;
}

void ForwardBackward(Lattice* lattice) {
    const std::size_t len = lattice->sentenceLength();
    mecab_node_t** begin_table = lattice->startTable();
    mecab_node_t** end_table = lattice->endTable();
    const double theta = lattice->getTheta();
    end_table[0]->alpha = 0.0f;
    for (std::size_t pos = 0; pos <= len; ++pos) {
        for (mecab_node_t* node = begin_table[pos]; node != nullptr; node = node->begin_link) {
            double a = 0;
            bool first = true;
            for (mecab_path_t* p = node->left_paths; p != nullptr; p = p->left_next) {
                a = LogSumExp(a, -theta * p->cost + p->left_node->alpha, first);
                first = false;
            }
            node->alpha = static_cast<float>(a);
        }
    }
    mecab_node_t* eos = begin_table[len];
    eos->beta = 0.0f;
    for (std::size_t pos = len + 1; pos-- > 0;) {
        for (mecab_node_t* node = end_table[pos]; node != nullptr; node = node->end_link) {
            if (node == eos) continue;
            double b = 0;
            bool first = true;
            for (mecab_path_t* p = node->right_paths; p != nullptr; p = p->right_next) {
                b = LogSumExp(b, -theta * p->cost + p->right_node->beta, first);
                first = false;
            }
            node->beta = static_cast<float>(b);
        }
    }
    const double z = eos->alpha;
    lattice->setPartition(z);
    for (std::size_t pos = 0; pos <= len; ++pos) {
        for (mecab_node_t* node = begin_table[pos]; node != nullptr; node = node->begin_link) {
            node->probability = static_cast<float>(std::exp(node->alpha + node->beta - z));
            for (mecab_path_t* p = node->left_paths; p != nullptr; p = p->left_next)
                p->probability =
                    static_cast<float>(std::exp(p->left_node->alpha - theta * p->cost + node->beta - z));
        }
    }
}

}  // namespace

bool Viterbi::open(const Param& param) {
    what_.clear();
    tokenizer_ = std::make_unique<NodeTokenizer>();
    if (!tokenizer_->open(param)) {
        what_ = MECAB_CHECK_TEXT("tokenizer_->open(param)", tokenizer_->what());
        return false;
    }
    if (tokenizer_->dictionary_info() == nullptr) {
        what_ = MECAB_CHECK_TEXT("tokenizer_->dictionary_info()", "Dictionary is empty");
        return false;
    }
    connector_ = std::make_unique<Connector>();
    if (!connector_->open(create_filename(param.get_string("dicdir"), "matrix.bin"))) {
        what_ = MECAB_CHECK_TEXT("connector_->open(param)", connector_->what());
        return false;
    }
    // Every dictionary's context ids index the matrix: all must agree
    // with it, the unknown-word dictionary included, and the matrix must
    // hold the id 0 of the sentence ends.
    bool compatible = connector_->left_size() > 0 && connector_->right_size() > 0;
    for (const mecab_dictionary_info_t* d = tokenizer_->dictionary_info(); d != nullptr; d = d->next)
        compatible =
            compatible && d->lsize == connector_->left_size() && d->rsize == connector_->right_size();
    const Dictionary& unk = tokenizer_->unknown_dictionary();
    compatible =
        compatible && unk.lsize() == connector_->left_size() && unk.rsize() == connector_->right_size();
    if (!compatible) {
        what_ = MECAB_CHECK_TEXT("tokenizer_->dictionary_info()->lsize == connector_->left_size()",
                                 "Transition table and dictionary are not compatible");
        return false;
    }
    return true;
}

bool Viterbi::analyze(Lattice* lattice) const {
    if (lattice == nullptr || lattice->sentenceText() == nullptr) return false;
    if (lattice->hasRequestType(MECAB_PARTIAL)) {
        // The sentence holds lines of a surface, a tab and a feature.
        const std::string input(lattice->sentenceText(), lattice->sentenceLength());
        std::string sentence;
        struct Span {
            std::size_t begin, end;
            std::string feature;
            bool has_feature;
        };
        std::vector<Span> spans;
        std::size_t pos = 0;
        while (pos < input.size()) {
            std::size_t nl = input.find('\n', pos);
            if (nl == std::string::npos) nl = input.size();
            std::string line = input.substr(pos, nl - pos);
            pos = nl + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == "EOS") break;
            const std::size_t tab = line.find('\t');
            Span s{sentence.size(), 0, std::string(), tab != std::string::npos};
            sentence += line.substr(0, tab);
            s.end = sentence.size();
            if (s.has_feature) s.feature = line.substr(tab + 1);
            spans.push_back(std::move(s));
        }
        lattice->setText(sentence.data(), sentence.size());
        LatticeAllocator* allocator = lattice->nodeAllocator();
        for (const Span& s : spans) {
            if (s.begin == s.end) continue;
            if (s.has_feature) {
                lattice->setFeatureSpan(s.begin, s.end,
                                        allocator->strdup(s.feature.data(), s.feature.size()));
            } else {
                lattice->setBoundary(s.begin, MECAB_TOKEN_BOUNDARY);
                lattice->setBoundary(s.end, MECAB_TOKEN_BOUNDARY);
            }
        }
    } else if (lattice->hasConstraints()) {
        lattice->setBoundary(0, MECAB_TOKEN_BOUNDARY);
        lattice->setBoundary(lattice->sentenceLength(), MECAB_TOKEN_BOUNDARY);
    }
    const bool paths = lattice->hasRequestType(MECAB_NBEST) || lattice->hasRequestType(MECAB_MARGINAL_PROB);
    const bool constrained = lattice->hasConstraints();
    bool ok = false;
    if (paths)
        ok = constrained ? viterbi<true, true>(lattice) : viterbi<true, false>(lattice);
    else
        ok = constrained ? viterbi<false, true>(lattice) : viterbi<false, false>(lattice);
    if (!ok) return false;

    if (lattice->hasRequestType(MECAB_MARGINAL_PROB)) ForwardBackward(lattice);

    mecab_node_t* eos = lattice->lastNode();
    for (mecab_node_t* node = eos; node->prev != nullptr; node = node->prev) {
        node->is_best = 1;
        node->prev->next = node;
    }
    if (lattice->hasRequestType(MECAB_ALL_MORPHS)) {
        mecab_node_t** begin_table = lattice->startTable();
        mecab_node_t* prev = lattice->firstNode();
        const std::size_t len = lattice->sentenceLength();
        for (std::size_t pos = 0; pos <= len; ++pos) {
            for (mecab_node_t* node = begin_table[pos]; node != nullptr; node = node->begin_link) {
                prev->next = node;
                prev = node;
            }
        }
    }
    if (lattice->hasRequestType(MECAB_NBEST)) lattice->nodeAllocator()->nbest_generator()->set(eos);
    return true;
}

template <bool kPaths, bool kConstrained>
bool Viterbi::viterbi(Lattice* lattice) const {
    mecab_node_t** end_table = lattice->endTable();
    mecab_node_t** begin_table = lattice->startTable();
    LatticeAllocator* allocator = lattice->nodeAllocator();
    const std::size_t len = lattice->sentenceLength();
    const char* begin = lattice->sentenceText();
    const char* end = begin + len;

    mecab_node_t* bos = tokenizer_->getBOSNode(allocator);
    bos->surface = begin;
    end_table[0] = bos;
    for (std::size_t pos = 0; pos < len; ++pos) {
        if (end_table[pos] == nullptr) continue;
        mecab_node_t* right = kConstrained ? tokenizer_->lookup(begin + pos, end, allocator, lattice)
                                           : tokenizer_->lookup(begin + pos, end, allocator);
        begin_table[pos] = right;
        if (!Connect<kPaths>(pos, right, end_table, *connector_, allocator)) {
            what_ = "too long sentence.";
            lattice->setErrorText(what_.c_str());
            return false;
        }
    }
    mecab_node_t* eos = tokenizer_->getEOSNode(allocator);
    eos->surface = end;
    begin_table[len] = eos;
    for (std::size_t pos = len + 1; pos-- > 0;) {
        if (end_table[pos] == nullptr) continue;
        if (!Connect<kPaths>(pos, eos, end_table, *connector_, allocator, false)) {
            what_ = "too long sentence.";
            lattice->setErrorText(what_.c_str());
            return false;
        }
        break;
    }
    return true;
}

}  // namespace orvane2::open_jtalk::MeCab
