// Finds the cheapest path through the lattice of one sentence, optionally
// with path records (n-best, marginals), marginal probabilities and the
// all-morphs chain. Owns the tokenizer and the connection matrix.
#pragma once

#include <memory>
#include <string>

#include "engine/frontend/mecab/connector.h"
#include "engine/frontend/mecab/tokenizer.h"

namespace orvane2::open_jtalk::MeCab {

class Lattice;
class Param;

class Viterbi {
public:
    Viterbi() = default;
    virtual ~Viterbi() = default;

    bool open(const Param& param);
    bool analyze(Lattice* lattice) const;

    const NodeTokenizer* tokenizer() const { return tokenizer_.get(); }
    const Connector* connector() const { return connector_.get(); }
    const std::string& what() const { return what_; }

private:
    template <bool kPaths, bool kConstrained>
    bool viterbi(Lattice* lattice) const;

    std::unique_ptr<NodeTokenizer> tokenizer_;
    std::unique_ptr<Connector> connector_;
    mutable std::string what_;
};

}  // namespace orvane2::open_jtalk::MeCab
