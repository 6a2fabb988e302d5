// Feature ids of a trained cost model: turns a dictionary entry (and a
// pair of adjacent entries) into the ids of the model's features, so that
// entries compiled without a cost get one estimated. The model is a
// binary file (used in place) or a text model converted in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/frontend/mecab/lattice_node.h"
#include "engine/frontend/mecab/mmap.h"
#include "engine/frontend/mecab/output_file.h"
#include "engine/frontend/mecab/rewriter.h"

namespace orvane2::open_jtalk::MeCab {

class Param;
class CharProperty;

// 64-bit fingerprint of a text (the model's feature keys).
std::uint64_t fingerprint(const char* text, std::size_t size);
inline std::uint64_t fingerprint(const std::string& s) { return fingerprint(s.data(), s.size()); }

class DecoderFeatureIndex {
public:
    DecoderFeatureIndex() = default;
    virtual ~DecoderFeatureIndex() = default;

    bool open(const Param& param);
    void clear() {}
    void close();
    // Ids of the right node's unigram features and of the pair's bigram
    // features; each list ends with -1.
    void buildFeature(mecab_node_t* left, mecab_node_t* right, std::vector<int>* unigram,
                      std::vector<int>* bigram);
    // Unigram ids of a node whose feature is already rewritten.
    void buildUnigramFeature(const mecab_node_t& node, const std::string& ufeature,
                             std::vector<int>* ids) const;
    int id(const char* text) const;
    double weight(int id) const;
    std::size_t size() const { return n_; }

    static bool convert(const Param& param, const char* text_model, std::string* output);
    // Writes the binary model; into `outputs` when given.
    static bool compile(const Param& param, const char* text_model, const char* binary_model,
                        OutputFiles* outputs = nullptr);

    const std::string& what() const { return what_; }

private:
    bool openBinary(const char* data, std::size_t size, const Param& param);
    bool openTemplate(const Param& param);
    bool expand(const char* tmpl, char** ucols, std::size_t usize, char** lcols, std::size_t lsize,
                char** rcols, std::size_t rsize, const mecab_node_t& node, const std::string& utext,
                const std::string& ltext, const std::string& rtext, std::string* out) const;

    std::vector<std::string> unigram_templs_;
    std::vector<std::string> bigram_templs_;
    DictionaryRewriter rewrite_;
    Mmap<char> mmap_;
    std::string model_buffer_;
    const char* weights_ = nullptr;
    const char* keys_ = nullptr;
    std::size_t n_ = 0;
    std::string charset_;
    std::string what_;
};

// Cost of an entry estimated from the model: -factor x the sum of its
// unigram feature weights, within -32767 ... 32767.
std::int16_t estimateWordCost(const std::string& surface, const std::string& feature, int factor,
                              DecoderFeatureIndex* fi, DictionaryRewriter* rewriter,
                              const CharProperty* property);

}  // namespace orvane2::open_jtalk::MeCab
